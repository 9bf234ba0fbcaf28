// quirto in the browser: the program on the page's canvas.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "entry/challenge.h"
#include "entry/lesson.h"
#include "hosts/web/host_web.h"
#include "lab/lab.h"
#include "machine/console.h"
#include "measure/measure.h"
#include "params/params.h"
#include "shell/shell.h"
#include "viz/viz.h"

// The page's side of lessons and of what a run gives out (web/lesson.js).
EM_JS(void, web_csv_piece, (const char* data, int length), { Module.page.csv_piece(data, length); });

namespace {

// A lesson's text as the page hands it over: one byte more than a file may
// hold, so that a larger one is told.
char lesson_text[lesson_file_limit + 1];
// A UTF-16 lesson file's text as UTF-8.
char transcoded[lesson_file_limit + 1];
// The current values as a lesson, no longer than a link may be.
char written_lesson[lesson_address_limit + 1];

// What the student types into "Responder".
char answer_name[student_name_capacity];
char answer_text[64];
// The verdicts of a pasted list of codes.
char verdicts[64 * 1024];
// The student's progress as the page keeps it, and its key.
char progress_id[challenge_progress_id_size];
char progress[challenge_progress_capacity];

// A measured file's bytes while it is read ("Medição"), and its name and
// why it was refused, for the page.
char* measurement_bytes;
char measurement_file_name[measurement_text_capacity];
char measurement_said[read_refusal_capacity];
// A lesson the page has read to see what it holds, before it opens it.
Lesson checked;

bool read_page_lesson(Lesson& out, int length, int source) {
    const size_t n = static_cast<size_t>(length);
    if (!source && utf16_lesson(lesson_text, n)) {
        size_t written = 0;
        if (!utf16_lesson_to_utf8(lesson_text, n, transcoded, sizeof transcoded, written)) {
            out.present = false;
            out.report = LessonReport{};
            out.report.refused_whole = true;
            out.report.line_count = 1;
            std::snprintf(out.report.lines[0], lesson_line_capacity,
                          "aula recusada: o arquivo não é texto UTF-16 válido");
            return false;
        }
        return read_lesson_into(out, transcoded, written, LessonSource::File);
    }
    return read_lesson_into(out, lesson_text, n, source ? LessonSource::Address : LessonSource::File);
}

bool csv_piece(const char* data, size_t length, void*) {
    web_csv_piece(data, static_cast<int>(length));
    return true;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* web_lesson_text() { return lesson_text; }
EMSCRIPTEN_KEEPALIVE int web_lesson_text_capacity() { return static_cast<int>(sizeof lesson_text); }

// Reads the lesson of lesson_text's first `length` bytes (source 0: a file,
// 1: an address) into the lesson the next start of the program applies.
// Returns 0 when it was refused whole.
EMSCRIPTEN_KEEPALIVE int web_read_lesson(int length, int source) {
    clear_lesson();
    return read_page_lesson(lesson, length, source) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int web_lesson_present() { return lesson.present ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int web_lesson_lines() { return lesson.report.line_count; }
EMSCRIPTEN_KEEPALIVE const char* web_lesson_line(int i) {
    return i >= 0 && i < lesson.report.line_count ? lesson.report.lines[i] : "";
}

// Reads the same as web_read_lesson, for the page to see before it opens
// the lesson, and leaves the lesson of the next start as it was. Returns the
// number of values it would apply, or -1 when it is refused whole; its
// report's lines are web_checked_line's.
EMSCRIPTEN_KEEPALIVE int web_check_lesson(int length, int source) {
    if (!read_page_lesson(checked, length, source)) return -1;
    return checked.report.taken_items;
}
EMSCRIPTEN_KEEPALIVE int web_checked_lines() { return checked.report.line_count; }
EMSCRIPTEN_KEEPALIVE const char* web_checked_line(int i) {
    return i >= 0 && i < checked.report.line_count ? checked.report.lines[i] : "";
}

// The current values as a lesson (separator 0: an address's pairs, 1: a
// file's lines).
EMSCRIPTEN_KEEPALIVE const char* web_write_lesson(int file) {
    if (write_lesson(params, written_lesson, sizeof written_lesson, file ? '\n' : '&') == 0) written_lesson[0] = '\0';
    return written_lesson;
}

// The lesson's challenge, for the page's "Responder" and "Conferir
// códigos": bit 0 a challenge, 1 the teacher's copy, 2 a question asked,
// 3 answered right.
EMSCRIPTEN_KEEPALIVE int web_challenge_state() {
    if (!lesson.present || !challenge.present) return 0;
    return 1 | (challenge.teacher_copy ? 2 : 0) | (challenge.question != ChallengeQuestion::None ? 4 : 0) |
           (challenge.solved ? 8 : 0);
}
EMSCRIPTEN_KEEPALIVE const char* web_challenge_title() { return lesson.present ? challenge.title : ""; }
EMSCRIPTEN_KEEPALIVE const char* web_challenge_label() { return question_label(); }
EMSCRIPTEN_KEEPALIVE int web_challenge_attempts() { return challenge.attempts; }
EMSCRIPTEN_KEEPALIVE const char* web_challenge_code() { return challenge.code; }
EMSCRIPTEN_KEEPALIVE const char* web_challenge_name() { return challenge.name; }
EMSCRIPTEN_KEEPALIVE int web_challenge_tolerance() { return static_cast<int>(challenge.tolerance * 100 + 0.5L); }
// The name and the answer the page hands over, each NUL-terminated.
EMSCRIPTEN_KEEPALIVE char* web_answer_name() { return answer_name; }
EMSCRIPTEN_KEEPALIVE char* web_answer_text() { return answer_text; }
EMSCRIPTEN_KEEPALIVE int web_answer_capacity() { return static_cast<int>(sizeof answer_text); }
// Checks the answer; returns its AnswerOutcome (5: right), whose message
// web_answer_message gives.
EMSCRIPTEN_KEEPALIVE int web_answer() { return static_cast<int>(answer_challenge(answer_name, answer_text)); }
EMSCRIPTEN_KEEPALIVE const char* web_answer_message(int outcome) {
    return answer_message(static_cast<AnswerOutcome>(outcome));
}
// The student's progress for the page's storage, under the lesson's own
// key; "" when nothing was counted yet.
EMSCRIPTEN_KEEPALIVE const char* web_challenge_progress_id() {
    challenge_progress_id(progress_id);
    return progress_id;
}
EMSCRIPTEN_KEEPALIVE const char* web_challenge_progress() {
    write_challenge_progress(progress);
    return progress;
}
// Takes the kept progress from lesson_text's first `length` bytes.
EMSCRIPTEN_KEEPALIVE void web_restore_progress(int length) {
    restore_challenge_progress({lesson_text, static_cast<size_t>(length)});
}
// Checks the list of names and codes in lesson_text's first `length`
// bytes; the verdicts, one a line.
EMSCRIPTEN_KEEPALIVE const char* web_check_codes(int length) {
    check_code_list({lesson_text, static_cast<size_t>(length)}, verdicts, sizeof verdicts);
    return verdicts;
}

// The current or last visualization's CSV, and below it the measurement
// with its fit and residuals when one is open, in pieces to the page; 0
// when there is neither.
EMSCRIPTEN_KEEPALIVE int web_write_csv() {
    if (measurement.loaded) return write_lab_csv(true, csv_piece, nullptr) ? 1 : 0;
    if (!last_run.started) return 0;
    return write_run_csv(last_run, true, csv_piece, nullptr) ? 1 : 0;
}

// Whether the student has changed a value from its start (the defaults, or
// the lesson's values), so that
// leaving the page would lose work.
EMSCRIPTEN_KEEPALIVE int web_values_changed() {
    return params == (lesson.present ? lesson.values : default_parameters()) ? 0 : 1;
}

// Whether starting over would lose the student's work: a value changed, or
// a visualization run (its data, its screen) since the start.
EMSCRIPTEN_KEEPALIVE int web_work_to_lose() { return web_values_changed() || last_run.started ? 1 : 0; }

}  // extern "C"

extern "C" {

// "Laboratório": opens the laboratory over any screen, or closes it, as
// Ctrl+L does in the window; the program never sees it.
EMSCRIPTEN_KEEPALIVE void web_laboratory() { request_overlay(); }

// Room for `size` bytes of a measured file (at most one more than a file
// may hold: a larger one is refused by its size alone), and for its name.
EMSCRIPTEN_KEEPALIVE char* web_measurement_room(int size) {
    std::free(measurement_bytes);
    measurement_bytes = static_cast<char*>(std::malloc(static_cast<size_t>(size > 0 ? size : 1)));
    return measurement_bytes;
}
EMSCRIPTEN_KEEPALIVE char* web_measurement_name() { return measurement_file_name; }
EMSCRIPTEN_KEEPALIVE int web_measurement_name_capacity() { return static_cast<int>(sizeof measurement_file_name); }

// Reads the measurement in the room (`size`, the file's whole size, past
// the room's bytes only when it is too large), fits it and opens the
// laboratory at the program's next wait, as --medicao does in the window.
// 0 when refused: nothing changed, and web_measurement_said says why.
EMSCRIPTEN_KEEPALIVE int web_open_measurement(double size) {
    measurement_said[0] = '\0';
    if (!measurement_bytes) {
        std::snprintf(measurement_said, sizeof measurement_said, "não há memória para ler o arquivo.");
        return 0;
    }
    ReadRefusal refusal;
    const bool read = read_measurement(measurement_bytes, static_cast<size_t>(size), measurement_file_name, 0, refusal);
    std::free(measurement_bytes);
    measurement_bytes = nullptr;
    if (!read) {
        std::snprintf(measurement_said, sizeof measurement_said, "%s", refusal.text);
        return 0;
    }
    fit_measurement();
    reopen_overlay();
    return 1;
}
EMSCRIPTEN_KEEPALIVE const char* web_measurement_said() { return measurement_said; }

}  // extern "C"

int main() {
    web_host_start();
    program_main();
}
