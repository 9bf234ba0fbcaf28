// Text rasterisers of the graphics surface over the glyph tables that
// fonts/gen_fonts.py generates at build time.
//
// Pixel conventions, the same for both fonts. A text occupies a box of W
// columns along its direction and H rows across it:
// - font 0: W = 8 * size per character, H = 8 * size (the glyph cells);
// - font 2: H is the cap height (capitals and digits stand on the baseline
//   row and reach the top row; accents and descenders go beyond it); W runs
//   from the first character's leftmost ink to the last one's rightmost ink,
//   so that justified texts end exactly at their point, except that a blank
//   at either end counts with its whole advance (indented lines keep their
//   indent).
// Justification places that box as it appears on the screen: h 0 puts its
// left column at x, 2 its right column at x, 1 its left column at
// x - width / 2; v 0 puts its bottom row at y, 1 its top row at
// y - (height - 1) / 2, 2 its top row at y. A centred box is therefore
// centred on its point exactly when its extent is odd; when even, it is
// half a pixel left of it, or half a pixel below it (small labels under an
// axis keep clear of it), whatever the size. Direction 1 turns the text a
// quarter turn counter-clockwise (it reads upward, its first character at
// the bottom); justification still refers to the turned box on the screen.
#include "platform/fonts.h"

#include "font_data.h"
#include "platform/graphics.h"

namespace {

// a / b rounded to the nearest integer, halves upward; b > 0.
long round_div(long a, long b) {
    long n = 2 * a + b, d = 2 * b;
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// Stroked font scale. A size has a nominal cap height n (4: 6, 5: 8,
// 6: 10 pixels); glyphs are drawn 1.21 n / 21 pixels per font unit wide
// and n - 1 pixels high from the baseline to the capitals' top (6, 8 and
// 10 rows). The width makes the help window's key line put its bars under
// the arrows drawn at fixed places; the height keeps the labels under the
// graphs' axes clear of the long ticks.
constexpr long cap_units = font_baseline - font_cap_top;
constexpr long width_num = 121, width_den = 100;

long nominal_cap(int size) { return size <= 4 ? size + 2 : 2L * size - 2; }

struct StrokeScale {
    long nominal;
    explicit StrokeScale(int size) : nominal(nominal_cap(size)) {}
    long px(long u) const { return round_div(u * nominal * width_num, cap_units * width_den); }
    long py(long v) const { return round_div(v * (nominal - 1), cap_units); }
};

const StrokedGlyph& stroked_glyph(uint8_t ch) {
    const StrokedGlyph& g = font_stroked_glyphs[ch];
    return g.present ? g : font_stroked_glyphs[static_cast<uint8_t>(' ')];
}

bool has_ink(const StrokedGlyph& g) { return g.count > 0; }

// Where the text's box lands on the screen: (a, b) in the box, a along the
// text from its first column, b across it with 0 on the bottom row and
// -(H - 1) on the top row, maps to the screen pixel (x, y).
struct Placement {
    int direction;
    long x0, y0;  // screen pixel of a = 0, b = 0
    void map(long a, long b, int& x, int& y) const {
        if (direction == 0) {
            x = static_cast<int>(x0 + a);
            y = static_cast<int>(y0 + b);
        } else {
            x = static_cast<int>(x0 + b);
            y = static_cast<int>(y0 - a);
        }
    }
};

Placement place(int x, int y, long w, long h) {
    const int hj = graphics.h_justify, vj = graphics.v_justify;
    Placement p{graphics.direction, 0, 0};
    // extent of the box on the screen, horizontally and vertically
    long sw = p.direction == 0 ? w : h;
    long sh = p.direction == 0 ? h : w;
    long left = hj == justify_left ? x : hj == justify_centre ? x - sw / 2 : x - sw + 1;
    long top = vj == justify_bottom ? y - sh + 1 : vj == justify_vcentre ? y - (sh - 1) / 2 : y;
    if (p.direction == 0) {
        p.x0 = left;
        p.y0 = top + sh - 1;
    } else {
        p.x0 = left + sw - 1;
        p.y0 = top + sh - 1;
    }
    return p;
}

// The stroked layout: the along-extent of the text in pixels, [lo, hi].
struct StrokedSpan {
    long lo = 0, hi = -1;
};

StrokedSpan stroked_span(std::string_view s, const StrokeScale& sc) {
    StrokedSpan span;
    if (s.empty()) return span;
    long pen = 0;
    long ink_lo = 0, ink_hi = 0;
    bool any = false;
    for (char c : s) {
        const StrokedGlyph& g = stroked_glyph(static_cast<uint8_t>(c));
        long origin = pen - g.left;
        for (int k = 0; k < g.count; ++k) {
            const int16_t* pt = font_stroke_points[g.first + k];
            if (pt[0] == font_pen_up) continue;
            long u = sc.px(origin + pt[0]);
            if (!any || u < ink_lo) ink_lo = u;
            if (!any || u > ink_hi) ink_hi = u;
            any = true;
        }
        pen += g.right - g.left;
    }
    const bool blank_first = !has_ink(stroked_glyph(static_cast<uint8_t>(s.front())));
    const bool blank_last = !has_ink(stroked_glyph(static_cast<uint8_t>(s.back())));
    span.lo = blank_first || !any ? sc.px(0) : ink_lo;
    span.hi = blank_last || !any ? sc.px(pen) - 1 : ink_hi;
    return span;
}

long stroked_cap_rows(const StrokeScale& sc) { return sc.py(font_baseline) - sc.py(font_cap_top) + 1; }

template <class Plot>
void trace_line(int x1, int y1, int x2, int y2, Plot& plot) {
    int dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx - dy;
    for (;;) {
        plot(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x1 += sx;
        }
        if (e2 < dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// Calls plot(x, y) for every pixel the text covers in the current style.
template <class Plot>
void rasterise(int x, int y, std::string_view s, Plot& plot) {
    if (s.empty()) return;
    if (graphics.font == font_stroked) {
        const StrokeScale sc(graphics.size);
        const StrokedSpan span = stroked_span(s, sc);
        const Placement p = place(x, y, span.hi - span.lo + 1, stroked_cap_rows(sc));
        const long base = sc.py(font_baseline);
        long pen = 0;
        for (char c : s) {
            const StrokedGlyph& g = stroked_glyph(static_cast<uint8_t>(c));
            long origin = pen - g.left;
            bool down = false;
            int px = 0, py = 0;
            for (int k = 0; k < g.count; ++k) {
                const int16_t* pt = font_stroke_points[g.first + k];
                if (pt[0] == font_pen_up) {
                    down = false;
                    continue;
                }
                int nx, ny;
                p.map(sc.px(origin + pt[0]) - span.lo, sc.py(pt[1]) - base, nx, ny);
                // a stroke of one point is a dot
                bool alone = !down && (k + 1 == g.count || font_stroke_points[g.first + k + 1][0] == font_pen_up);
                if (down)
                    trace_line(px, py, nx, ny, plot);
                else if (alone)
                    plot(nx, ny);
                px = nx;
                py = ny;
                down = true;
            }
            pen += g.right - g.left;
        }
        return;
    }
    const long n = graphics.size;
    const long cell = 8 * n;
    const Placement p = place(x, y, cell * static_cast<long>(s.size()), cell);
    for (size_t k = 0; k < s.size(); ++k) {
        const uint8_t* rows = font_bitmap_glyphs[static_cast<uint8_t>(s[k])];
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                if (!(rows[j] & (0x80 >> i))) continue;
                for (long dj = 0; dj < n; ++dj)
                    for (long di = 0; di < n; ++di) {
                        int sx, sy;
                        p.map(static_cast<long>(k) * cell + i * n + di, j * n + dj - (cell - 1), sx, sy);
                        plot(sx, sy);
                    }
            }
    }
}

struct PixelPlot {
    int color;
    void operator()(int x, int y) const { plot_pixel(x, y, color); }
};

struct ExtentPlot {
    TextExtent e{0, 0, -1, -1, true};
    void operator()(int x, int y) {
        if (e.empty) {
            e = TextExtent{x, y, x, y, false};
            return;
        }
        if (x < e.x1) e.x1 = x;
        if (x > e.x2) e.x2 = x;
        if (y < e.y1) e.y1 = y;
        if (y > e.y2) e.y2 = y;
    }
};

}  // namespace

const uint8_t* text_glyph(uint8_t ch) { return font_text_glyphs[ch]; }
const uint8_t* bitmap_glyph(uint8_t ch) { return font_bitmap_glyphs[ch]; }

void draw_graphics_text(int x, int y, std::string_view cp860) {
    PixelPlot plot{graphics.color};
    rasterise(x, y, cp860, plot);
}

TextExtent graphics_text_extent(int x, int y, std::string_view cp860) {
    ExtentPlot plot;
    rasterise(x, y, cp860, plot);
    return plot.e;
}

int graphics_text_width(std::string_view cp860) {
    if (cp860.empty()) return 0;
    if (graphics.font == font_stroked) {
        const StrokedSpan span = stroked_span(cp860, StrokeScale(graphics.size));
        return static_cast<int>(span.hi - span.lo + 1);
    }
    return static_cast<int>(8L * graphics.size * static_cast<long>(cp860.size()));
}

int graphics_text_height(std::string_view cp860) {
    if (cp860.empty()) return 0;
    if (graphics.font == font_stroked) {
        const TextExtent e = graphics_text_extent(0, 0, cp860);
        if (e.empty) return 0;
        return graphics.direction == 0 ? e.y2 - e.y1 + 1 : e.x2 - e.x1 + 1;
    }
    return 8 * graphics.size;
}
