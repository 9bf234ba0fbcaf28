// Inside the platform: the caches of the stroked font. The pixels of each
// glyph at a size, direction and phase are traced once, and the layouts of
// recent short texts are kept, so that labels and values redrawn at every
// instant are not traced again.
#pragma once
#include <cstdint>
#include <string_view>

#include "machine/font_trace.h"

namespace font_trace {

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

// Both caches, in one record.
struct GlyphCache {
    uint32_t keys[raster_sets * raster_ways];  // 0: unused
    GlyphRaster table[raster_sets * raster_ways];
    uint8_t next_way[raster_sets];
    TextLayout layouts[layout_slots];
};
extern GlyphCache glyph_cache;

inline bool cacheable(int size) { return graphics.font == font_stroked && size >= 1 && size <= cached_size_max; }

// Where the origin of a glyph at font x o lands: o * N = q * D + r.
struct Phase {
    long q, r;
};
inline Phase phase_of(long origin, const StrokeScale& sc) {
    const long n = origin * sc.nominal * width_num;
    long q = n / scale_den, r = n % scale_den;
    if (r < 0) {
        r += scale_den;
        --q;
    }
    return Phase{q, r};
}

// The entry of glyph ch at the current size and direction, its origin at
// phase r.
int glyph_raster(uint8_t ch, const StrokeScale& sc, long r);
// stroked_span over the cached glyphs; lays the glyphs out in *layout
// when given.
StrokedSpan cached_span(std::string_view s, const StrokeScale& sc, TextLayout* layout);
// The layout of s in the current style; null when s is too long to keep
// or its own glyphs took each other's entries.
const TextLayout* text_layout(std::string_view s, const StrokeScale& sc);
StrokedSpan text_span(std::string_view s, const StrokeScale& sc);

}  // namespace font_trace
