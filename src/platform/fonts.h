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
int graphics_text_width(std::string_view cp860);
int graphics_text_height(std::string_view cp860);
