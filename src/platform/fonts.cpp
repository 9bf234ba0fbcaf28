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
// Accents, the cedilla and the square dots of "." and "," are placed in
// pixels rather than scaled (font_data.h): at 4 to 6 pixel rows of x-height
// a scaled gap rounds to nothing and a scaled dot to one pixel.
#include "platform/fonts.h"

#include <cstdint>

#include "font_data.h"
#include "platform/graphics.h"
#include "platform/raster.h"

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

// Columns a point covers right of its own: a square dot is two wide.
long square_width(int placing) { return placing == square_dot || placing == square_comma ? 1 : 0; }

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
StrokedSpan close_span(std::string_view s, const StrokeScale& sc, const InkRange& ink, long pen) {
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

StrokedSpan stroked_span(std::string_view s, const StrokeScale& sc) {
    if (s.empty()) return StrokedSpan{};
    InkRange ink;
    const long pen = for_each_inked_glyph(s, [&](uint8_t, const StrokedGlyph& g, long origin) {
        add_glyph_ink(
            g, [&](long u) { return sc.px(origin + u); }, ink);
    });
    return close_span(s, sc, ink, pen);
}

long stroked_cap_rows(const StrokeScale& sc) { return sc.py(font_baseline) - sc.py(font_cap_top) + 1; }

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

// Glyph cache of the stroked font. Its column scale is N / D pixels per
// font unit; a glyph whose origin lies at font x o, with o * N = q * D + r
// (0 <= r < D), covers the pixels it covers at origin r / N moved q
// columns along: the rounding only sees r. So the pixels of a glyph at a
// size, a direction and a phase r are traced once and kept as offsets in
// the surface. The table is fixed in size and set-associative: a glyph
// that finds its set full takes over the entry filled longest ago.
constexpr long scale_den = cap_units * width_den;
constexpr int cached_size_max = 8;   // larger glyphs are traced every time
constexpr int raster_capacity = 96;  // pixels; the largest glyph of size 8 has 80
constexpr int raster_set_bits = 7;
constexpr int raster_sets = 1 << raster_set_bits;
constexpr int raster_ways = 8;
static_assert(scale_den < (1 << 15) && cached_size_max < 16, "a glyph's key must fit 31 bits");

struct GlyphRaster {
    bool fits;    // its pixels are in offsets[]
    bool points;  // it has points, from ink_lo to ink_hi columns from q
    int16_t ink_lo, ink_hi;
    int16_t x_lo, y_lo, x_hi, y_hi;  // bounds of its pixels from q's pixel; none when x_lo > x_hi
    uint16_t count;
    int16_t offsets[raster_capacity];  // distinct pixels, dy * graphics_width + dx
};

uint32_t raster_keys[raster_sets * raster_ways];  // 0: unused
GlyphRaster raster_table[raster_sets * raster_ways];
uint8_t raster_next_way[raster_sets];

bool cacheable(int size) { return graphics.font == font_stroked && size >= 1 && size <= cached_size_max; }

// Collects a glyph's distinct pixels.
struct RasterCollect {
    GlyphRaster& r;
    void operator()(int x, int y) {
        if (x < -graphics_width / 4 || x > graphics_width / 4 || y < -40 || y > 40) {
            r.fits = false;
            return;
        }
        const int16_t off = static_cast<int16_t>(y * graphics_width + x);
        for (int i = 0; i < r.count; ++i)
            if (r.offsets[i] == off) return;
        if (r.count == raster_capacity) {
            r.fits = false;
            return;
        }
        r.offsets[r.count++] = off;
        if (x < r.x_lo) r.x_lo = static_cast<int16_t>(x);
        if (x > r.x_hi) r.x_hi = static_cast<int16_t>(x);
        if (y < r.y_lo) r.y_lo = static_cast<int16_t>(y);
        if (y > r.y_hi) r.y_hi = static_cast<int16_t>(y);
    }
};

uint32_t raster_key(uint8_t ch, long r) {
    return 0x80000000u | static_cast<uint32_t>(r) << 13 | static_cast<uint32_t>(graphics.size) << 9 |
           static_cast<uint32_t>(graphics.direction ? 1 : 0) << 8 | ch;
}

// The entry of glyph ch at the current size and direction, its origin at
// phase r.
int glyph_raster(uint8_t ch, const StrokeScale& sc, long r) {
    const uint32_t key = raster_key(ch, r);
    const uint32_t set = (key * 2654435761u) >> (32 - raster_set_bits);
    const int first = static_cast<int>(set) * raster_ways;
    for (int w = 0; w < raster_ways; ++w)
        if (raster_keys[first + w] == key) return first + w;

    const int way = raster_next_way[set];
    raster_next_way[set] = static_cast<uint8_t>((way + 1) % raster_ways);
    raster_keys[first + way] = key;
    GlyphRaster& e = raster_table[first + way];
    const StrokedGlyph& g = stroked_glyph(ch);
    const long num = sc.nominal * width_num;
    e.fits = true;
    e.x_lo = e.y_lo = INT16_MAX;
    e.x_hi = e.y_hi = INT16_MIN;
    e.count = 0;
    auto along = [&](long u) { return round_div(r + u * num, scale_den); };
    InkRange ink;
    add_glyph_ink(g, along, ink);
    e.points = ink.any;
    e.ink_lo = static_cast<int16_t>(ink.lo);
    e.ink_hi = static_cast<int16_t>(ink.hi);
    RasterCollect collect{e};
    trace_glyph(g, sc, Placement{graphics.direction, 0, 0}, along, collect);
    return first + way;
}

// Where the origin of a glyph at font x o lands: o * N = q * D + r.
struct Phase {
    long q, r;
};
Phase phase_of(long origin, const StrokeScale& sc) {
    const long n = origin * sc.nominal * width_num;
    long q = n / scale_den, r = n % scale_den;
    if (r < 0) {
        r += scale_den;
        --q;
    }
    return Phase{q, r};
}

// The layout of a short text: its span and its inked glyphs with their
// entries. Kept in a small table of recent texts (labels and values are
// redrawn at every instant); it holds while its entries keep their keys.
constexpr size_t layout_chars = 24;
constexpr int layout_slots = 64;

struct LaidGlyph {
    uint32_t key;
    uint16_t entry;
    uint8_t ch;
    int32_t q, origin;
};

struct TextLayout {
    uint8_t length;  // 0: unused
    uint8_t size, direction;
    char text[layout_chars];
    StrokedSpan span;
    uint8_t glyphs;
    LaidGlyph glyph[layout_chars];
};

TextLayout layouts[layout_slots];

// stroked_span over the cached glyphs; lays the glyphs out in *layout
// when given.
StrokedSpan cached_span(std::string_view s, const StrokeScale& sc, TextLayout* layout) {
    if (s.empty()) return StrokedSpan{};
    InkRange ink;
    const long pen = for_each_inked_glyph(s, [&](uint8_t c, const StrokedGlyph&, long origin) {
        const Phase ph = phase_of(origin, sc);
        const int entry = glyph_raster(c, sc, ph.r);
        const GlyphRaster& e = raster_table[entry];
        if (layout)
            layout->glyph[layout->glyphs++] = LaidGlyph{raster_keys[entry], static_cast<uint16_t>(entry), c,
                                                        static_cast<int32_t>(ph.q), static_cast<int32_t>(origin)};
        if (e.points) ink.add(ph.q + e.ink_lo, ph.q + e.ink_hi);
    });
    return close_span(s, sc, ink, pen);
}

bool layout_holds(const TextLayout& t) {
    for (int i = 0; i < t.glyphs; ++i)
        if (raster_keys[t.glyph[i].entry] != t.glyph[i].key) return false;
    return true;
}

// The layout of s in the current style; null when s is too long to keep
// or its own glyphs took each other's entries.
const TextLayout* text_layout(std::string_view s, const StrokeScale& sc) {
    if (s.empty() || s.size() > layout_chars) return nullptr;
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(graphics.size * 2 + (graphics.direction ? 1 : 0));
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    TextLayout& t = layouts[h % layout_slots];
    if (t.length == s.size() && t.size == graphics.size && t.direction == (graphics.direction ? 1 : 0) &&
        std::string_view(t.text, t.length) == s && layout_holds(t))
        return &t;
    t.length = 0;
    t.glyphs = 0;
    t.span = cached_span(s, sc, &t);
    if (!layout_holds(t)) return nullptr;
    t.size = static_cast<uint8_t>(graphics.size);
    t.direction = graphics.direction ? 1 : 0;
    for (size_t i = 0; i < s.size(); ++i) t.text[i] = s[i];
    t.length = static_cast<uint8_t>(s.size());
    return &t;
}

StrokedSpan text_span(std::string_view s, const StrokeScale& sc) {
    const TextLayout* t = text_layout(s, sc);
    return t ? t->span : cached_span(s, sc, nullptr);
}

// rasterise_traced, over the cached glyphs where it can: on_glyph(e, x, y)
// gets each cached glyph with q's pixel, and traces it through plot
// instead when it returns false.
template <class Plot, class OnGlyph>
void rasterise(int x, int y, std::string_view s, Plot& plot, OnGlyph on_glyph) {
    if (s.empty()) return;
    if (!cacheable(graphics.size)) {
        rasterise_traced(x, y, s, plot);
        return;
    }
    const StrokeScale sc(graphics.size);
    auto draw = [&](const StrokedSpan& span, const Placement& p, const StrokedGlyph& g, int entry, long q,
                    long origin) {
        const GlyphRaster& e = raster_table[entry];
        if (e.fits) {
            int bx, by;
            p.map(q - span.lo, 0, bx, by);
            if (on_glyph(e, bx, by)) return;
        }
        trace_glyph(
            g, sc, p, [&](long u) { return sc.px(origin + u) - span.lo; }, plot);
    };
    if (const TextLayout* t = text_layout(s, sc)) {
        const Placement p = place(x, y, t->span.hi - t->span.lo + 1, stroked_cap_rows(sc));
        for (int i = 0; i < t->glyphs; ++i) {
            const LaidGlyph& lg = t->glyph[i];
            draw(t->span, p, stroked_glyph(lg.ch), lg.entry, lg.q, lg.origin);
        }
        return;
    }
    const StrokedSpan span = cached_span(s, sc, nullptr);
    const Placement p = place(x, y, span.hi - span.lo + 1, stroked_cap_rows(sc));
    for_each_inked_glyph(s, [&](uint8_t c, const StrokedGlyph& g, long origin) {
        const Phase ph = phase_of(origin, sc);
        draw(span, p, g, glyph_raster(c, sc, ph.r), ph.q, origin);
    });
}

struct PixelPlot {
    int color;
    void operator()(int x, int y) const { plot_pixel(x, y, color); }
};

// Copies cached glyphs straight into the surface when all of a glyph lands
// on what plot_pixel may write; declines otherwise.
struct GlyphCopy {
    uint8_t colour;
    VisibleArea visible = visible_area();
    explicit GlyphCopy(int color) : colour(static_cast<uint8_t>(color & 0x0F)) {}
    bool operator()(const GlyphRaster& e, int bx, int by) const {
        if (e.count == 0) return true;
        if (!visible.holds(static_cast<long>(bx) + e.x_lo, static_cast<long>(by) + e.y_lo,
                           static_cast<long>(bx) + e.x_hi, static_cast<long>(by) + e.y_hi))
            return false;
        unsigned char* at = reinterpret_cast<unsigned char*>(&graphics.pixels) +
                            (static_cast<long>(by) + graphics.vp_y1) * graphics_width + bx + graphics.vp_x1;
        for (int i = 0; i < e.count; ++i) at[e.offsets[i]] = colour;
        return true;
    }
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
    bool operator()(const GlyphRaster& g, int bx, int by) {
        if (g.count == 0) return true;
        (*this)(bx + g.x_lo, by + g.y_lo);
        (*this)(bx + g.x_hi, by + g.y_hi);
        return true;
    }
};

}  // namespace

const uint8_t* text_glyph(uint8_t ch) { return font_text_glyphs[ch]; }
const uint8_t* bitmap_glyph(uint8_t ch) { return font_bitmap_glyphs[ch]; }

void draw_graphics_text(int x, int y, std::string_view cp860) {
    PixelPlot plot{graphics.color};
    rasterise(x, y, cp860, plot, GlyphCopy{graphics.color});
}

void draw_graphics_text_traced(int x, int y, std::string_view cp860) {
    PixelPlot plot{graphics.color};
    rasterise_traced(x, y, cp860, plot);
}

TextExtent graphics_text_extent(int x, int y, std::string_view cp860) {
    ExtentPlot plot;
    rasterise(x, y, cp860, plot, [&](const GlyphRaster& g, int bx, int by) { return plot(g, bx, by); });
    return plot.e;
}

int graphics_text_width(std::string_view cp860) {
    if (cp860.empty()) return 0;
    if (graphics.font == font_stroked) {
        const StrokeScale sc(graphics.size);
        const StrokedSpan span = cacheable(graphics.size) ? text_span(cp860, sc) : stroked_span(cp860, sc);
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
