// Glyph tables generated at build time by fonts/gen_fonts.py, indexed by
// code page 860 byte.
#pragma once
#include <cstdint>

// 8x16 text-screen glyphs and 8x8 glyphs of graphics font 0; bit 7 of a
// row is its leftmost pixel.
extern const uint8_t font_text_glyphs[256][16];
extern const uint8_t font_bitmap_glyphs[256][8];

// Stroked glyph: its advance runs from left to right; its strokes are
// points count points of font_stroke_points from first on, a pen-up pair
// between strokes. Coordinates are tenths of a font unit, y downward,
// relative to the glyph's centre; capitals stand from -120 to the baseline
// at 90 (cap height 210), the x-height is at -50.
struct StrokedGlyph {
    int16_t left, right;
    uint16_t first;
    uint16_t count;
    bool present;
};
constexpr int16_t font_pen_up = -32768;
// A pen-up point's y other than font_pen_up says how the points after it
// are placed (a plain pen-up between them changes nothing): mark_above, an accent whose bottom
// (y = 0) stands a blank pixel row above the ink before it; mark_below, a
// cedilla whose top (y = 0) stands a blank row under it; square_dot and
// square_comma, one point drawn as a dot of 2 x 2 pixels, its bottom left
// pixel at the point, the comma's with a tail of two pixels under it.
enum StrokePlacing : int16_t { mark_above = 1, mark_below = 2, square_dot = 3, square_comma = 4 };
constexpr int font_cap_top = -120;
constexpr int font_baseline = 90;
extern const StrokedGlyph font_stroked_glyphs[256];
extern const int16_t font_stroke_points[][2];
