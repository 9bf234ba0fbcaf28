// The shared setup of the in-process tests: the script's end as an
// exception, the replay words parsed, and the screen read back in words
// (cells, attributes by their colour names, boxes), so that a failure says
// what the student would see.
#include "support.h"

#include <cstdio>
#include <stdexcept>

#include "hosts/headless/headless.h"
#include "machine/graphics.h"
#include "machine/text.h"
#include "textui/screen.h"

// Both hooks are declared noreturn, so each must leave by throwing. throw_exit drops the status
// and reports time_limit as false, so a program that asks to end looks the same as a script that
// is used up.
void throw_script_end(bool time_limit) { throw ScriptEnded{time_limit}; }
void throw_exit(int) { throw ScriptEnded{false}; }

// i stands at the start of a word and j one past its end, and each branch moves i forward, so the
// loop ends. "Esc 'a b'" gives Esc and then 'a b' with both its quotes.
std::vector<std::string> words_of(const std::string& script) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < script.size()) {
        if (script[i] == ' ') {
            ++i;
            continue;
        }
        size_t j = i;
        if (script[i] == '\'') {
            j = script.find('\'', i + 1);
            // An unclosed quote takes the rest of the script as one word. A quote opens a text
            // only at a word's start: in x'a b' the word ends at the blank.
            j = j == std::string::npos ? script.size() : j + 1;
        } else {
            while (j < script.size() && script[j] != ' ') ++j;
        }
        words.push_back(script.substr(i, j - i));
        i = j;
    }
    return words;
}

std::vector<ScriptWord> script_of(const std::vector<std::string>& words) {
    std::vector<ScriptWord> script;
    std::string bad;
    if (!parse_script(words, script, bad)) throw std::invalid_argument("bad script word: " + bad);
    return script;
}

// The first word has a blank before it too, so the result can be appended straight to a script. An
// n of zero or less gives an empty string.
std::string repeated(const std::string& word, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " " + word;
    return s;
}

int cells_of(std::string_view utf8) {
    int n = 0;
    // Counts the bytes that are not continuation bytes (10xxxxxx), one per character in
    // well-formed UTF-8: ç is C3 A7, and only C3 counts.
    for (unsigned char b : utf8) n += (b & 0xC0) != 0x80;
    return n;
}

std::string cells_text(const ScreenCells& cells, int col, int row, int len) {
    std::string s;
    // Only the right end is bounded. The column and row must be at least 1, since ch_at subtracts
    // one from each without a check.
    for (int c = col; c < col + len && c <= console_cols; ++c) s += static_cast<char>(ch_at(cells, c, row));
    return cp860_to_utf8(s);
}

std::string colour_name(int colour) {
    static const char* const names[16] = {
        "black",     "blue",       "green",       "cyan",       "red",       "magenta",       "brown",  "light grey",
        "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white"};
    // The mask keeps the index within the sixteen names whatever is passed: 17 reads as blue.
    return names[colour & 0x0F];
}

std::string attr_words(uint8_t attr) {
    // Three bits make the background here, because the top bit is told as blinking: 0x87 gives
    // "light grey on black, blinking".
    std::string s = colour_name(attr & 0x0F) + " on " + colour_name((attr >> 4) & 0x07);
    if (attr & 0x80) s += ", blinking";
    return s;
}

std::string cell_words(uint8_t cp860, uint8_t attr) {
    return "'" + cp860_to_utf8(std::string(1, static_cast<char>(cp860))) + "' " + attr_words(attr);
}

std::string place_words(int col, int row) { return "row " + std::to_string(row) + ", col " + std::to_string(col); }

::testing::AssertionResult cell_is(const ScreenCells& cells, int col, int row, uint8_t cp860, uint8_t attr) {
    const uint8_t ch = ch_at(cells, col, row), at = attr_at(cells, col, row);
    if (ch == cp860 && at == attr) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << place_words(col, row) << ": " << cell_words(ch, at) << ", expected "
                                         << cell_words(cp860, attr);
}

::testing::AssertionResult attr_is(const ScreenCells& cells, int col, int row, uint8_t attr) {
    const uint8_t ch = ch_at(cells, col, row), at = attr_at(cells, col, row);
    if (at == attr) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << place_words(col, row) << ": " << cell_words(ch, at) << ", expected "
                                         << attr_words(attr);
}

void expect_box(const ScreenCells& cells, BoxArea box, BoxLook look, const char* file, int line) {
    const auto [l, t, r, b] = box;
    // Holds the first mismatch; once it is set, later checks return at once. So a box gives at
    // most one failure, and the order below decides which cell it names.
    std::string fault;
    auto expect = [&](int col, int row, uint8_t ch, uint8_t attr) {
        if (!fault.empty()) return;
        const ::testing::AssertionResult shown = cell_is(cells, col, row, ch, attr);
        if (!shown) fault = shown.message();
    };
    expect(l, t, corner_top_left, look.lit);
    expect(r, t, corner_top_right, look.shaded);
    expect(l, b, corner_bottom_left, look.lit);
    expect(r, b, corner_bottom_right, look.shaded);
    for (int col = l + 1; col < r; ++col) {
        // With the default title columns, 0 and -1, no column is skipped, since every col is above
        // -1.
        if (col < look.title_from || col > look.title_to) expect(col, t, horizontal, look.lit);
        expect(col, b, horizontal, look.shaded);
    }
    for (int row = t + 1; row < b; ++row) {
        expect(l, row, vertical, look.lit);
        expect(r, row, vertical, look.shaded);
    }
    if (look.shadow) {
        const uint8_t dark = colours(DarkGrey, Black);
        // A box from 10,5 to 20,8 has its shadow on row 9, columns 11 to 21, and in column 21,
        // rows 6 to 8. The box must leave that row and column free on the screen, as cells are
        // read unchecked.
        for (int col = l + 1; col <= r + 1; ++col) expect(col, b + 1, light_shade, dark);
        for (int row = t + 1; row <= b; ++row) expect(r + 1, row, light_shade, dark);
    }
    if (fault.empty()) return;
    ADD_FAILURE_AT(file, line) << "box " << l << "," << t << " to " << r << "," << b << ": " << fault;
}

::testing::AssertionResult shows(const ConsoleState& c, int col, int row, const std::string& expected) {
    // Near the row's end fewer cells come back than expected has, so the comparison fails instead
    // of reading on into the next row.
    const std::string got = cells_text(c, col, row, cells_of(expected));
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << place_words(col, row) << ": \"" << got << "\", expected \"" << expected
                                         << "\"";
}

int tones_of(int hz, uint64_t ms) {
    int n = 0;
    for (const ToneRecord& t : headless.tones) n += t.hz == hz && t.duration_ms == ms;
    return n;
}

std::vector<TextCall> recorded_texts;

void record_text(int x, int y, std::string_view utf8) {
    // the extent is asked viewport-relative, as the call drew it
    TextExtent e = graphics_text_extent(x - graphics.vp_x1, y - graphics.vp_y1, utf8_to_cp860(utf8));
    // x and y arrive in screen pixels, so the extent is shifted back by the viewport's corner to
    // share their frame. An empty extent is left as it came.
    if (!e.empty) {
        e.x1 += graphics.vp_x1;
        e.x2 += graphics.vp_x1;
        e.y1 += graphics.vp_y1;
        e.y2 += graphics.vp_y1;
    }
    // The style is read from the graphics state at the moment of the call, so the observer has to
    // run while that style is still set. The list only grows here; a test clears it before the
    // drawing it wants to check.
    recorded_texts.push_back({x, y, graphics.font, graphics.direction, graphics.size, graphics.h_justify,
                              graphics.v_justify, graphics.color, e, std::string(utf8)});
}
