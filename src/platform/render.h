// Turns the console's cells and the graphics surface's colour indexes into
// pixels; shared by every host.
#pragma once
#include <cstdint>

constexpr int text_pixel_width = 640;   // 80 cells of 8 pixels
constexpr int text_pixel_height = 400;  // 25 cells of 16 pixels

// 0xFFRRGGBB of the 16 colours.
extern const uint32_t palette_argb[16];

// The text screen at 640x400; with cursor_visible, the cursor as an
// underline in the foreground colour of its cell.
void render_text_screen(uint32_t* out, bool cursor_visible);

// The graphics screen at 640x480.
void render_graphics_screen(uint32_t* out);
