// Every graphics text the program draws, at its own size, read as a student
// reads it: a comma with a tail under the baseline, accents a blank row
// clear of their letters, dots that stay apart when a text is drawn again a
// pixel to the side, a minus no longer than a digit.
//
// A glyph's own pixels are those that drawing the text up to it adds to
// drawing the text before it, left-justified on a baseline: the glyphs
// after it are not drawn, and those before it are taken away.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "hosts/headless/headless.h"
#include "machine/fonts.h"
#include "machine/graphics.h"
#include "machine/text.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;  // (x, y)

constexpr int origin_x = 20, baseline = 100;

struct Span {
    int lo, hi;
};
Span columns(const Pixels& p) {
    Span s{INT_MAX, INT_MIN};
    for (auto [x, y] : p) s = {std::min(s.lo, x), std::max(s.hi, x)};
    return s;
}
Span rows(const Pixels& p) {
    Span s{INT_MAX, INT_MIN};
    for (auto [x, y] : p) s = {std::min(s.lo, y), std::max(s.hi, y)};
    return s;
}

// The pixels of cp860 drawn in the style of c, at each of the offsets
// along the line.
Pixels drawn(const TextCall& c, const std::string& cp860, const std::vector<int>& offsets) {
    std::memset(graphics.pixels, 0, sizeof graphics.pixels);
    set_text_style(c.font, c.direction, c.size);
    set_text_justify(justify_left, justify_bottom);
    set_color(15);
    for (int dx : offsets) draw_graphics_text(origin_x + dx, baseline, cp860);
    Pixels p;
    for (int y = baseline - 40; y <= baseline + 20; ++y)
        for (int x = 0; x < graphics_width; ++x)
            if (graphics.pixels[y][x]) p.insert({x, y});
    return p;
}

Pixels minus(const Pixels& a, const Pixels& b) {
    Pixels d;
    for (const auto& q : a)
        if (!b.count(q)) d.insert(q);
    return d;
}

// The pixels glyph k of s adds, with its own glyph replaced by ch.
Pixels own(const TextCall& c, const std::string& s, size_t k, char ch, const std::vector<int>& offsets = {0}) {
    Pixels all;
    for (int dx : offsets) {
        const Pixels p = minus(drawn(c, s.substr(0, k) + ch, {dx}), drawn(c, s.substr(0, k), {dx}));
        all.insert(p.begin(), p.end());
    }
    return all;
}

// The 8-connected pieces of p.
std::vector<Pixels> pieces(Pixels p) {
    std::vector<Pixels> out;
    while (!p.empty()) {
        Pixels piece;
        std::vector<std::pair<int, int>> todo{*p.begin()};
        p.erase(p.begin());
        while (!todo.empty()) {
            auto [x, y] = todo.back();
            todo.pop_back();
            piece.insert({x, y});
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    auto it = p.find({x + dx, y + dy});
                    if (it == p.end()) continue;
                    todo.push_back(*it);
                    p.erase(it);
                }
        }
        out.push_back(piece);
    }
    return out;
}

std::string cp(const char* utf8) { return utf8_to_cp860(utf8); }

// The accented letters of the program's texts, with the letters they are on.
const std::map<char, char> accented = {
    {cp("á")[0], 'a'}, {cp("à")[0], 'a'}, {cp("â")[0], 'a'}, {cp("ã")[0], 'a'}, {cp("é")[0], 'e'}, {cp("ê")[0], 'e'},
    {cp("í")[0], 'i'}, {cp("ó")[0], 'o'}, {cp("ô")[0], 'o'}, {cp("õ")[0], 'o'}, {cp("ú")[0], 'u'}, {cp("ü")[0], 'u'},
    {cp("ç")[0], 'c'}, {cp("Á")[0], 'A'}, {cp("À")[0], 'A'}, {cp("Â")[0], 'A'}, {cp("Ã")[0], 'A'}, {cp("É")[0], 'E'},
    {cp("Ê")[0], 'E'}, {cp("Í")[0], 'I'}, {cp("Ó")[0], 'O'}, {cp("Ô")[0], 'O'}, {cp("Õ")[0], 'O'}, {cp("Ú")[0], 'U'},
    {cp("Ü")[0], 'U'}, {cp("Ç")[0], 'C'}};

// One text at its own style, with the offsets of the copies drawn of it on
// the same line (a shadow, or three copies a pixel apart).
struct Shown {
    TextCall call;
    std::vector<int> offsets;
};

std::vector<Shown> shown_texts() {
    std::vector<Shown> out;
    for (const TextCall& c : graphics_texts_of_every_screen()) {
        if (c.font != font_stroked || c.direction != 0) continue;
        bool joined = false;
        for (Shown& s : out) {
            const TextCall& f = s.call;
            if (f.text == c.text && f.size == c.size && f.y == c.y && c.x - f.x >= -2 && c.x - f.x <= 2) {
                bool again = false;
                for (int dx : s.offsets) again = again || dx == c.x - f.x;
                if (!again) s.offsets.push_back(c.x - f.x);
                joined = true;
                break;
            }
        }
        if (!joined) out.push_back({c, {0}});
    }
    return out;
}

class FontLegibility : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { texts = new std::vector<Shown>(shown_texts()); }
    static void TearDownTestSuite() { delete texts; }
    void SetUp() override {
        headless_reset({});
        init_graphics();
    }
    static std::vector<Shown>* texts;
};
std::vector<Shown>* FontLegibility::texts = nullptr;

TEST_F(FontLegibility, TheScreensDrawTheTextsThatNeedReading) {
    std::set<int> sizes;
    bool comma = false, accent = false, ellipsis = false, minus_sign = false;
    for (const Shown& s : *texts) {
        sizes.insert(s.call.size);
        comma = comma || s.call.text.find(',') != std::string::npos;
        accent = accent || s.call.text.find("ã") != std::string::npos;
        ellipsis = ellipsis || (s.call.text.find("...") != std::string::npos && s.offsets.size() == 3);
        minus_sign = minus_sign || s.call.text.find("-1") != std::string::npos;
    }
    EXPECT_EQ(sizes, (std::set<int>{4, 5, 6}));
    EXPECT_TRUE(comma && accent && ellipsis && minus_sign);
}

TEST_F(FontLegibility, CommasHaveATailUnderTheBaselineAndDotsDoNot) {
    for (const Shown& t : *texts) {
        const std::string s = utf8_to_cp860(t.call.text);
        for (size_t k = 0; k < s.size(); ++k) {
            if (s[k] != ',') continue;
            SCOPED_TRACE(t.call.text + " at size " + std::to_string(t.call.size));
            const Pixels comma = own(t.call, s, k, ','), dot = own(t.call, s, k, '.');
            EXPECT_GT(rows(comma).hi, baseline);
            EXPECT_EQ(rows(dot).hi, baseline);
            EXPECT_NE(comma, dot);
        }
    }
}

// Glyph k of s, an accented letter, drawn in the style of c: its mark (the
// touching pixels of which some are not the plain letter's) stands a blank
// row above or under the rest.
void expect_mark_clear(const TextCall& c, const std::string& s, size_t k) {
    const Pixels glyph = own(c, s, k, s[k]);
    const Pixels plain = own(c, s, k, accented.at(s[k]));
    Pixels mark;
    for (const Pixels& part : pieces(glyph))
        if (!minus(part, plain).empty()) mark.insert(part.begin(), part.end());
    const Pixels letter = minus(glyph, mark);
    ASSERT_FALSE(mark.empty());
    ASSERT_FALSE(letter.empty()) << "the mark touches its letter";
    if (rows(mark).hi < rows(letter).lo)
        EXPECT_GE(rows(letter).lo - rows(mark).hi, 2) << "no blank row under the accent";
    else
        EXPECT_GE(rows(mark).lo - rows(letter).hi, 2) << "the mark is neither above nor under its letter";
}

TEST_F(FontLegibility, AccentsAndCedillasStandABlankRowClearOfTheirLetter) {
    for (const Shown& t : *texts) {
        const std::string s = utf8_to_cp860(t.call.text);
        for (size_t k = 0; k < s.size(); ++k) {
            if (!accented.count(s[k])) continue;
            SCOPED_TRACE(t.call.text + " at size " + std::to_string(t.call.size) + ", character " + std::to_string(k));
            expect_mark_clear(t.call, s, k);
        }
    }
}

// Texts to come may use any letter of the language, capitals included.
TEST_F(FontLegibility, EveryAccentedLetterKeepsItsMarkClearAtEverySize) {
    for (int size = 4; size <= 6; ++size)
        for (const auto& [letter, plain] : accented) {
            SCOPED_TRACE(cp860_to_utf8(std::string(1, letter)) + " at size " + std::to_string(size));
            TextCall c{};
            c.font = font_stroked;
            c.size = size;
            // after a tall letter, so that its ink is not taken for the mark's neighbour
            expect_mark_clear(c, std::string("l") + letter, 1);
        }
}

TEST_F(FontLegibility, DotsAreTwoPixelsWideAndStayApartInEveryCopy) {
    for (const Shown& t : *texts) {
        const std::string s = utf8_to_cp860(t.call.text);
        for (size_t k = 0; k < s.size(); ++k) {
            if (s[k] != '.') continue;
            SCOPED_TRACE(t.call.text + " at size " + std::to_string(t.call.size) + ", character " + std::to_string(k));
            const Span alone = columns(own(t.call, s, k, '.'));
            EXPECT_GE(alone.hi - alone.lo + 1, 2);
            if (k + 1 < s.size() && s[k + 1] == '.') {
                const Span here = columns(own(t.call, s, k, '.', t.offsets));
                const Span next = columns(own(t.call, s, k + 1, '.', t.offsets));
                EXPECT_GE(next.lo - here.hi, 2)
                    << "no blank column between the dots of " << t.offsets.size() << " copies";
            }
        }
    }
}

TEST_F(FontLegibility, AMinusIsNoWiderThanItsDigitAndClearOfIt) {
    for (const Shown& t : *texts) {
        const std::string s = utf8_to_cp860(t.call.text);
        for (size_t k = 0; k + 1 < s.size(); ++k) {
            if (s[k] != '-' || s[k + 1] < '0' || s[k + 1] > '9') continue;
            SCOPED_TRACE(t.call.text + " at size " + std::to_string(t.call.size));
            const Span sign = columns(own(t.call, s, k, '-'));
            const Span digit = columns(own(t.call, s, k + 1, s[k + 1]));
            const Span zero = columns(own(t.call, s, k + 1, '0'));  // a digit's full width
            EXPECT_LE(sign.hi - sign.lo, zero.hi - zero.lo);
            EXPECT_GE(digit.lo - sign.hi, 2) << "the minus touches the digit";
        }
    }
}

}  // namespace
