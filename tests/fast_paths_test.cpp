// The fast drawing paths against the plain pixel-by-pixel definitions: the
// glyph and layout caches of the stroked font against tracing every
// stroke, bars and lines against plotting every pixel. Pixels and the
// count of pixels off the screen must be the same. And the quick 128-bit
// path of the decimal texts against their long arithmetic.
//
// What each reference is worth:
// - format_decimal_exact shares nothing with the quick path but the
//   layout of the digits (sign, comma, blanks): it catches the rounding,
//   the shifts and the limits of the 128-bit arithmetic;
// - the glyph cache is compared with draw_graphics_text_traced, the
//   program's own uncached path: it shares the font tables and the stroke
//   tracer, so a fault there shows in both and passes; only the cache and
//   the layout reuse are under test;
// - the extent is compared with the pixels the traced path leaves, counted
//   here: independent of how graphics_text_extent works it out;
// - bars are compared with plotted_bar, an independent definition (every
//   pixel of the rectangle);
// - lines and rectangles are compared with plotted_line, a copy of the
//   program's stepping rule (its Bresenham and its three-pixel pen): it
//   catches the spans, shortcuts and clipping of the fast path, not a fault
//   in the rule itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "machine/fonts.h"
#include "machine/graphics.h"
#include "textui/format.h"

namespace {

struct Viewport {
    int x1, y1, x2, y2;
    bool clip;
};

// Whole screen; an inner viewport clipping and not clipping; one at the
// screen's corner whose drawing mostly falls off the screen.
constexpr Viewport viewports[] = {
    {0, 0, graphics_width - 1, graphics_height - 1, true},
    {100, 50, 539, 429, true},
    {100, 50, 539, 429, false},
    {0, 0, 10, 10, false},
};

void reset_surface(const Viewport& v) {
    std::memset(graphics.pixels, 0, sizeof graphics.pixels);
    graphics.clipped_pixels = 0;
    set_viewport(v.x1, v.y1, v.x2, v.y2, v.clip);
}

struct Snapshot {
    std::vector<uint8_t> pixels;
    long clipped;
};

Snapshot snapshot() {
    const auto* p = &graphics.pixels[0][0];
    return {std::vector<uint8_t>(p, p + sizeof graphics.pixels), graphics.clipped_pixels};
}

// First differing pixel, for the failure message.
std::string first_difference(const Snapshot& a, const Snapshot& b) {
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i])
            return "pixel (" + std::to_string(i % graphics_width) + ", " + std::to_string(i / graphics_width) +
                   "): " + std::to_string(a.pixels[i]) + " vs " + std::to_string(b.pixels[i]);
    return a.clipped == b.clipped ? "none"
                                  : "clipped " + std::to_string(a.clipped) + " vs " + std::to_string(b.clipped);
}

uint32_t next_random(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Texts putting every glyph at several sub-pixel phases: the prefixes move
// its origin by different fractions of a pixel; blanks at either end
// change what justification places.
std::vector<std::string> glyph_texts() {
    static const char* const prefixes[] = {"", "1", "W", "i ", "-0,", "mm", " "};
    std::vector<std::string> texts;
    for (int ch = 0; ch < 256; ++ch)
        for (const char* p : prefixes) {
            std::string s = p;
            s += static_cast<char>(ch);
            if (ch % 3 == 0) s += "7 ";
            texts.push_back(s);
        }
    return texts;
}

TEST(FastPaths, StrokedGlyphCacheDrawsWhatTracingDraws) {
    const std::vector<std::string> texts = glyph_texts();
    // Drawn again and again between the others, which take their glyphs'
    // cache entries over meanwhile.
    const char* const recurring[] = {"    -0,12345", "1,00", "Wi -0,", "m/s"};
    struct Style {
        int size, direction;
    };
    std::vector<Style> styles;
    for (int size = 1; size <= 9; ++size)  // 9: beyond the cached sizes
        for (int direction = 0; direction <= 1; ++direction) styles.push_back({size, direction});
    for (const Viewport& v : viewports) {
        Snapshot drawn[2];
        for (int traced = 0; traced <= 1; ++traced) {
            reset_surface(v);
            uint32_t rnd = 12345;
            int n = 0;
            for (size_t i = 0; i < texts.size(); ++i)
                for (const Style& st : styles)
                    // twice in a row: the second drawing reuses the layout
                    for (int again = 0; again < 2; ++again, ++n) {
                        const std::string s = n % 10 == 9 ? recurring[n / 10 % 4] : texts[i];
                        set_text_style(font_stroked, st.direction, st.size);
                        set_text_justify(n % 3, n / 3 % 3);
                        set_color(1 + n % 15);
                        // off the edges now and then, to clip part of a text
                        const int x = static_cast<int>(next_random(rnd) % (graphics_width + 40)) - 20 - v.x1;
                        const int y = static_cast<int>(next_random(rnd) % (graphics_height + 40)) - 20 - v.y1;
                        if (traced)
                            draw_graphics_text_traced(x, y, s);
                        else
                            draw_graphics_text(x, y, s);
                    }
            drawn[traced] = snapshot();
        }
        EXPECT_TRUE(drawn[0].pixels == drawn[1].pixels && drawn[0].clipped == drawn[1].clipped)
            << "viewport " << v.x1 << "," << v.y1 << (v.clip ? " clipped" : "") << ": "
            << first_difference(drawn[0], drawn[1]);
    }
}

TEST(FastPaths, StrokedExtentIsWhatTracingCovers) {
    const Viewport whole = viewports[0];
    const char* const prefixes[] = {"", "W", "-0,"};
    for (int size = 1; size <= 9; ++size)
        for (int direction = 0; direction <= 1; ++direction)
            for (int ch = 1; ch < 256; ++ch)
                for (const char* p : prefixes) {
                    const std::string s = std::string(p) + static_cast<char>(ch);
                    reset_surface(whole);
                    set_text_style(font_stroked, direction, size);
                    set_text_justify(justify_centre, justify_vcentre);
                    set_color(15);
                    draw_graphics_text_traced(320, 240, s);
                    TextExtent want{0, 0, -1, -1, true};
                    for (int y = 140; y < 340; ++y)
                        for (int x = 160; x < 480; ++x) {
                            if (!graphics.pixels[y][x]) continue;
                            if (want.empty) want = TextExtent{x, y, x, y, false};
                            want.x1 = std::min(want.x1, x);
                            want.x2 = std::max(want.x2, x);
                            want.y1 = std::min(want.y1, y);
                            want.y2 = std::max(want.y2, y);
                        }
                    const TextExtent got = graphics_text_extent(320, 240, s);
                    ASSERT_EQ(got.empty, want.empty) << "glyph " << ch << " size " << size;
                    if (want.empty) continue;
                    ASSERT_TRUE(got.x1 == want.x1 && got.y1 == want.y1 && got.x2 == want.x2 && got.y2 == want.y2)
                        << "glyph " << ch << " after \"" << p << "\" size " << size << " direction " << direction
                        << ": " << got.x1 << "," << got.y1 << "-" << got.x2 << "," << got.y2 << " vs " << want.x1 << ","
                        << want.y1 << "-" << want.x2 << "," << want.y2;
                }
}

// The definitions the fast paths must keep: a bar plots each pixel of its
// rectangle (independent); a line steps with Bresenham, the thick pen three
// pixels across its major direction (the same rule as graphics.cpp's, kept
// in step with it by hand).
void plotted_bar(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) plot_pixel(x, y, graphics.fill_color);
}

void plotted_line(int x1, int y1, int x2, int y2) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    const bool x_major = dx >= dy;
    int err = dx - dy;
    for (;;) {
        plot_pixel(x1, y1, graphics.color);
        if (graphics.thickness >= 3) {
            plot_pixel(x1 + (x_major ? 0 : -1), y1 + (x_major ? -1 : 0), graphics.color);
            plot_pixel(x1 + (x_major ? 0 : 1), y1 + (x_major ? 1 : 0), graphics.color);
        }
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x1 += sx;
        }
        if (e2 < dx) {
            err += dx;
            y1 += sy;
        }
    }
}

struct Shape {
    int x1, y1, x2, y2;
};

TEST(FastPaths, BarsAndLinesPlotWhatPixelByPixelPlots) {
    std::vector<Shape> shapes = {
        {10, 10, 60, 30},
        {60, 30, 10, 10},
        {-5, -5, 5, 5},
        {630, 470, 700, 500},
        {-100, -100, -50, -50},
        {0, 0, 0, 0},
        {639, 479, 639, 479},
        {-3, 240, 700, 240},
        {320, -10, 320, 490},
        {5, 0, 5, 479},
        {0, 5, 639, 5},
        {-2000, -1500, 2000, 1500},
        {1, 1, 638, 478},
        {1, 478, 638, 1},
        {0, 100, 50, 130},
        {339, 0, 340, 479},
        {500, 20, 40, 21},
        {700, 10, -60, 400},
        {438, 378, 440, 380},
        {439, 379, 441, 381},
        // one pixel, or the thick pen, beyond an edge of the inner viewport
        // or of the screen
        {430, 300, 440, 310},
        {430, 300, 439, 310},
        {300, 370, 310, 380},
        {300, 370, 320, 379},
        {-1, 5, 10, 20},
        {0, 5, 10, 20},
        {5, -1, 20, 10},
        {5, 0, 20, 10},
        {630, 300, 640, 310},
        {630, 300, 639, 310},
        {300, 470, 310, 480},
        {300, 470, 320, 479},
    };
    uint32_t rnd = 777;
    for (int i = 0; i < 300; ++i) {
        const int span = i % 3 == 0 ? 900 : 80;
        const int x = static_cast<int>(next_random(rnd) % 800) - 80, y = static_cast<int>(next_random(rnd) % 640) - 80;
        shapes.push_back({x, y, x + static_cast<int>(next_random(rnd) % (2 * span)) - span,
                          y + static_cast<int>(next_random(rnd) % (2 * span)) - span});
    }
    for (const Viewport& v : viewports)
        for (int thickness : {1, 3})
            for (int kind = 0; kind < 3; ++kind) {
                Snapshot drawn[2];
                for (int plotted = 0; plotted <= 1; ++plotted) {
                    reset_surface(v);
                    set_line_style(solid_line, 0, thickness);
                    for (size_t i = 0; i < shapes.size(); ++i) {
                        const Shape& s = shapes[i];
                        set_color(static_cast<int>(1 + i % 15));
                        set_fill_style(solid_fill, static_cast<int>(1 + (i + 7) % 15));
                        if (kind == 0)
                            (plotted ? plotted_bar : bar)(s.x1, s.y1, s.x2, s.y2);
                        else if (kind == 1)
                            (plotted ? plotted_line : line)(s.x1, s.y1, s.x2, s.y2);
                        else if (plotted) {
                            plotted_line(s.x1, s.y1, s.x2, s.y1);
                            plotted_line(s.x2, s.y1, s.x2, s.y2);
                            plotted_line(s.x2, s.y2, s.x1, s.y2);
                            plotted_line(s.x1, s.y2, s.x1, s.y1);
                        } else {
                            rectangle(s.x1, s.y1, s.x2, s.y2);
                        }
                    }
                    drawn[plotted] = snapshot();
                }
                EXPECT_TRUE(drawn[0].pixels == drawn[1].pixels && drawn[0].clipped == drawn[1].clipped)
                    << (kind == 0   ? "bar"
                        : kind == 1 ? "line"
                                    : "rectangle")
                    << " thickness " << thickness << " viewport " << v.x1 << "," << v.y1 << (v.clip ? " clipped" : "")
                    << ": " << first_difference(drawn[0], drawn[1]);
            }
}

// ---------------------------------------------------------------------------
// Decimal texts

void expect_exact_text(long double value, unsigned width, unsigned decimals) {
    const DecimalText quick = format_decimal(value, width, decimals);
    const DecimalText exact = format_decimal_exact(value, width, decimals);
    ASSERT_EQ(quick.view(), exact.view()) << std::hexfloat << value << " width " << width << " decimals " << decimals;
}

// Each value, its neighbours one unit in the last place away and its
// negative.
void expect_exact_around(long double value, unsigned width, unsigned decimals) {
    const long double inf = std::numeric_limits<long double>::infinity();
    for (const long double v : {value, std::nextafter(value, -inf), std::nextafter(value, inf)}) {
        expect_exact_text(v, width, decimals);
        expect_exact_text(-v, width, decimals);
    }
}

TEST(FastPaths, QuickDecimalTextsAreTheExactOnes) {
    // Exact halves at d decimals are odd multiples of 2^-(d+1); their
    // neighbours fall just below and above the half.
    for (unsigned d = 0; d <= 21; ++d)
        for (const long double odd : {1.0L, 3.0L, 5.0L, 199.0L, 0x1.fffffffffffffffep63L})
            expect_exact_around(std::ldexp(odd, -static_cast<int>(d) - 1), 12, d);
    // Decimal halves the binary value misses, as the program meets them.
    for (unsigned d = 0; d <= 6; ++d)
        for (const long double v : {0.000015L, 1.005L, 0.015L, 2.675L, 89.4427L, 99999.99999L, 1e-5L, 0.5L})
            expect_exact_around(v, 12, d);

    // Powers of two and full significands on either side of where the
    // significand times 10^d, shifted, stops fitting in 128 bits: tiny
    // values shifted out by 128 bits and more, large ones near 2^128 / 10^d.
    const long double significands[] = {1.0L, 0x1.fffffffffffffffep0L, 0x1.8000000000000001p0L, 0x1.3p0L};
    for (const unsigned d : {0u, 1u, 2u, 5u, 12u, 18u, 19u, 20u})
        for (int e = -150; e <= 130; ++e)
            for (const long double s : significands) expect_exact_around(std::ldexp(s, e), 0, d);

    // Zero of either sign, subnormals and the extremes of the range.
    const long double specials[] = {0.0L,
                                    -0.0L,
                                    std::numeric_limits<long double>::denorm_min(),
                                    std::numeric_limits<long double>::min(),
                                    std::nextafter(std::numeric_limits<long double>::min(), 0.0L),
                                    std::numeric_limits<long double>::max(),
                                    std::numeric_limits<long double>::infinity(),
                                    std::numeric_limits<long double>::quiet_NaN()};
    for (const long double v : specials)
        for (const unsigned d : {0u, 5u, 19u, 20u, 255u, 300u}) expect_exact_text(v, 12, d);

    // Widths: none, narrower than the text, padded, to the capacity and
    // beyond it.
    for (const unsigned width : {0u, 3u, 12u, 40u, 254u, 255u, 256u, 1000u})
        for (const long double v : {-1.5L, 123456.789L, 0x1.fffffffffffffffep63L, 1e30L})
            for (const unsigned d : {0u, 5u, 19u}) expect_exact_text(v, width, d);

    // Random values from a fixed seed: any 64-bit significand, mostly with
    // the exponents near 1 that the quick path takes, some over the whole
    // range; the decimals and the width at random too.
    std::mt19937_64 random(20240523);
    for (int i = 0; i < 300000; ++i) {
        const uint64_t bits = random();
        const uint64_t shape = random();
        const int e = i % 64 == 0 ? static_cast<int>(shape % (LDBL_MAX_EXP - LDBL_MIN_EXP + LDBL_MANT_DIG)) +
                                        LDBL_MIN_EXP - LDBL_MANT_DIG
                                  : static_cast<int>(shape % 301) - 150;
        long double v = std::ldexp(static_cast<long double>(bits), e - 64);
        if (shape >> 63) v = -v;
        expect_exact_text(v, static_cast<unsigned>(shape >> 16 & 15), static_cast<unsigned>(shape >> 24 & 31) % 23);
    }
}

}  // namespace
