// quirto-replay: runs the whole program on the headless host with a key
// script, writing screenshots and a tone log.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "entry/lesson.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "replay_usage.h"
#include "screenshot.h"
#include "script.h"
#include "shell/shell.h"
#include "viz/viz.h"

namespace {

constexpr unsigned long default_time_limit_s = 3600;

// the other statuses are the headless host's (headless.h)
constexpr int bad_input = 2;

int out_fd = -1;
std::string out_dir = ".";
std::string tones_path, texts_path, csv_path;
FILE* tones_file = nullptr;
FILE* texts_file = nullptr;
FILE* csv_file = nullptr;
bool csv_written = false;

// The option named a, if quirto-replay has it: the ones of
// tools/replay_options.txt, which its --help and manual page describe.
const ReplayOption* find_option(const std::string& a) {
    for (const ReplayOption& o : replay_options)
        if (a == o.name) return &o;
    return nullptr;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "quirto-replay: %s\n", what.c_str());
    std::exit(bad_input);
}

[[noreturn]] void usage_error(const std::string& what) {
    std::fprintf(stderr, "quirto-replay: %s (see quirto-replay --help)\n", what.c_str());
    std::exit(bad_input);
}

std::string reason() { return std::strerror(errno); }

void on_shot(const std::string& name) {
    std::string error;
    if (!write_screenshot(out_fd, name, error)) fail(error + " (in " + out_dir + ")");
}

// One line per graphics text: where, in which style and colour, and what.
void on_text(int x, int y, std::string_view utf8) {
    std::fprintf(texts_file, "%d %d %d %d %d %d %d %d \"", x, y, graphics.font, graphics.direction, graphics.size,
                 graphics.h_justify, graphics.v_justify, graphics.color);
    for (char c : utf8) {
        if (c == '"' || c == '\\') std::fputc('\\', texts_file);
        std::fputc(c, texts_file);
    }
    std::fputs("\"\n", texts_file);
}

// Closes a written file; a failed write or flush (a full disk) is an error.
void close_output(FILE*& f, const std::string& path) {
    if (!f) return;
    const bool failed = std::ferror(f) != 0;
    errno = 0;
    const bool closed = std::fclose(f) == 0;
    f = nullptr;
    if (failed || !closed) fail("cannot write " + path + ": " + std::strerror(errno ? errno : EIO));
}

bool write_csv_piece(const char* data, size_t length, void* file) {
    return std::fwrite(data, 1, length, static_cast<FILE*>(file)) == length;
}

// Every visualization's data in turn, a blank line between two.
void write_last_run() {
    if (!csv_file) return;
    if (csv_written) std::fputs("\r\n", csv_file);
    write_run_csv(last_run, !csv_written, write_csv_piece, csv_file);
    csv_written = true;
}

void finish_files() {
    if (last_run.running) write_last_run();
    close_output(csv_file, csv_path);
    if (tones_file) {
        for (const ToneRecord& t : headless.tones)
            std::fprintf(tones_file, "%llu %d %llu\n", static_cast<unsigned long long>(t.start_ms), t.hz,
                         static_cast<unsigned long long>(t.duration_ms));
    }
    close_output(tones_file, tones_path);
    close_output(texts_file, texts_path);
}

// The closing line on stdout, which must reach it too.
void flush_stdout() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        fail(std::string("cannot write to the standard output: ") + std::strerror(errno ? errno : EIO));
}

// The host's closing line and status, after the files are complete.
[[noreturn]] void replay_exit(int status) {
    finish_files();
    const int code = headless_report_exit(status);
    flush_stdout();
    std::exit(code);
}

[[noreturn]] void replay_script_end(bool time_limit) {
    finish_files();
    const int code = headless_report_script_end(time_limit);
    flush_stdout();
    std::exit(code);
}

FILE* open_output(const std::string& path) {
    if (path.empty()) usage_error("an empty file name");
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) fail("cannot write " + path + ": " + reason());
    return f;
}

bool whole_number(const std::string& s, unsigned long& value) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    value = std::strtoul(s.c_str(), nullptr, 10);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    std::string lesson_path;
    bool graphics_fails = false;
    unsigned long time_limit_s = default_time_limit_s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const ReplayOption* option = find_option(a);
        if (!option && a.rfind("--", 0) == 0) usage_error("unknown option " + a);
        if (option && option->takes_value && i + 1 >= argc) usage_error(a + " needs a value");
        if (a == "--out") {
            out_dir = argv[++i];
            if (out_dir.empty()) usage_error("--out needs a folder");
        } else if (a == "--tones") {
            tones_path = argv[++i];
            tones_file = open_output(tones_path);
        } else if (a == "--texts") {
            texts_path = argv[++i];
            texts_file = open_output(texts_path);
        } else if (a == "--script") {
            std::string error;
            if (!read_script_file(argv[++i], words, error)) fail(error);
        } else if (a == "--lesson") {
            lesson_path = argv[++i];
            if (lesson_path.empty()) usage_error("--lesson needs a file");
        } else if (a == "--csv") {
            csv_path = argv[++i];
            if (csv_path.empty()) usage_error("an empty file name");
        } else if (a == "--time-limit") {
            if (!whole_number(argv[++i], time_limit_s)) usage_error("--time-limit needs whole seconds");
        } else if (a == "--graphics-fails") {
            graphics_fails = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(replay_usage_text, stdout);
            return 0;
        } else if (a.rfind("--", 0) == 0) {
            usage_error("unknown option " + a);
        } else {
            words.push_back(a);
        }
    }
    std::vector<ScriptWord> script;
    std::string bad;
    if (!parse_script(words, script, bad)) fail("bad word: " + bad);
    words.clear();
    words.shrink_to_fit();

    if (!lesson_path.empty()) {
        if (!read_lesson_file(lesson_path.c_str()) && !lesson.report.refused_whole)
            fail("cannot read " + lesson_path + ": " + reason());
        if (lesson.report.line_count > 0) {
            char line[lesson_listed_refusals * lesson_line_capacity];
            lesson_report_line(line, sizeof line);
            fail(lesson_path + ": " + line);
        }
    }
    if (!csv_path.empty()) csv_file = open_output(csv_path);

    // Shots go into this folder only: names are plain, and a symbolic link
    // in a shot's place is not followed.
    out_fd = ::open(out_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (out_fd < 0) fail("cannot use " + out_dir + " as the output folder: " + reason());
    bool shots = false;
    for (const ScriptWord& w : script) shots = shots || w.kind == ScriptWord::Shot;
    if (shots && ::faccessat(out_fd, ".", W_OK, 0) != 0) fail("cannot write in " + out_dir + ": " + reason());

    headless_reset(script);
    script.clear();
    script.shrink_to_fit();
    headless.graphics_fails = graphics_fails;
    headless.time_limit_ms = static_cast<uint64_t>(time_limit_s) * 1000;
    headless.on_shot = on_shot;
    headless.on_exit = replay_exit;
    headless.on_script_end = replay_script_end;
    if (texts_file) text_observer = on_text;
    if (csv_file) run_end_observer = write_last_run;
    program_main();
}
