// Runs the whole program on the headless host in a child process, with a
// key script in replay words, and brings back what it showed and played.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "machine/console.h"
#include "machine/fonts.h"
#include "machine/graphics.h"
#include "support.h"

struct ScreenShot {
    bool graphics = false;
    ConsoleCell cells[console_rows][console_cols];
    int cursor_col = 0, cursor_row = 0;
    std::vector<uint8_t> pixels;  // graphics: 640x480 colour indexes

    // Text screen helpers, 1-based column and row.
    std::string text(int col, int row, int len) const;  // UTF-8
    std::string row_text(int row) const { return text(1, row, console_cols); }
    uint8_t attr(int col, int row) const { return attr_at(cells, col, row); }
    uint8_t ch(int col, int row) const { return ch_at(cells, col, row); }
    int fg(int col, int row) const { return fg_at(cells, col, row); }
    int bg(int col, int row) const { return bg_at(cells, col, row); }
    // Graphics helper.
    int pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * graphics_width + x]; }
};

struct RunResult {
    enum End { Exited, ScriptEnded, TimeLimit, Crashed } end = Crashed;
    int exit_status = -1;
    std::string crash;    // what happened when the child died
    uint64_t end_ms = 0;  // virtual time at the end
    ScreenShot final;     // the screen at the end
    std::map<std::string, ScreenShot> shots;
    std::vector<ToneRecord> tones;
    std::vector<AnnouncementRecord> announcements;
    std::vector<TextCall> texts;  // every out_text_xy call
    long unmapped_chars = 0;      // characters without a code page 860 code
    long clipped_pixels = 0;      // pixels drawn outside the screen

    const ScreenShot& shot(const std::string& name) const;
};

struct RunOptions {
    bool graphics_fails = false;
    uint64_t time_limit_ms = 0;  // 0: a generous default
    bool record_texts = false;
};

// Runs program_main() with the script. Words as for quirto-replay; "shot:NAME"
// captures the screen into shots[NAME].
RunResult run_program(const std::vector<std::string>& words, const RunOptions& options = {});

inline RunResult run_program(const std::string& script, const RunOptions& options = {}) {
    return run_program(words_of(script), options);
}

// Every out_text_xy call of the visualization's screens as the program
// makes them: a run and its prompt, both display modes, both views of the
// results panel, the help window's menu and pages, and a run with friction.
// Repeated calls (same text, place, style and colour) are kept once.
std::vector<TextCall> graphics_texts_of_every_screen();
