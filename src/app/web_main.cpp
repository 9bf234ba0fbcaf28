// quirto in the browser: the program on the page's canvas.
#include <emscripten.h>

#include <cstring>

#include "entry/lesson.h"
#include "hosts/web/host_web.h"
#include "params/params.h"
#include "shell/shell.h"
#include "viz/viz.h"

// The page's side of lessons and of what a run gives out (web/lesson.js).
EM_JS(void, web_csv_piece, (const char* data, int length), { Module.page.csv_piece(data, length); });

namespace {

// A lesson's text as the page hands it over: one byte more than a file may
// hold, so that a larger one is told.
char lesson_text[lesson_file_limit + 1];
// The current values as a lesson: ten pairs of at most a few dozen bytes.
char written_lesson[1024];

bool csv_piece(const char* data, size_t length, void*) {
    web_csv_piece(data, static_cast<int>(length));
    return true;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* web_lesson_text() { return lesson_text; }
EMSCRIPTEN_KEEPALIVE int web_lesson_text_capacity() { return static_cast<int>(sizeof lesson_text); }

// Reads the lesson of lesson_text's first `length` bytes (source 0: a file,
// 1: an address); the next start of the program applies it. Returns 0 when
// it was refused whole.
EMSCRIPTEN_KEEPALIVE int web_read_lesson(int length, int source) {
    return read_lesson(lesson_text, static_cast<size_t>(length), source ? LessonSource::Address : LessonSource::File)
               ? 1
               : 0;
}
EMSCRIPTEN_KEEPALIVE int web_lesson_present() { return lesson.present ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int web_lesson_lines() { return lesson.report.line_count; }
EMSCRIPTEN_KEEPALIVE const char* web_lesson_line(int i) {
    return i >= 0 && i < lesson.report.line_count ? lesson.report.lines[i] : "";
}

// The current values as a lesson (separator 0: an address's pairs, 1: a
// file's lines).
EMSCRIPTEN_KEEPALIVE const char* web_write_lesson(int file) {
    if (write_lesson(params, written_lesson, sizeof written_lesson, file ? '\n' : '&') == 0) written_lesson[0] = '\0';
    return written_lesson;
}

// The current or last visualization's CSV, in pieces to the page; 0 when
// no visualization has run yet.
EMSCRIPTEN_KEEPALIVE int web_write_csv() {
    if (!last_run.started) return 0;
    return write_run_csv(last_run, true, csv_piece, nullptr) ? 1 : 0;
}

// Whether the student has changed a value from its start (the defaults, or
// the lesson's values), so that
// leaving the page would lose work.
EMSCRIPTEN_KEEPALIVE int web_values_changed() {
    return params == (lesson.present ? lesson.values : default_parameters()) ? 0 : 1;
}

}  // extern "C"

int main() {
    web_host_start();
    program_main();
}
