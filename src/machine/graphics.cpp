/*
 * Draws lines, boxes and text as one-byte colour indexes into the shared graphics state, in
 * coordinates relative to the current viewport. Straight lines and bars end in fill_rect, slanted
 * lines in step_line, and text in the rasterisers of fonts.h once it is code page 860. The setters
 * only store values, masked or clamped, that later drawing calls read, so a style must be set
 * before the shape it is meant for. Failures of init_graphics and set_viewport are left in
 * graphics.result for graph_result to collect.
 */
#include "machine/graphics.h"

#include <algorithm>
#include <cstring>

#include "machine/fonts.h"
#include "machine/host.h"
#include "machine/raster.h"
#include "machine/text.h"

TextObserver text_observer = nullptr;

namespace {

// Sets n bytes; boxes are short rows, where word stores (the last one
// overlapping) beat a string instruction's start-up.
inline void fill_row(uint8_t* row, uint64_t pattern, size_t n) {
    // An 8-byte store would run past a shorter row. Every byte of the pattern is the same, so its
    // low byte serves here.
    if (n < 8) {
        for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(pattern);
        return;
    }
    // For n = 20 the loop stores at 0 and 8, and the last store covers 12 to 19; for n = 16 the
    // loop stops after 0 and the last store covers 8 to 15.
    for (size_t i = 0; i + 8 < n; i += 8) std::memcpy(row + i, &pattern, 8);
    std::memcpy(row + n - 8, &pattern, 8);
}

// Fills the viewport-relative rectangle [x1, x2] x [y1, y2] (x1 <= x2,
// y1 <= y2) with what plot_pixel would leave pixel by pixel, counting the
// pixels off the screen the same way, but row by row.
void fill_rect(long long x1, long long y1, long long x2, long long y2, int c) {
    {
        // Off the screen counts whether or not the viewport clips it first.
        const long long ox = graphics.vp_x1, oy = graphics.vp_y1;
        // With the viewport at 0, one row from x = 630 to 649 has area 20 and 10 pixels on the
        // screen, so 10 are counted as clipped.
        const long long area = (x2 - x1 + 1) * (y2 - y1 + 1);
        const long long sx1 = std::max(x1 + ox, 0LL), sx2 = std::min(x2 + ox, graphics_width - 1LL);
        const long long sy1 = std::max(y1 + oy, 0LL), sy2 = std::min(y2 + oy, graphics_height - 1LL);
        const long long on_screen = sx1 <= sx2 && sy1 <= sy2 ? (sx2 - sx1 + 1) * (sy2 - sy1 + 1) : 0;
        graphics.clipped_pixels += static_cast<long>(area - on_screen);
    }
    const VisibleArea v = visible_area();
    x1 = std::max(x1, static_cast<long long>(v.x1));
    y1 = std::max(y1, static_cast<long long>(v.y1));
    x2 = std::min(x2, static_cast<long long>(v.x2));
    y2 = std::min(y2, static_cast<long long>(v.y2));
    if (x1 <= x2 && y1 <= y2) {
        const long long sx1 = x1 + graphics.vp_x1, sx2 = x2 + graphics.vp_x1;
        const long long sy1 = y1 + graphics.vp_y1, sy2 = y2 + graphics.vp_y1;
        const size_t n = static_cast<size_t>(sx2 - sx1 + 1);
        // The multiplication copies the colour into all eight bytes: colour 5 gives
        // 0x0505050505050505.
        const uint64_t pattern = 0x0101010101010101ull * static_cast<uint8_t>(c & 0x0F);
        if (n == 1)  // a vertical line
            for (long long y = sy1; y <= sy2; ++y) graphics.pixels[y][sx1] = static_cast<uint8_t>(pattern);
        else
            for (long long y = sy1; y <= sy2; ++y) fill_row(&graphics.pixels[y][sx1], pattern, n);
    }
}

// One pixel of a thick line: the pen is three pixels across the line's
// major direction.
void plot_pen(int x, int y, bool x_major) {
    plot_pixel(x, y, graphics.color);
    // The two extra pixels lie across the major direction, because along it they would mostly fall
    // on the line itself.
    if (graphics.thickness >= 3) {
        if (x_major) {
            plot_pixel(x, y - 1, graphics.color);
            plot_pixel(x, y + 1, graphics.color);
        } else {
            plot_pixel(x - 1, y, graphics.color);
            plot_pixel(x + 1, y, graphics.color);
        }
    }
}

}  // namespace

void init_graphics() {
    if (!host_graphics_available()) {
        // On failure only the result changes: the mode, the pixels and the style stay as they
        // were.
        graphics.result = -1;
        return;
    }
    std::memset(graphics.pixels, 0, sizeof graphics.pixels);
    graphics.active = true;
    graphics.result = 0;
    graphics.color = 15;
    graphics.bk_color = 0;
    graphics.thickness = 1;
    graphics.fill_color = 15;
    graphics.h_justify = justify_left;
    graphics.v_justify = justify_bottom;
    graphics.font = font_bitmap;
    graphics.direction = 0;
    graphics.size = 1;
    graphics.cur_x = graphics.cur_y = 0;
    graphics.vp_x1 = graphics.vp_y1 = 0;
    graphics.vp_x2 = graphics_width - 1;
    graphics.vp_y2 = graphics_height - 1;
    graphics.clip = true;
    // Comes last, so that a host which looks at the surface finds it cleared and already active.
    host_mode_changed();
}

int graph_result() {
    // Reading takes the code away: a second call gives 0 until another failure is stored.
    int r = graphics.result;
    graphics.result = 0;
    return r;
}

void count_instant_shown() { host_count_instant(); }

void close_graphics() {
    // A second close does not report another mode change to the host.
    if (!graphics.active) return;
    graphics.active = false;
    host_mode_changed();
}

void set_viewport(int x1, int y1, int x2, int y2, bool clip) {
    // clear_viewport writes its rows without checks and relies on these bounds. A refused
    // rectangle leaves the old viewport and current point in place.
    if (x1 < 0 || y1 < 0 || x2 >= graphics_width || y2 >= graphics_height || x1 > x2 || y1 > y2) {
        graphics.result = -11;
        return;
    }
    graphics.vp_x1 = x1;
    graphics.vp_y1 = y1;
    graphics.vp_x2 = x2;
    graphics.vp_y2 = y2;
    graphics.clip = clip;
    // The current point is relative to the viewport, so it restarts at the new corner.
    graphics.cur_x = graphics.cur_y = 0;
}

void clear_viewport() {
    for (int y = graphics.vp_y1; y <= graphics.vp_y2; ++y)
        std::memset(&graphics.pixels[y][graphics.vp_x1], graphics.bk_color & 0x0F,
                    static_cast<size_t>(graphics.vp_x2 - graphics.vp_x1 + 1));
    graphics.cur_x = graphics.cur_y = 0;
}

int get_max_x() { return graphics_width - 1; }
int get_max_y() { return graphics_height - 1; }
void set_color(int c) { graphics.color = c & 0x0F; }
void set_bk_color(int c) { graphics.bk_color = c & 0x0F; }

// There are two pens, one and three pixels wide: a thickness of 2 becomes 1, and 5 becomes 3.
// Style and pattern are ignored, so lines come out solid.
void set_line_style(int, unsigned, int thickness) { graphics.thickness = thickness >= 3 ? 3 : 1; }

void set_fill_style(int, int c) { graphics.fill_color = c & 0x0F; }

void line(int x1, int y1, int x2, int y2) {
    const bool thick = graphics.thickness >= 3;
    const int c = graphics.color;
    // Straight lines are rectangles: one pen pixel per step, the thick
    // pen three across (a lone point counts as horizontal).
    if (y1 == y2) {
        // thick counts as 1 or 0 here: a thick line from (10, 5) to (2, 5) fills columns 2 to 10
        // of rows 4 to 6.
        fill_rect(std::min(x1, x2), y1 - thick, std::max(x1, x2), y1 + thick, c);
        return;
    }
    if (x1 == x2) {
        fill_rect(x1 - thick, std::min(y1, y2), x1 + thick, std::max(y1, y2), c);
        return;
    }
    // The thick pen reaches one pixel past the line. The box grows by that on both axes, so at
    // worst a line that would fit takes the checked path.
    const long t = thick ? 1 : 0;
    if (visible_area().holds(std::min(x1, x2) - t, std::min(y1, y2) - t, std::max(x1, x2) + t, std::max(y1, y2) + t)) {
        // wholly on the visible area: no pixel needs a check
        const int ox = graphics.vp_x1, oy = graphics.vp_y1;
        const uint8_t colour = static_cast<uint8_t>(c & 0x0F);
        if (thick)
            step_line(x1, y1, x2, y2, [=](int x, int y, bool x_major) {
                const int sx = x + ox, sy = y + oy;
                graphics.pixels[sy][sx] = colour;
                if (x_major)
                    graphics.pixels[sy - 1][sx] = graphics.pixels[sy + 1][sx] = colour;
                else
                    graphics.pixels[sy][sx - 1] = graphics.pixels[sy][sx + 1] = colour;
            });
        else
            step_line(x1, y1, x2, y2, [=](int x, int y, bool) { graphics.pixels[y + oy][x + ox] = colour; });
        return;
    }
    // Part of the box lies outside the visible area, so each pixel goes through plot_pixel.
    step_line(x1, y1, x2, y2, plot_pen);
}

void rectangle(int x1, int y1, int x2, int y2) {
    // Neighbouring sides share their corner pixels, which are drawn twice in the same colour. The
    // current point does not move.
    line(x1, y1, x2, y1);
    line(x2, y1, x2, y2);
    line(x2, y2, x1, y2);
    line(x1, y2, x1, y1);
}

void move_to(int x, int y) {
    graphics.cur_x = x;
    graphics.cur_y = y;
}

void line_to(int x, int y) {
    line(graphics.cur_x, graphics.cur_y, x, y);
    graphics.cur_x = x;
    graphics.cur_y = y;
}

int get_x() { return graphics.cur_x; }
int get_y() { return graphics.cur_y; }

void bar(int x1, int y1, int x2, int y2) {
    // fill_rect needs its corners in order; callers may give them either way round.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    fill_rect(x1, y1, x2, y2, graphics.fill_color);
}

void set_text_justify(int h, int v) {
    graphics.h_justify = std::clamp(h, 0, 2);
    graphics.v_justify = std::clamp(v, 0, 2);
}

void set_text_style(int font, int direction, int size) {
    // Unknown values fall back instead of failing: any font but font_stroked becomes the bitmap
    // one, and a size below 1 becomes 1.
    graphics.font = font == font_stroked ? font_stroked : font_bitmap;
    graphics.direction = direction ? 1 : 0;
    graphics.size = std::max(size, 1);
}

namespace {

// ASCII is its own code page 860 text (numbers, most labels): no copy.
bool is_ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

void out_text_xy(int x, int y, std::string_view utf8) {
    // The observer is told before anything is drawn, with the text still in UTF-8: x = 10 in a
    // viewport starting at 100 is reported as 110.
    if (text_observer) text_observer(x + graphics.vp_x1, y + graphics.vp_y1, utf8);
    // The running count covers every kind of drawing, so the text's own share is the difference
    // across this call.
    const long clipped_before = graphics.clipped_pixels;
    if (is_ascii(utf8)) {
        draw_graphics_text(x, y, utf8);
    } else {
        Cp860Text cp;
        // Kept apart until the conversion succeeds: the fallback converts the text from its start
        // and does its own counting, so adding a partial count would count characters twice.
        long unmapped = 0;
        if (to_cp860_text(utf8, cp, &unmapped)) {
            graphics.unmapped_chars += unmapped;
            draw_graphics_text(x, y, cp.view());
        } else {  // longer than any text of the program
            draw_graphics_text(x, y, utf8_to_cp860(utf8, &graphics.unmapped_chars));
        }
    }
    graphics.clipped_text_pixels += graphics.clipped_pixels - clipped_before;
}

int text_width(std::string_view utf8) {
    // Widths go by code page 860 characters, not UTF-8 bytes: "não" is four bytes but three
    // characters, 24 pixels in font 0 at size 1.
    if (is_ascii(utf8)) return graphics_text_width(utf8);
    Cp860Text cp;
    return to_cp860_text(utf8, cp) ? graphics_text_width(cp.view()) : graphics_text_width(utf8_to_cp860(utf8));
}
int text_height(std::string_view utf8) {
    if (is_ascii(utf8)) return graphics_text_height(utf8);
    Cp860Text cp;
    return to_cp860_text(utf8, cp) ? graphics_text_height(cp.view()) : graphics_text_height(utf8_to_cp860(utf8));
}
