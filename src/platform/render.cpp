/*
 * Draws the text cells or the graphics colour indexes as 32-bit pixels and fits the finished frame
 * into a window. render_frame picks the source by graphics.active; text passes through
 * text_scratch, whose rows are then repeated to fill the taller frame. layout_frame must fill a
 * FrameLayout before scale_frame_rows reads it, and again when the window changes size.
 */
#include "platform/render.h"

#include <algorithm>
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
            // Attribute bit 7 does not reach the colour: 0x9F gives background 1 and foreground
            // 15.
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
        // The console counts the cursor from 1; a position outside the screen draws nothing.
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

void layout_frame(FrameLayout& l, int win_w, int win_h) {
    win_w = std::clamp(win_w, 1, max_window_side);
    win_h = std::clamp(win_h, 1, max_window_side);
    // Cross-multiplying compares the proportions without rounding. For a 640x480 frame in a
    // 1000x600 window, 480000 exceeds 384000, so the height rules: the picture is 800x600 with x0
    // at 100.
    if (static_cast<long>(win_w) * frame_height <= static_cast<long>(win_h) * frame_width) {
        l.w = win_w;
        l.h = std::max(1, win_w * frame_height / frame_width);
    } else {
        l.h = win_h;
        l.w = std::max(1, win_h * frame_width / frame_height);
    }
    l.x0 = (win_w - l.w) / 2;
    l.y0 = (win_h - l.h) / 2;
    // Samples at pixel centres, which keeps the index below frame_width. At twice the width,
    // columns 0 and 1 read source 0, and column 2 reads source 1.
    for (int i = 0; i < l.w; ++i) l.src_col[i] = static_cast<int16_t>((2L * i + 1) * frame_width / (2L * l.w));
    for (int j = 0; j < l.h; ++j) l.src_row[j] = static_cast<int16_t>((2L * j + 1) * frame_height / (2L * l.h));
}

void scale_frame_rows(const FrameLayout& l, const uint32_t* frame, int first, int last, uint32_t* window,
                      int pitch, int* row0, int* rows) {
    // src_row never decreases, so the frame rows first to last, both included, map to one run of
    // window rows, j0 up to but not including j1.
    int j0 = 0;
    while (j0 < l.h && l.src_row[j0] < first) ++j0;
    int j1 = j0;
    while (j1 < l.h && l.src_row[j1] <= last) ++j1;
    auto* base = reinterpret_cast<uint8_t*>(window);
    for (int j = j0; j < j1; ++j) {
        // pitch counts bytes, so the row is found in bytes before x0 is added in pixels.
        uint32_t* dst = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(l.y0 + j) * pitch) + l.x0;
        // An enlarged picture repeats source rows; a repeat is copied from the window row just
        // written.
        if (j > j0 && l.src_row[j] == l.src_row[j - 1]) {
            std::memcpy(dst, reinterpret_cast<uint8_t*>(dst) - pitch, sizeof(uint32_t) * l.w);
            continue;
        }
        const uint32_t* src = frame + l.src_row[j] * frame_width;
        for (int i = 0; i < l.w; ++i) dst[i] = src[l.src_col[i]];
    }
    *row0 = l.y0 + j0;
    *rows = j1 - j0;
}
