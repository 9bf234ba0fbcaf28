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
#include "machine/fonts.h"

#include <cstdint>

#include "machine/font_cache.h"
#include "machine/font_trace.h"
#include "machine/raster.h"
#include "machine/surface.h"

using namespace font_trace;

namespace {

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
        const GlyphRaster& e = glyph_cache.table[entry];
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
