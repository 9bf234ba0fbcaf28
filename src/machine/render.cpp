#include "machine/render.h"

#include <algorithm>
#include <cstring>

#include "machine/console.h"
#include "machine/fonts.h"
#include "machine/surface.h"

namespace {
// The underline cursor of an 8x16 cell: its scan lines 13 and 14.
constexpr int cursor_first_line = 13, cursor_last_line = 14;
}  // namespace

const uint32_t palette_argb[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

namespace {

// Per glyph byte, the mask of each of its 8 pixels: all ones where the bit
// is set, so a pixel is bg ^ ((fg ^ bg) & mask) without a branch.
struct GlyphMasks {
    uint32_t m[256][8];
    constexpr GlyphMasks() : m{} {
        for (int b = 0; b < 256; ++b)
            for (int x = 0; x < 8; ++x) m[b][x] = (b & (0x80 >> x)) ? 0xFFFFFFFFu : 0u;
    }
};
constexpr GlyphMasks glyph_masks;

// What one text row needs for each of its scan lines.
struct TextRow {
    const uint8_t* glyph[console_cols];
    uint32_t fg[console_cols], diff[console_cols];
};

void prepare_row(TextRow& r, int row) {
    for (int col = 0; col < console_cols; ++col) {
        const ConsoleCell cell = console.cells[row][col];
        r.glyph[col] = text_glyph(cell.ch);
        r.fg[col] = palette_argb[cell.attr & 0x0F];
        r.diff[col] = r.fg[col] ^ palette_argb[(cell.attr >> 4) & 0x07];
    }
}

// Scan line gy (0-15) of a text row; the cursor's underline when it is on
// this row and line.
void render_scanline(uint32_t* p, const TextRow& r, int row, int gy, bool cursor_visible) {
    for (int col = 0; col < console_cols; ++col, p += 8) {
        const uint32_t bg = r.fg[col] ^ r.diff[col], diff = r.diff[col];
        const uint32_t* m = glyph_masks.m[r.glyph[col][gy]];
        for (int x = 0; x < 8; ++x) p[x] = bg ^ (diff & m[x]);
    }
    if (cursor_visible && row == console.cursor_row - 1 && gy >= cursor_first_line && gy <= cursor_last_line) {
        const int col = console.cursor_col - 1;
        // p has moved past the row's last cell: step back over the cells
        // from the cursor's to the end to reach the cursor's first pixel.
        if (col >= 0 && col < console_cols)
            for (int x = 0; x < 8; ++x) p[x - (console_cols - col) * 8] = r.fg[col];
    }
}

TextRow text_row;

}  // namespace

void render_text_screen(uint32_t* out, bool cursor_visible) {
    for (int row = 0; row < console_rows; ++row) {
        prepare_row(text_row, row);
        for (int gy = 0; gy < 16; ++gy)
            render_scanline(out + (row * 16 + gy) * text_pixel_width, text_row, row, gy, cursor_visible);
    }
}

void render_text_indexes(uint8_t* out) {
    for (int row = 0; row < console_rows; ++row)
        for (int col = 0; col < console_cols; ++col) {
            const ConsoleCell cell = console.cells[row][col];
            const uint8_t* glyph = text_glyph(cell.ch);
            const uint8_t fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 0x07;
            for (int gy = 0; gy < 16; ++gy) {
                uint8_t* p = out + (row * 16 + gy) * text_pixel_width + col * 8;
                for (int x = 0; x < 8; ++x) p[x] = glyph[gy] & (0x80 >> x) ? fg : bg;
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
    render_frame_text_rows(out, cursor_visible, 0, console_rows - 1);
}

void render_frame_text_rows(uint32_t* out, bool cursor_visible, int first_row, int last_row) {
    // straight into the 4:3 frame: a text line shown on two frame rows is
    // rendered once and copied
    int prepared = -1, previous = -1;
    for (int y = 0; y < frame_height; ++y) {
        uint32_t* dst = out + y * frame_width;
        const int ty = text_row_of_frame_row(y);
        const int row = ty / 16;
        if (row < first_row) continue;
        if (row > last_row) break;
        if (ty == previous) {
            std::memcpy(dst, dst - frame_width, sizeof(uint32_t) * frame_width);
            continue;
        }
        if (row != prepared) {
            prepare_row(text_row, row);
            prepared = row;
        }
        render_scanline(dst, text_row, row, ty % 16, cursor_visible);
        previous = ty;
    }
}

void layout_frame(FrameLayout& l, int win_w, int win_h) {
    win_w = std::clamp(win_w, 1, max_window_side);
    win_h = std::clamp(win_h, 1, max_window_side);
    if (static_cast<long>(win_w) * frame_height <= static_cast<long>(win_h) * frame_width) {
        l.w = win_w;
        l.h = std::max(1, win_w * frame_height / frame_width);
    } else {
        l.h = win_h;
        l.w = std::max(1, win_h * frame_width / frame_height);
    }
    l.x0 = (win_w - l.w) / 2;
    l.y0 = (win_h - l.h) / 2;
    for (int i = 0; i < l.w; ++i) l.src_col[i] = static_cast<int16_t>((2L * i + 1) * frame_width / (2L * l.w));
    for (int j = 0; j < l.h; ++j) l.src_row[j] = static_cast<int16_t>((2L * j + 1) * frame_height / (2L * l.h));
}

namespace {

// Window rows j0..j1-1 show logical rows first..last; each gets pixel(x, y)
// of its logical row for the logical columns col_first..col_last, a row
// equal to the one above is copied.
template <typename Pixel>
void scale_rows_of(const FrameLayout& l, int first, int last, int col_first, int col_last, uint32_t* window, int pitch,
                   WindowArea* area, Pixel pixel) {
    int j0 = 0;
    while (j0 < l.h && l.src_row[j0] < first) ++j0;
    int j1 = j0;
    while (j1 < l.h && l.src_row[j1] <= last) ++j1;
    int i0 = 0;
    while (i0 < l.w && l.src_col[i0] < col_first) ++i0;
    int i1 = i0;
    while (i1 < l.w && l.src_col[i1] <= col_last) ++i1;
    auto* base = reinterpret_cast<uint8_t*>(window);
    for (int j = j0; j < j1; ++j) {
        uint32_t* dst = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(l.y0 + j) * pitch) + l.x0;
        if (j > j0 && l.src_row[j] == l.src_row[j - 1]) {
            std::memcpy(dst + i0, reinterpret_cast<uint8_t*>(dst + i0) - pitch, sizeof(uint32_t) * (i1 - i0));
            continue;
        }
        const int y = l.src_row[j];
        if (l.w == 2 * frame_width) {  // the default window
            for (int i = col_first; i <= col_last; ++i) dst[2 * i] = dst[2 * i + 1] = pixel(i, y);
        } else if (l.w == frame_width) {
            for (int i = col_first; i <= col_last; ++i) dst[i] = pixel(i, y);
        } else {
            for (int i = i0; i < i1; ++i) dst[i] = pixel(l.src_col[i], y);
        }
    }
    area->x = l.x0 + i0;
    area->y = l.y0 + j0;
    area->w = i1 - i0;
    area->h = j1 - j0;
}

}  // namespace

void scale_frame_rows(const FrameLayout& l, const uint32_t* frame, int first, int last, uint32_t* window, int pitch,
                      int* row0, int* rows) {
    WindowArea a;
    scale_rows_of(l, first, last, 0, frame_width - 1, window, pitch, &a,
                  [frame](int x, int y) { return frame[y * frame_width + x]; });
    *row0 = a.y;
    *rows = a.h;
}

void scale_graphics_rows(const FrameLayout& l, int first, int last, uint32_t* window, int pitch, int* row0, int* rows) {
    WindowArea a;
    scale_graphics_area(l, first, last, 0, frame_width - 1, window, pitch, &a);
    *row0 = a.y;
    *rows = a.h;
}

void scale_graphics_area(const FrameLayout& l, int first, int last, int col_first, int col_last, uint32_t* window,
                         int pitch, WindowArea* area) {
    scale_rows_of(l, first, last, col_first, col_last, window, pitch, area,
                  [](int x, int y) { return palette_argb[graphics.pixels[y][x] & 0x0F]; });
}
