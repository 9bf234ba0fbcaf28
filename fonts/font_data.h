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
constexpr int font_cap_top = -120;
constexpr int font_baseline = 90;
extern const StrokedGlyph font_stroked_glyphs[256];
extern const int16_t font_stroke_points[][2];
