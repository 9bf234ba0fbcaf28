// Inside the platform: the tracer of the stroked and bitmap fonts, every
// pixel of a text from the glyph tables. The glyph caches (font_cache.h) and
// the drawing front (fonts.cpp) build on it; the pixel conventions are
// fonts.cpp's.
#pragma once
#include <cstdint>
#include <string_view>

#include "font_data.h"
#include "machine/raster.h"
#include "machine/surface.h"

namespace font_trace {

// a / b rounded to the nearest integer, halves upward; b > 0.
inline long round_div(long a, long b) {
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

inline long nominal_cap(int size) { return size <= 4 ? size + 2 : 2L * size - 2; }

struct StrokeScale {
    long nominal;
    explicit StrokeScale(int size) : nominal(nominal_cap(size)) {}
    long px(long u) const { return round_div(u * nominal * width_num, cap_units * width_den); }
    long py(long v) const { return round_div(v * (nominal - 1), cap_units); }
};

// Columns a point covers right of its own: a square dot is two wide.
inline long square_width(int placing) { return placing == square_dot || placing == square_comma ? 1 : 0; }

inline const StrokedGlyph& stroked_glyph(uint8_t ch) {
    const StrokedGlyph& g = font_stroked_glyphs[ch];
    return g.present ? g : font_stroked_glyphs[static_cast<uint8_t>(' ')];
}

inline bool has_ink(const StrokedGlyph& g) { return g.count > 0; }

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

inline Placement place(int x, int y, long w, long h) {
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

// The least and the greatest of the coordinates of ink met so far (the
// columns of a text's points, the rows of a letter), both 0 before any.
struct InkRange {
    long lo = 0, hi = 0;
    bool any = false;
    void add(long a, long b) {
        if (!any || a < lo) lo = a;
        if (!any || b > hi) hi = b;
        any = true;
    }
};

// Adds to ink the columns of g's points; along(u) is the column of the font
// x coordinate u.
template <class Along>
void add_glyph_ink(const StrokedGlyph& g, Along along, InkRange& ink) {
    int placing = font_pen_up;
    for (int k = 0; k < g.count; ++k) {
        const int16_t* pt = font_stroke_points[g.first + k];
        if (pt[0] == font_pen_up) {
            if (pt[1] != font_pen_up) placing = pt[1];  // a mark may have several strokes
            continue;
        }
        const long a = along(pt[0]);
        ink.add(a, a + square_width(placing));
    }
}

// The span of the non-empty text s from its ink and its whole advance pen:
// a blank at either end keeps its advance.
inline StrokedSpan close_span(std::string_view s, const StrokeScale& sc, const InkRange& ink, long pen) {
    const bool blank_first = !has_ink(stroked_glyph(static_cast<uint8_t>(s.front())));
    const bool blank_last = !has_ink(stroked_glyph(static_cast<uint8_t>(s.back())));
    StrokedSpan span;
    span.lo = blank_first || !ink.any ? sc.px(0) : ink.lo;
    span.hi = blank_last || !ink.any ? sc.px(pen) - 1 : ink.hi;
    return span;
}

// Calls f(c, g, origin) for each glyph of s with ink, origin being the
// font x of its own 0 along the text; returns the text's whole advance.
template <class F>
long for_each_inked_glyph(std::string_view s, F f) {
    long pen = 0;
    for (char ch : s) {
        const uint8_t c = static_cast<uint8_t>(ch);
        const StrokedGlyph& g = stroked_glyph(c);
        const long origin = pen - g.left;
        pen += g.right - g.left;
        if (has_ink(g)) f(c, g, origin);  // a blank only advances
    }
    return pen;
}

inline StrokedSpan stroked_span(std::string_view s, const StrokeScale& sc) {
    if (s.empty()) return StrokedSpan{};
    InkRange ink;
    const long pen = for_each_inked_glyph(s, [&](uint8_t, const StrokedGlyph& g, long origin) {
        add_glyph_ink(
            g, [&](long u) { return sc.px(origin + u); }, ink);
    });
    return close_span(s, sc, ink, pen);
}

inline long stroked_cap_rows(const StrokeScale& sc) { return sc.py(font_baseline) - sc.py(font_cap_top) + 1; }

// Calls plot(x, y) for every pixel of one stroked glyph; along(u) is the
// column in the text's box of the font x coordinate u.
template <class Along, class Plot>
void trace_glyph(const StrokedGlyph& g, const StrokeScale& sc, const Placement& p, Along along, Plot& plot) {
    const long base = sc.py(font_baseline);
    // the rows of the letter's own ink, which its marks keep clear of
    InkRange rows;
    for (int k = 0; k < g.count; ++k) {
        const int16_t* pt = font_stroke_points[g.first + k];
        if (pt[0] == font_pen_up) {
            if (pt[1] == mark_above || pt[1] == mark_below) break;
            continue;
        }
        const long b = sc.py(pt[1]) - base;
        rows.add(b, b);
    }
    const long top = rows.lo, bottom = rows.hi;
    int placing = font_pen_up;
    bool down = false;
    int px = 0, py = 0;
    for (int k = 0; k < g.count; ++k) {
        const int16_t* pt = font_stroke_points[g.first + k];
        if (pt[0] == font_pen_up) {
            if (pt[1] != font_pen_up) placing = pt[1];  // a mark may have several strokes
            down = false;
            continue;
        }
        const long a = along(pt[0]);
        const long b = placing == mark_above   ? top - 2 + sc.py(pt[1])
                       : placing == mark_below ? bottom + 2 + sc.py(pt[1])
                                               : sc.py(pt[1]) - base;
        int nx, ny;
        if (placing == square_dot || placing == square_comma) {
            static constexpr int square[4][2] = {{0, 0}, {1, 0}, {0, -1}, {1, -1}};
            static constexpr int tail[2][2] = {{1, 1}, {0, 2}};
            for (const auto& d : square) {
                p.map(a + d[0], b + d[1], nx, ny);
                plot(nx, ny);
            }
            if (placing == square_comma)
                for (const auto& d : tail) {
                    p.map(a + d[0], b + d[1], nx, ny);
                    plot(nx, ny);
                }
            continue;
        }
        p.map(a, b, nx, ny);
        // a stroke of one point is a dot
        bool alone = !down && (k + 1 == g.count || font_stroke_points[g.first + k + 1][0] == font_pen_up);
        if (down)
            step_line(px, py, nx, ny, [&](int x, int y, bool) { plot(x, y); });
        else if (alone)
            plot(nx, ny);
        px = nx;
        py = ny;
        down = true;
    }
}

// Calls plot(x, y) for every pixel the text covers in the current style,
// tracing every stroke.
template <class Plot>
void rasterise_traced(int x, int y, std::string_view s, Plot& plot) {
    if (s.empty()) return;
    if (graphics.font == font_stroked) {
        const StrokeScale sc(graphics.size);
        const StrokedSpan span = stroked_span(s, sc);
        const Placement p = place(x, y, span.hi - span.lo + 1, stroked_cap_rows(sc));
        for_each_inked_glyph(s, [&](uint8_t, const StrokedGlyph& g, long origin) {
            trace_glyph(
                g, sc, p, [&](long u) { return sc.px(origin + u) - span.lo; }, plot);
        });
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

}  // namespace font_trace
