// The in-process setup every test and benchmark shares: the program runs in
// this process on the headless host, its script's end comes back as an
// exception, and what it wrote, drew and played is read from the host and
// the surfaces.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "machine/console.h"
#include "machine/fonts.h"
#include "script.h"
#include "textui/screen.h"  // the box characters by name

// x87's long double (x86: a 64-bit significand) or another one (arm64's
// 128-bit format): a few quotients of binary division and decimal ties come
// out on the other side there, and the tests that meet them say what each
// format gives.
constexpr bool x87_long_double = std::numeric_limits<long double>::digits == 64;

// Thrown by the hooks below: the script was used up (or the virtual time
// limit passed), or the program asked to end.
struct ScriptEnded {
    bool time_limit = false;
};
[[noreturn]] void throw_script_end(bool time_limit);
[[noreturn]] void throw_exit(int status);

// Splits "Esc Enter 'a b'" into words, keeping quoted texts whole.
std::vector<std::string> words_of(const std::string& script);

// The parsed script of replay words; a bad word throws std::invalid_argument
// naming it (a fault of the test, reported as such).
std::vector<ScriptWord> script_of(const std::vector<std::string>& words);
inline std::vector<ScriptWord> script_of(const std::string& words) { return script_of(words_of(words)); }

// " word word ... word", n times.
std::string repeated(const std::string& word, int n);
// The Del keys that empty a field of n characters.
inline std::string deletes(int n) { return repeated("Del", n); }

// Screen cells a UTF-8 text takes.
int cells_of(std::string_view utf8);

// A text-screen attribute by its colours: the foreground on the background.
constexpr uint8_t colours(Colour fg, Colour bg) { return static_cast<uint8_t>(bg << 4 | fg); }

// One cell of a screen, 1-based column and row: the console's own cells or
// a shot's.
using ScreenCells = ConsoleCell[console_rows][console_cols];
inline uint8_t ch_at(const ScreenCells& cells, int col, int row) { return cells[row - 1][col - 1].ch; }
inline uint8_t attr_at(const ScreenCells& cells, int col, int row) { return cells[row - 1][col - 1].attr; }
inline int fg_at(const ScreenCells& cells, int col, int row) { return attr_at(cells, col, row) & 0x0F; }
inline int bg_at(const ScreenCells& cells, int col, int row) { return attr_at(cells, col, row) >> 4; }

// The screen in words, for the failures: a colour by its name ("light
// grey"), an attribute as its foreground on its background ("light grey on
// black", "blinking" when its top bit is set), a cell as its character and
// attribute ("'░' light grey on black"), and a place as "row 19, col 16".
std::string colour_name(int colour);
std::string attr_words(uint8_t attr);
std::string cell_words(uint8_t cp860, uint8_t attr);
std::string place_words(int col, int row);

// Whether the cell at (col, row) shows that character in that attribute,
// or that attribute whatever its character; a failure says both in words:
// "row 19, col 16: '░' light grey on black, expected '░' dark grey on black".
::testing::AssertionResult cell_is(const ScreenCells& cells, int col, int row, uint8_t cp860, uint8_t attr);
::testing::AssertionResult attr_is(const ScreenCells& cells, int col, int row, uint8_t attr);

// A framed box's outer cells, borders included, 1-based.
struct BoxArea {
    int left, top, right, bottom;
};
// How a box is drawn: a single-line frame whose top and left sides are in
// `lit` and whose bottom and right sides are in `shaded` (the top right
// corner goes with the right side, the bottom left with the left); a flat
// box has both the same. With `shadow`, the shade draw_box casts: dark grey
// on black, one column right and one row down. A title over the top border
// covers its columns title_from to title_to.
struct BoxLook {
    uint8_t lit, shaded;
    bool shadow = true;
    int title_from = 0, title_to = -1;
};
// Fails, at the caller's line and naming the first wrong cell, where the
// screen does not show that box.
// (The caller's place comes from built-ins both gcc and clang 14 know, as
// default arguments; clang 14 has no std::source_location.)
void expect_box(const ScreenCells& cells, BoxArea box, BoxLook look, const char* file = __builtin_FILE(),
                int line = __builtin_LINE());

// The cells from (col, row), 1-based, as UTF-8: len of them, or up to the
// row's end.
std::string cells_text(const ScreenCells& cells, int col, int row, int len);
inline std::string cells_text(const ConsoleState& c, int col, int row, int len) {
    return cells_text(c.cells, col, row, len);
}

// The cells from (col, row) read as the expected text, as long as it is.
::testing::AssertionResult shows(const ConsoleState& c, int col, int row, const std::string& expected);

// The tones the headless host played with this pitch and length.
int tones_of(int hz, uint64_t ms);

// One out_text_xy call, in the style it was drawn with.
struct TextCall {
    int x, y, font, direction, size, h_justify, v_justify, color;
    TextExtent ink;  // screen pixels the call covered, clipping aside
    std::string text;
};

// A text observer that keeps every call in recorded_texts.
extern std::vector<TextCall> recorded_texts;
void record_text(int x, int y, std::string_view utf8);
