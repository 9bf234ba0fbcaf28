#include "platform/render.h"

#include "platform/console.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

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
            for (int gy = 14; gy < 16; ++gy) {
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
