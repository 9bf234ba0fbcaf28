// Stand-in until the generated glyphs land: blank glyphs, no text drawn.
#include "platform/fonts.h"

namespace {
const uint8_t blank[16] = {};
}
const uint8_t* text_glyph(uint8_t) { return blank; }
const uint8_t* bitmap_glyph(uint8_t) { return blank; }
void draw_graphics_text(int, int, std::string_view) {}
int graphics_text_width(std::string_view s) { return static_cast<int>(s.size()) * 8; }
int graphics_text_height(std::string_view) { return 8; }
