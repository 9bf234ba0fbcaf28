#include "platform/render.h"

#include <cstring>

#include "platform/console.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

namespace {
// The underline cursor of an 8x16 cell: its scan lines 13 and 14.
constexpr int cursor_first_line = 13, cursor_last_line = 14;

uint32_t text_scratch[text_pixel_width * text_pixel_height];
}  // namespace

const uint32_t palette_argb[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

void render_text_screen(uint32_t* out, bool cursor_visible) {
    for (int row = 0; row < console_rows; ++row) {
        for (int col = 0; col < console_cols; ++col) {
            const ConsoleCell cell = console.cells[row][col];
            const uint8_t* glyph = text_glyph(cell.ch);
            const uint32_t fg = palette_argb[cell.attr & 0x0F];
            const uint32_t bg = palette_argb[(cell.attr >> 4) & 0x07];
            uint32_t* base = out + (row * 16) * text_pixel_width + col * 8;
            for (int gy = 0; gy < 16; ++gy) {
                const unsigned bits = glyph[gy];
                uint32_t* p = base + gy * text_pixel_width;
                for (int gx = 0; gx < 8; ++gx) p[gx] = (bits & (0x80u >> gx)) ? fg : bg;
            }
        }
    }
    if (cursor_visible) {
        const int col = console.cursor_col - 1, row = console.cursor_row - 1;
        if (col >= 0 && col < console_cols && row >= 0 && row < console_rows) {
            const uint32_t fg = palette_argb[console.cells[row][col].attr & 0x0F];
            for (int gy = cursor_first_line; gy <= cursor_last_line; ++gy) {
                uint32_t* p = out + (row * 16 + gy) * text_pixel_width + col * 8;
                for (int gx = 0; gx < 8; ++gx) p[gx] = fg;
            }
        }
    }
}

void render_graphics_screen(uint32_t* out) {
    const uint8_t* src = &graphics.pixels[0][0];
    for (int i = 0; i < graphics_width * graphics_height; ++i) out[i] = palette_argb[src[i]];
}

void render_frame(uint32_t* out, bool cursor_visible) {
    if (graphics.active) {
        render_graphics_screen(out);
        return;
    }
    render_text_screen(text_scratch, cursor_visible);
    for (int y = 0; y < frame_height; ++y)
        std::memcpy(out + y * frame_width, text_scratch + text_row_of_frame_row(y) * text_pixel_width,
                    sizeof(uint32_t) * frame_width);
}
