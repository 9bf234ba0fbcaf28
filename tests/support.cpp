#include "support.h"

#include <cstdio>
#include <stdexcept>

#include "hosts/headless/headless.h"
#include "machine/graphics.h"
#include "machine/text.h"
#include "textui/screen.h"

void throw_script_end(bool time_limit) { throw ScriptEnded{time_limit}; }
void throw_exit(int) { throw ScriptEnded{false}; }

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

std::string repeated(const std::string& word, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " " + word;
    return s;
}

int cells_of(std::string_view utf8) {
    int n = 0;
    for (unsigned char b : utf8) n += (b & 0xC0) != 0x80;
    return n;
}

std::string cells_text(const ScreenCells& cells, int col, int row, int len) {
    std::string s;
    for (int c = col; c < col + len && c <= console_cols; ++c) s += static_cast<char>(ch_at(cells, c, row));
    return cp860_to_utf8(s);
}

void expect_box(const ScreenCells& cells, BoxArea box, BoxLook look, std::source_location where) {
    const auto [l, t, r, b] = box;
    std::string fault;
    auto expect = [&](int col, int row, uint8_t ch, uint8_t attr) {
        if (!fault.empty() || (ch_at(cells, col, row) == ch && attr_at(cells, col, row) == attr)) return;
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d) is 0x%02X in 0x%02X, not 0x%02X in 0x%02X", col, row,
                      ch_at(cells, col, row), attr_at(cells, col, row), ch, attr);
        fault = text;
    };
    expect(l, t, corner_top_left, look.lit);
    expect(r, t, corner_top_right, look.shaded);
    expect(l, b, corner_bottom_left, look.lit);
    expect(r, b, corner_bottom_right, look.shaded);
    for (int col = l + 1; col < r; ++col) {
        if (col < look.title_from || col > look.title_to) expect(col, t, horizontal, look.lit);
        expect(col, b, horizontal, look.shaded);
    }
    for (int row = t + 1; row < b; ++row) {
        expect(l, row, vertical, look.lit);
        expect(r, row, vertical, look.shaded);
    }
    if (look.shadow) {
        const uint8_t dark = colours(DarkGrey, Black);
        for (int col = l + 1; col <= r + 1; ++col) expect(col, b + 1, light_shade, dark);
        for (int row = t + 1; row <= b; ++row) expect(r + 1, row, light_shade, dark);
    }
    if (fault.empty()) return;
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "box " << l << "," << t << " to " << r << "," << b << ": " << fault;
}

::testing::AssertionResult shows(const ConsoleState& c, int col, int row, const std::string& expected) {
    const std::string got = cells_text(c, col, row, cells_of(expected));
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << col << ", " << row << ") shows \"" << got << "\", not \"" << expected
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
    if (!e.empty) {
        e.x1 += graphics.vp_x1;
        e.x2 += graphics.vp_x1;
        e.y1 += graphics.vp_y1;
        e.y2 += graphics.vp_y1;
    }
    recorded_texts.push_back({x, y, graphics.font, graphics.direction, graphics.size, graphics.h_justify,
                              graphics.v_justify, graphics.color, e, std::string(utf8)});
}
