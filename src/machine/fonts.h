// The embedded fonts: glyph data generated at build time from Debian's font
// packages, and the text rasterisers of the graphics surface.
#pragma once
#include <cstdint>
#include <string_view>

// 8x16 glyph of a code page 860 byte for the text screen: 16 rows, bit 7 is
// the leftmost pixel.
const uint8_t* text_glyph(uint8_t ch);

// 8x8 glyph of font 0.
const uint8_t* bitmap_glyph(uint8_t ch);

// Draws code page 860 text with the graphics surface's current style and
// justification, its reference point at viewport-relative (x, y).
void draw_graphics_text(int x, int y, std::string_view cp860);
// The same without the glyph cache of the stroked font, every stroke traced
// afresh: what the cached drawing must equal pixel for pixel.
void draw_graphics_text_traced(int x, int y, std::string_view cp860);

// Extent along the text's direction: font 0, 8 * size per character; font 2,
// from the leftmost to the rightmost pixel the text covers, a blank at
// either end counting with its whole advance. This is the extent that
// justification places.
int graphics_text_width(std::string_view cp860);
// Extent across the text's direction: font 0, 8 * size; font 2, the rows the
// text really covers (accents and descenders included), 0 without ink.
int graphics_text_height(std::string_view cp860);

// The pixels draw_graphics_text(x, y, cp860) would cover in the current
// style, both corners included; empty when it would cover none.
struct TextExtent {
    int x1, y1, x2, y2;
    bool empty;
};
TextExtent graphics_text_extent(int x, int y, std::string_view cp860);
