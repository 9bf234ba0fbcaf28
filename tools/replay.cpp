// quirto-replay: runs the whole program on the headless host with a key
// script, writing screenshots and a tone log.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/screenshot.h"
#include "shell/shell.h"

namespace {

std::string out_dir = ".";
std::string tones_path;
FILE* texts_file = nullptr;

void usage() {
    std::fprintf(stderr, "usage: quirto-replay [--out DIR] [--tones FILE] [--texts FILE] [--graphics-fails] WORD...\n");
}

void on_shot(const std::string& name) {
    if (!write_screenshot(out_dir + "/" + name))
        std::fprintf(stderr, "quirto-replay: cannot write shot %s in %s\n", name.c_str(), out_dir.c_str());
}

// One line per graphics text: where, in which style and colour, and what.
void on_text(int x, int y, std::string_view utf8) {
    std::fprintf(texts_file, "%d %d %d %d %d %d %d %d \"", x, y, graphics.font, graphics.direction,
                 graphics.size, graphics.h_justify, graphics.v_justify, graphics.color);
    for (char c : utf8) {
        if (c == '"' || c == '\\') std::fputc('\\', texts_file);
        std::fputc(c, texts_file);
    }
    std::fputs("\"\n", texts_file);
}

void finish_files() {
    if (texts_file) std::fclose(texts_file);
    texts_file = nullptr;
}

void write_tones() {
    if (tones_path.empty()) return;
    FILE* f = std::fopen(tones_path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "quirto-replay: cannot write %s\n", tones_path.c_str());
        return;
    }
    for (const ToneRecord& t : headless.tones)
        std::fprintf(f, "%llu %d %llu\n", static_cast<unsigned long long>(t.start_ms), t.hz,
                     static_cast<unsigned long long>(t.duration_ms));
    std::fclose(f);
}

[[noreturn]] void replay_exit(int status) {
    write_tones();
    finish_files();
    std::printf("exit status %d\n", status);
    std::fflush(stdout);
    std::exit(status);
}

[[noreturn]] void replay_script_end(bool time_limit) {
    write_tones();
    finish_files();
    std::printf(time_limit ? "time limit reached at %llu ms\n" : "script ended at %llu ms\n",
                static_cast<unsigned long long>(headless.now_ms));
    std::fflush(stdout);
    std::exit(time_limit ? 3 : 0);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    bool graphics_fails = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--out" || a == "--tones") && i + 1 < argc) {
            (a == "--out" ? out_dir : tones_path) = argv[++i];
        } else if (a == "--texts" && i + 1 < argc) {
            const char* path = argv[++i];
            texts_file = std::fopen(path, "w");
            if (!texts_file) {
                std::fprintf(stderr, "quirto-replay: cannot write %s\n", path);
                return 2;
            }
        } else if (a == "--graphics-fails") {
            graphics_fails = true;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "quirto-replay: unknown option %s\n", a.c_str());
            usage();
            return 2;
        } else {
            words.push_back(a);
        }
    }
    std::vector<ScriptWord> script;
    std::string bad;
    if (!parse_script(words, script, bad)) {
        std::fprintf(stderr, "quirto-replay: bad word: %s\n", bad.c_str());
        return 2;
    }
    headless_reset(script);
    headless.graphics_fails = graphics_fails;
    headless.on_shot = on_shot;
    headless.on_exit = replay_exit;
    headless.on_script_end = replay_script_end;
    if (texts_file) text_observer = on_text;
    program_main();
}
