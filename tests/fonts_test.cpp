// The embedded fonts: coverage of the glyph tables, the placement rules of
// the rasterisers and the build-time generator's refusal of missing glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine/fonts.h"
#include "machine/graphics.h"
#include "machine/text.h"

namespace {

// A blank whole-screen surface in colour 15 and the given style.
void reset_surface(int font, int direction, int size, int h, int v, int fill = 0) {
    std::memset(graphics.pixels, fill, sizeof graphics.pixels);
    graphics.vp_x1 = graphics.vp_y1 = 0;
    graphics.vp_x2 = graphics_width - 1;
    graphics.vp_y2 = graphics_height - 1;
    graphics.clip = true;
    graphics.clipped_pixels = 0;
    graphics.color = 15;
    graphics.thickness = 1;
    set_text_style(font, direction, size);
    set_text_justify(h, v);
}

std::string cp(const char* utf8) { return utf8_to_cp860(utf8); }

// Extent of the pixels of colour c on the screen.
TextExtent painted(int c) {
    TextExtent e{0, 0, -1, -1, true};
    for (int y = 0; y < graphics_height; ++y)
        for (int x = 0; x < graphics_width; ++x) {
            if (graphics.pixels[y][x] != c) continue;
            if (e.empty) {
                e = {x, y, x, y, false};
                continue;
            }
            e.x1 = std::min(e.x1, x);
            e.x2 = std::max(e.x2, x);
            e.y1 = std::min(e.y1, y);
            e.y2 = std::max(e.y2, y);
        }
    return e;
}

// Pixels of colour c in one row or one column of the screen.
int count_row(int y, int c) {
    int n = 0;
    for (int x = 0; x < graphics_width; ++x) n += graphics.pixels[y][x] == c;
    return n;
}
int count_col(int x, int c) {
    int n = 0;
    for (int y = 0; y < graphics_height; ++y) n += graphics.pixels[y][x] == c;
    return n;
}

bool blank(const uint8_t* rows, int n) {
    for (int i = 0; i < n; ++i)
        if (rows[i]) return false;
    return true;
}

}  // namespace

TEST(FontsGlyphs, EveryTextScreenCodeHasItsOwnGlyph) {
    // Bytes 0, 32 and 255 (no-break space) are blank; every other byte has
    // a glyph, and no two share one, so no character was drawn with a
    // stand-in for another (double box lines as single ones, arrows as
    // triangles).
    std::set<std::vector<uint8_t>> seen;
    for (int b = 0; b < 256; ++b) {
        const uint8_t* g = text_glyph(static_cast<uint8_t>(b));
        if (b == 0 || b == 32 || b == 255) {
            EXPECT_TRUE(blank(g, 16)) << "byte " << b;
            continue;
        }
        EXPECT_FALSE(blank(g, 16)) << "byte " << b;
        EXPECT_TRUE(seen.insert(std::vector<uint8_t>(g, g + 16)).second) << "byte " << b << " repeats a glyph";
    }
}

TEST(FontsGlyphs, TextGlyphsHaveTheShapesOfTheirCharacters) {
    // Spot checks of orientation and mapping: the light shade of the desktop
    // alternates its pixels, the vertical box line is one column through
    // every row, the underscore sits at the bottom, not the top.
    const uint8_t* shade = text_glyph(0xB0);
    EXPECT_NE(shade[0], shade[1]);
    const uint8_t* bar = text_glyph(0xB3);
    for (int r = 0; r < 16; ++r) EXPECT_EQ(bar[r], bar[0]) << r;
    EXPECT_EQ(__builtin_popcount(bar[0]), 1 + (bar[0] == 0x18));
    const uint8_t* low = text_glyph('_');
    EXPECT_TRUE(blank(low, 8));
    EXPECT_FALSE(blank(low + 8, 8));
}

TEST(FontsGlyphs, DoubleAndMixedBoxLinesJoinTheSingleOnes) {
    // A double line is two strokes as thick as the single one with the
    // single line's place as its gap; every arm of every glyph leaves the
    // cell exactly as the plain line of its kind does, so all of them meet
    // each other and the console font's single lines in the next cell.
    const uint8_t* bar = text_glyph(0xB3);    // │
    const uint8_t* rule = text_glyph(0xC4);   // ─
    const uint8_t* bars = text_glyph(0xBA);   // ║
    const uint8_t* rules = text_glyph(0xCD);  // ═
    const int w = __builtin_popcount(bar[0]);
    int t = 0;
    for (int r = 0; r < 16; ++r) t += rule[r] == 0xFF;
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(bars[r], ((bar[0] << w) | (bar[0] >> w)) & 0xFF) << "row " << r;
        const bool lined = (r >= t && rule[r - t] == 0xFF) || (r + t < 16 && rule[r + t] == 0xFF);
        EXPECT_EQ(rules[r], lined ? 0xFF : 0x00) << "row " << r;
    }
    struct Case {
        uint8_t code;
        const char* utf8;
        int up, down, left, right;  // 0 none, 1 single, 2 double
    };
    const Case cases[] = {
        {0xB5, "╡", 1, 1, 2, 0}, {0xB6, "╢", 2, 2, 1, 0}, {0xB7, "╖", 0, 2, 1, 0}, {0xB8, "╕", 0, 1, 2, 0},
        {0xB9, "╣", 2, 2, 2, 0}, {0xBA, "║", 2, 2, 0, 0}, {0xBB, "╗", 0, 2, 2, 0}, {0xBC, "╝", 2, 0, 2, 0},
        {0xBD, "╜", 2, 0, 1, 0}, {0xBE, "╛", 1, 0, 2, 0}, {0xC6, "╞", 1, 1, 0, 2}, {0xC7, "╟", 2, 2, 0, 1},
        {0xC8, "╚", 2, 0, 0, 2}, {0xC9, "╔", 0, 2, 0, 2}, {0xCA, "╩", 2, 0, 2, 2}, {0xCB, "╦", 0, 2, 2, 2},
        {0xCC, "╠", 2, 2, 0, 2}, {0xCD, "═", 0, 0, 2, 2}, {0xCE, "╬", 2, 2, 2, 2}, {0xCF, "╧", 1, 0, 2, 2},
        {0xD0, "╨", 2, 0, 1, 1}, {0xD1, "╤", 0, 1, 2, 2}, {0xD2, "╥", 0, 2, 1, 1}, {0xD3, "╙", 2, 0, 0, 1},
        {0xD4, "╘", 1, 0, 0, 2}, {0xD5, "╒", 0, 1, 0, 2}, {0xD6, "╓", 0, 2, 0, 1}, {0xD7, "╫", 2, 2, 1, 1},
        {0xD8, "╪", 1, 1, 2, 2},
    };
    auto column = [](const uint8_t* g, int x) {
        int bits = 0;
        for (int r = 0; r < 16; ++r) bits |= ((g[r] >> (7 - x)) & 1) << r;
        return bits;
    };
    for (const Case& c : cases) {
        const uint8_t* g = text_glyph(c.code);
        ASSERT_EQ(cp860_to_utf8(std::string(1, static_cast<char>(c.code))), c.utf8);
        const uint8_t vertical[3] = {0, bar[0], bars[0]};
        const int horizontal[3] = {0, column(rule, 0), column(rules, 0)};
        EXPECT_EQ(g[0], vertical[c.up]) << c.utf8 << " top";
        EXPECT_EQ(g[15], vertical[c.down]) << c.utf8 << " bottom";
        EXPECT_EQ(column(g, 0), horizontal[c.left]) << c.utf8 << " left";
        EXPECT_EQ(column(g, 7), horizontal[c.right]) << c.utf8 << " right";
    }
}

TEST(FontsGlyphs, BlocksHalveTheCellAndTheDarkShadeIsTheLightOnesNegative) {
    const uint8_t* full = text_glyph(0xDB);
    const uint8_t* top = text_glyph(0xDF);
    const uint8_t* bottom = text_glyph(0xDC);
    const uint8_t* left = text_glyph(0xDD);
    const uint8_t* right = text_glyph(0xDE);
    const uint8_t* light = text_glyph(0xB0);
    const uint8_t* dark = text_glyph(0xB2);
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(top[r], r < 8 ? full[r] : 0) << r;
        EXPECT_EQ(bottom[r], r < 8 ? 0 : full[r]) << r;
        EXPECT_EQ(left[r], 0xF0) << r;
        EXPECT_EQ(right[r], 0x0F) << r;
        EXPECT_EQ(dark[r], light[r] ^ 0xFF) << r;
    }
}

TEST(FontsGlyphs, DrawnSymbolsAreTheOnesOfTheirFile) {
    // Each drawing of fonts/own_glyphs.txt reaches its byte as drawn: not
    // mirrored, not shifted, not under another code point.
    std::ifstream in(std::string(QUIRTO_SOURCE_DIR) + "/fonts/own_glyphs.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int drawn = 0;
    while (std::getline(in, line)) {
        if (line.rfind("U+", 0) != 0) continue;
        const char32_t u = static_cast<char32_t>(std::stoul(line.substr(2, 4), nullptr, 16));
        const int b = unicode_to_cp860(u);
        ASSERT_GE(b, 0) << line;
        const uint8_t* g = text_glyph(static_cast<uint8_t>(b));
        for (int r = 0; r < 16; ++r) {
            std::string row;
            ASSERT_TRUE(std::getline(in, row));
            std::string shown;
            for (int x = 0; x < 8; ++x) shown += (g[r] >> (7 - x)) & 1 ? '#' : '.';
            EXPECT_EQ(shown, row) << line << " row " << r;
        }
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
}

TEST(FontsGlyphs, BitmapFontCoversPrintableAsciiAndSquared) {
    EXPECT_TRUE(blank(bitmap_glyph(' '), 8));
    for (int b = 33; b < 127; ++b) EXPECT_FALSE(blank(bitmap_glyph(static_cast<uint8_t>(b)), 8)) << "byte " << b;
    EXPECT_FALSE(blank(bitmap_glyph(0xFD), 8));  // ²
    EXPECT_NE(std::memcmp(bitmap_glyph('2'), bitmap_glyph(0xFD), 8), 0);
}

TEST(FontsStroked, EveryCharacterOfTheGraphicsTextsHasInk) {
    std::string chars;
    for (int b = 33; b < 127; ++b) chars += static_cast<char>(b);
    chars += cp("áàâãéêíóôõúüçÁÀÂÃÉÊÍÓÔÕÚÜǲ│");
    for (int size : {4, 5, 6})
        for (char c : chars) {
            reset_surface(font_stroked, 0, size, 0, 0);
            const std::string s(1, c);
            TextExtent e = graphics_text_extent(100, 100, s);
            EXPECT_FALSE(e.empty) << cp860_to_utf8(s) << " size " << size;
            EXPECT_GT(graphics_text_width(s), 0);
        }
}

TEST(FontsStroked, AccentsStandAboveTheirLettersAndTheCedillaBelow) {
    struct Case {
        const char* accented;
        const char* base;
        bool below;
    };
    const Case cases[] = {
        {"á", "a", false}, {"à", "a", false}, {"â", "a", false}, {"ã", "a", false}, {"é", "e", false},
        {"ê", "e", false}, {"í", "i", false}, {"ó", "o", false}, {"ô", "o", false}, {"õ", "o", false},
        {"ú", "u", false}, {"ü", "u", false}, {"ç", "c", true},  {"Á", "A", false}, {"À", "A", false},
        {"Â", "A", false}, {"Ã", "A", false}, {"É", "E", false}, {"Ê", "E", false}, {"Í", "I", false},
        {"Ó", "O", false}, {"Ô", "O", false}, {"Õ", "O", false}, {"Ú", "U", false}, {"Ü", "U", false},
        {"Ç", "C", true},
    };
    for (int size : {4, 5, 6})
        for (const Case& c : cases) {
            reset_surface(font_stroked, 0, size, 0, 0);
            TextExtent a = graphics_text_extent(50, 50, cp(c.accented));
            TextExtent b = graphics_text_extent(50, 50, cp(c.base));
            ASSERT_FALSE(a.empty);
            if (c.below) {
                EXPECT_GT(a.y2, b.y2) << c.accented << " size " << size;
                EXPECT_EQ(a.y1, b.y1) << c.accented << " size " << size;
            } else if (c.base[0] == 'i') {
                // the accent replaces the dot, above the x-height
                EXPECT_LT(a.y1, graphics_text_extent(50, 50, "n").y1) << size;
                EXPECT_EQ(a.y2, b.y2) << size;
                draw_graphics_text(50, 50, "i");
                std::vector<uint8_t> dotted(&graphics.pixels[0][0], &graphics.pixels[0][0] + sizeof graphics.pixels);
                reset_surface(font_stroked, 0, size, 0, 0);
                draw_graphics_text(50, 50, cp(c.accented));
                EXPECT_NE(std::memcmp(dotted.data(), graphics.pixels, dotted.size()), 0) << size;
            } else {
                EXPECT_LT(a.y1, b.y1) << c.accented << " size " << size;
                EXPECT_EQ(a.y2, b.y2) << c.accented << " size " << size;
            }
            // the accent is centred over the letter within a pixel
            EXPECT_LE(std::abs((a.x1 + a.x2) - (b.x1 + b.x2)), 2) << c.accented << " size " << size;
        }
    // accented capitals stay below the bar of the key line, which is the
    // tallest glyph
    reset_surface(font_stroked, 0, 4, 0, 0);
    EXPECT_GE(graphics_text_extent(50, 50, cp("ÁÂÃÊÕÜ")).y1, graphics_text_extent(50, 50, cp("│")).y1);
}

TEST(FontsStroked, SquaredIsASmallRaisedTwo) {
    for (int size : {4, 5, 6}) {
        reset_surface(font_stroked, 0, size, 0, 0);
        TextExtent two = graphics_text_extent(50, 50, "2");
        TextExtent sq = graphics_text_extent(50, 50, cp("²"));
        EXPECT_LT(sq.y2, two.y2 - (two.y2 - two.y1) / 3) << size;
        EXPECT_LT(sq.x2 - sq.x1, two.x2 - two.x1) << size;
        EXPECT_LE(sq.y1, two.y1) << size;
    }
}

TEST(FontsJustify, CentredTextStaysCentredOnItsPointAtEverySize) {
    // Texts without accents or descenders: their ink is their box. The
    // centre of the ink is the point, or half a pixel left of or below it.
    struct Case {
        int font, size;
        const char* text;
    };
    const Case cases[] = {
        {font_stroked, 4, "MANUAL"}, {font_stroked, 5, "MANUAL"},      {font_stroked, 6, "MANUAL"},
        {font_stroked, 4, "X=0"},    {font_stroked, 5, "2500"},        {font_stroked, 6, "AUTO"},
        {font_bitmap, 1, "\xDB"},    {font_bitmap, 1, "\xDB\xDB\xDB"}, {font_bitmap, 2, "\xDB\xDB"},
        {font_bitmap, 3, "\xDB"},
    };
    for (const Case& c : cases)
        for (int dir : {0, 1}) {
            reset_surface(c.font, dir, c.size, justify_centre, justify_vcentre);
            const int x = 320, y = 240;
            draw_graphics_text(x, y, c.text);
            TextExtent e = painted(15);
            ASSERT_FALSE(e.empty);
            const int cx2 = e.x1 + e.x2, cy2 = e.y1 + e.y2;  // twice the centre
            EXPECT_TRUE(cx2 == 2 * x || cx2 == 2 * x - 1) << c.text << " size " << c.size << " dir " << dir;
            EXPECT_TRUE(cy2 == 2 * y || cy2 == 2 * y + 1) << c.text << " size " << c.size << " dir " << dir;
            // the box that the width and height describe is the ink here
            const int along = dir == 0 ? e.x2 - e.x1 + 1 : e.y2 - e.y1 + 1;
            const int across = dir == 0 ? e.y2 - e.y1 + 1 : e.x2 - e.x1 + 1;
            EXPECT_EQ(graphics_text_width(c.text), along) << c.text;
            EXPECT_EQ(graphics_text_height(c.text), across) << c.text;
        }
}

TEST(FontsJustify, LeftRightAndBottomPutTheTextsEdgesOnThePoint) {
    struct Case {
        int font, size, h, v;
        const char* text;
        int left, right, bottom;  // expected ink columns and bottom row; -1: not checked
    };
    // (100, 50) is the point of every case.
    const Case cases[] = {
        {font_stroked, 4, justify_left, justify_bottom, "MANUAL", 100, -1, 50},
        {font_stroked, 5, justify_right, justify_bottom, "EM", -1, 100, 50},
        {font_stroked, 6, justify_right, justify_vcentre, "t(s)", -1, 100, -1},
        // leading blanks of a number count, its ink still ends at the point
        {font_stroked, 5, justify_right, justify_vcentre, "     0,50000", -1, 100, -1},
        {font_bitmap, 1, justify_left, justify_bottom, "\xDB\xDB", 100, 115, 50},
        {font_bitmap, 1, justify_right, justify_bottom, "\xDB", 93, 100, 50},
        {font_bitmap, 2, justify_centre, justify_bottom, "\xDB\xDB", 84, 115, 50},
    };
    for (const Case& c : cases) {
        reset_surface(c.font, 0, c.size, c.h, c.v);
        draw_graphics_text(100, 50, c.text);
        TextExtent e = painted(15);
        ASSERT_FALSE(e.empty) << c.text;
        if (c.left >= 0) {
            EXPECT_EQ(e.x1, c.left) << c.text;
        }
        if (c.right >= 0) {
            EXPECT_EQ(e.x2, c.right) << c.text;
        }
        if (c.bottom >= 0) {
            EXPECT_EQ(e.y2, c.bottom) << c.text;
        }
        TextExtent m = graphics_text_extent(100, 50, c.text);
        EXPECT_EQ(m.x1, e.x1);
        EXPECT_EQ(m.y1, e.y1);
        EXPECT_EQ(m.x2, e.x2);
        EXPECT_EQ(m.y2, e.y2);
    }
    // An indent of blanks moves a left-justified line's ink to the right.
    reset_surface(font_stroked, 0, 4, justify_left, justify_vcentre);
    const int plain = graphics_text_extent(10, 50, "intervalo").x1;
    const int indented = graphics_text_extent(10, 50, "        intervalo").x1;
    EXPECT_EQ(plain, 10);
    EXPECT_GT(indented, plain + 8 * 3);
}

TEST(FontsJustify, WidthAndHeightBoundTheInkOfEveryText) {
    const char* texts[] = {"Posição",  "Freqüência Angular", "m/s²", "  -10,00000",
                           "Energias", "* Não há ajuda *",   "(dt)", "Pressione qualquer tecla para iniciar...",
                           "j,"};
    for (int size : {4, 5, 6})
        for (int dir : {0, 1})
            for (const char* t : texts) {
                reset_surface(font_stroked, dir, size, justify_centre, justify_vcentre);
                const std::string s = cp(t);
                TextExtent e = graphics_text_extent(300, 200, s);
                const int along = dir == 0 ? e.x2 - e.x1 + 1 : e.y2 - e.y1 + 1;
                const int across = dir == 0 ? e.y2 - e.y1 + 1 : e.x2 - e.x1 + 1;
                EXPECT_LE(along, graphics_text_width(s)) << t << " size " << size;
                EXPECT_EQ(across, graphics_text_height(s)) << t << " size " << size;
                draw_graphics_text(300, 200, s);
                TextExtent p = painted(15);
                EXPECT_EQ(p.x1, e.x1);
                EXPECT_EQ(p.x2, e.x2);
                EXPECT_EQ(p.y1, e.y1);
                EXPECT_EQ(p.y2, e.y2);
            }
    reset_surface(font_stroked, 0, 5, 0, 0);
    EXPECT_EQ(graphics_text_width(""), 0);
    EXPECT_EQ(graphics_text_height(""), 0);
    EXPECT_TRUE(graphics_text_extent(0, 0, "").empty);
    EXPECT_EQ(graphics_text_height("   "), 0);
    EXPECT_GT(graphics_text_width("   "), graphics_text_width(" "));
}

TEST(FontsJustify, SizesGrowTheText) {
    int last_w = 0, last_h = 0;
    for (int size : {4, 5, 6}) {
        reset_surface(font_stroked, 0, size, 0, 0);
        const int w = graphics_text_width("Resultados"), h = graphics_text_height("Resultados");
        EXPECT_GT(w, last_w);
        EXPECT_GT(h, last_h);
        last_w = w;
        last_h = h;
    }
}

TEST(FontsDirection, VerticalTextReadsUpward) {
    // ">" turned a quarter counter-clockwise points up: one pixel at its top
    // row, its two arms at the bottom; "<" points down.
    struct Case {
        const char* text;
        int direction;
        bool tip_first;  // tip on the top row (vertical) or left column
    };
    const Case cases[] = {{">", 1, true}, {"<", 1, false}, {"<", 0, true}, {">", 0, false}};
    for (int size : {4, 5, 6})
        for (const Case& c : cases) {
            reset_surface(font_stroked, c.direction, size, justify_centre, justify_vcentre);
            draw_graphics_text(200, 200, c.text);
            TextExtent e = painted(15);
            ASSERT_FALSE(e.empty);
            int first, last;
            if (c.direction == 1) {
                first = count_row(e.y1, 15);
                last = count_row(e.y2, 15);
            } else {
                first = count_col(e.x1, 15);
                last = count_col(e.x2, 15);
            }
            const int tip = c.tip_first ? first : last, arms = c.tip_first ? last : first;
            EXPECT_LE(tip, 2) << c.text << " dir " << c.direction << " size " << size;
            EXPECT_GE(arms, 2) << c.text << " dir " << c.direction << " size " << size;
            EXPECT_GT(arms, tip) << c.text << " dir " << c.direction << " size " << size;
        }
    // The first character of a vertical text is at the bottom.
    reset_surface(font_stroked, 1, 5, justify_left, justify_bottom);
    TextExtent one = graphics_text_extent(100, 300, "I");
    TextExtent two = graphics_text_extent(100, 300, "I-");
    EXPECT_EQ(one.y2, two.y2);
    EXPECT_LT(two.y1, one.y1);
}

TEST(FontsDirection, HelpKeyLineArrowsStandOnItsBars) {
    // The help window writes its key line centred at (150, 165) and draws
    // turned ">" and "<" (centre, bottom) at (9, 165) and (16, 171): the two
    // bars of the line must be their shafts, making an up and a down arrow.
    reset_surface(font_stroked, 1, 4, justify_centre, justify_bottom);
    graphics.color = 2;
    draw_graphics_text(9, 165, ">");
    TextExtent up = painted(2);
    graphics.color = 3;
    draw_graphics_text(16, 171, "<");
    TextExtent down = painted(3);
    // the tips: the top pixel of the up arrow and the bottom one of the down
    int up_tip = -1, down_tip = -1;
    for (int x = 0; x < 40; ++x) {
        if (graphics.pixels[up.y1][x] == 2) up_tip = x;
        if (graphics.pixels[down.y2][x] == 3) down_tip = x;
    }
    ASSERT_GE(up_tip, 0);
    ASSERT_GE(down_tip, 0);
    set_text_style(font_stroked, 0, 4);
    set_text_justify(justify_centre, justify_vcentre);
    graphics.color = 1;
    draw_graphics_text(150, 165, cp("│ │ - Movimentos  Enter - Confirma  Esc - Cancela"));
    // a bar is a column of the key line's colour 1 from one tip to the other
    for (int tip : {up_tip, down_tip}) {
        int top = -1, bottom = -1;
        for (int y = 150; y < 185; ++y)
            if (graphics.pixels[y][tip] == 1) {
                if (top < 0) top = y;
                bottom = y;
            }
        EXPECT_LE(top, up.y1 + 1) << "bar at " << tip;
        EXPECT_GE(bottom, down.y2 - 1) << "bar at " << tip;
        EXPECT_GE(top, up.y1 - 1) << "bar at " << tip;
        EXPECT_LE(bottom, down.y2 + 1) << "bar at " << tip;
    }
}

TEST(FontsDrawing, DrawingTwiceChangesNothingAndPaintsNoBackground) {
    struct Case {
        int font, direction, size;
        const char* text;
    };
    const Case cases[] = {{font_stroked, 0, 4, "Velocidade de Exibição"},
                          {font_stroked, 1, 4, "><"},
                          {font_stroked, 0, 6, "Sistema Corpo-Mola"},
                          {font_bitmap, 0, 1, "100%"},
                          {font_bitmap, 0, 1, "m/s²"}};
    for (const Case& c : cases) {
        reset_surface(c.font, c.direction, c.size, justify_centre, justify_vcentre, 7);
        graphics.color = 1;
        const std::string s = cp(c.text);
        draw_graphics_text(320, 240, s);
        std::vector<uint8_t> once(&graphics.pixels[0][0], &graphics.pixels[0][0] + sizeof graphics.pixels);
        draw_graphics_text(320, 240, s);
        EXPECT_EQ(std::memcmp(once.data(), graphics.pixels, sizeof graphics.pixels), 0) << c.text;
        long ink = 0;
        for (uint8_t p : once) {
            EXPECT_TRUE(p == 7 || p == 1);
            ink += p == 1;
        }
        EXPECT_GT(ink, 0) << c.text;
    }
}

TEST(FontsDrawing, TextIsClippedToTheViewportAndRelativeToIt) {
    reset_surface(font_bitmap, 0, 1, justify_left, justify_bottom);
    set_viewport(100, 100, 119, 119, true);
    draw_graphics_text(-4, 7, "\xDB\xDB\xDB\xDB");  // 32 columns from x = 96
    TextExtent e = painted(15);
    EXPECT_EQ(e.x1, 100);
    EXPECT_EQ(e.x2, 119);
    EXPECT_EQ(e.y1, 100);
    EXPECT_EQ(e.y2, 107);
    EXPECT_EQ(graphics.clipped_pixels, 0);
    // without clipping, only the screen's edges stop it, and they count
    reset_surface(font_stroked, 0, 6, justify_right, justify_vcentre);
    graphics.clip = false;
    draw_graphics_text(5, 240, "Resultados");
    EXPECT_GT(graphics.clipped_pixels, 0);
    EXPECT_EQ(painted(15).x1, 0);
}

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

struct GeneratorRun {
    int status;
    std::string err;
    bool wrote;
};

// Runs the generator on a code page table and, when given, a file of drawn
// glyphs, in a fresh temporary folder.
GeneratorRun run_generator(const std::string& table, const std::string* own = nullptr) {
    char dir[] = "/tmp/quirto-fonts-XXXXXX";
    if (!mkdtemp(dir)) return {-1, "mkdtemp failed", false};
    const std::string d = dir;
    std::ofstream(d + "/cp860_table.inc") << table;
    std::string cmd = "python3 " + std::string(QUIRTO_SOURCE_DIR) + "/fonts/gen_fonts.py --cp860 " + d +
                      "/cp860_table.inc --out " + d + "/out.cpp";
    if (own) {
        std::ofstream(d + "/own.txt") << *own;
        cmd += " --own " + d + "/own.txt";
    }
    GeneratorRun run;
    run.status = std::system((cmd + " 2>" + d + "/err.txt").c_str());
    run.err = read_all(d + "/err.txt");
    run.wrote = std::ifstream(d + "/out.cpp").good();
    EXPECT_EQ(std::system(("rm -rf " + d).c_str()), 0);
    return run;
}

std::string cp860_source() { return read_all(std::string(QUIRTO_SOURCE_DIR) + "/src/machine/cp860_table.inc"); }

}  // namespace

TEST(FontsGenerator, RefusesACharacterNoFontHas) {
    // A code page table naming a private-use character for byte 1: neither
    // the console font nor our own glyphs have it, and the build must stop.
    std::string table = cp860_source();
    const size_t at = table.find("0x263A");
    ASSERT_NE(at, std::string::npos);
    table.replace(at, 6, "0xE000");
    const GeneratorRun run = run_generator(table);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("01 (U+E000)"), std::string::npos) << run.err;
    EXPECT_FALSE(run.wrote);
}

TEST(FontsGenerator, RefusesATableOtherThanTwoHundredFiftySixCodePoints) {
    const std::string table = cp860_source();
    std::string bad_digit = table;
    bad_digit.replace(bad_digit.find("0x263A"), 6, "0x26G3");
    struct Case {
        std::string table, message;
    };
    const Case cases[] = {
        {table.substr(0, table.rfind("0x")), "cp860_table.inc has 255 code points, not 256"},
        {table + "0x0041,\n", "cp860_table.inc has 257 code points, not 256"},
        {bad_digit, "cp860_table.inc:4: '0x26G3' is not a code point"},
        {"const char32_t t[] = {\n" + table, "cp860_table.inc:1: 'const char32_t t[] = {' is not a code point"},
    };
    for (const Case& c : cases) {
        const GeneratorRun run = run_generator(c.table);
        EXPECT_NE(run.status, 0) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(run.wrote) << c.message;
    }
}

TEST(FontsGenerator, RefusesAMalformedDrawing) {
    const std::string rows15 = [] {
        std::string r;
        for (int i = 0; i < 15; ++i) r += "..##....\n";
        return r;
    }();
    const std::string rows16 = rows15 + "........\n";
    struct Case {
        std::string own, message;
    };
    const Case cases[] = {
        {"U+2302 house\n" + rows15 + "\nU+263A face\n" + rows16, "own.txt:17: U+2302 needs 16 rows"},
        {"U+2302 house\n" + rows15 + "..##...\n", "own.txt:17: U+2302 needs 16 rows"},
        {"U+2302 house\n" + rows15 + "..#x....\n", "own.txt:17: U+2302 needs 16 rows"},
        {"U+2302 house\n" + rows16 + "########\n", "own.txt:18: a row outside a glyph"},
        {"U+2302 house\n" + rows16 + "U+2302 again\n" + rows16, "own.txt:18: U+2302 is drawn twice"},
        {"2302\n" + rows16, "own.txt:1: expected a line \"U+XXXX\""},
    };
    const std::string table = cp860_source();
    for (const Case& c : cases) {
        const GeneratorRun run = run_generator(table, &c.own);
        EXPECT_NE(run.status, 0) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(run.wrote) << c.message;
    }
    // a well-formed file that lacks a symbol the console font has not
    const std::string one = "# only the house\nU+2302 house\n" + rows16;
    const GeneratorRun run = run_generator(table, &one);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("01 (U+263A)"), std::string::npos) << run.err;
}
