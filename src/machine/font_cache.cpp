/*
 * Works out how a short stroked text is laid out and which pixels its glyphs cover, tracing only
 * what is not already in the shared glyph_cache. text_layout looks for a kept text and otherwise
 * builds it through cached_span, which asks glyph_raster for each inked glyph. Layouts refer to
 * raster entries by number and are not told when one is refilled, so layout_holds compares keys
 * before a layout is used.
 */
#include "machine/font_cache.h"

namespace font_trace {

GlyphCache glyph_cache;

namespace {

// Collects a glyph's distinct pixels.
struct RasterCollect {
    GlyphRaster& r;
    void operator()(int x, int y) {
        // Keeps x within a quarter row on either side, so that no two admitted pixels share an
        // offset: (-1, 1) has the offset of (graphics_width - 1, 0), which is refused.
        if (x < -graphics_width / 4 || x > graphics_width / 4 || y < -40 || y > 40) {
            r.fits = false;
            return;
        }
        const int16_t off = static_cast<int16_t>(y * graphics_width + x);
        // Comes before the capacity test, so a pixel met again in a full raster is no overflow.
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

// The phase is below 2^15 and fits bits 13 to 27, clear of the other fields; the top bit keeps a
// key from equalling 0, the unused mark. Character 65 at size 4, direction 0 and phase 0 gives
// 0x80000841.
uint32_t raster_key(uint8_t ch, long r) {
    return 0x80000000u | static_cast<uint32_t>(r) << 13 | static_cast<uint32_t>(graphics.size) << 9 |
           static_cast<uint32_t>(graphics.direction ? 1 : 0) << 8 | ch;
}

}  // namespace

int glyph_raster(uint8_t ch, const StrokeScale& sc, long r) {
    const uint32_t key = raster_key(ch, r);
    const uint32_t set = (key * 2654435761u) >> (32 - raster_set_bits);
    const int first = static_cast<int>(set) * raster_ways;
    for (int w = 0; w < raster_ways; ++w)
        if (glyph_cache.keys[first + w] == key) return first + w;

    const int way = glyph_cache.next_way[set];
    glyph_cache.next_way[set] = static_cast<uint8_t>((way + 1) % raster_ways);
    glyph_cache.keys[first + way] = key;
    GlyphRaster& e = glyph_cache.table[first + way];
    const StrokedGlyph& g = stroked_glyph(ch);
    const long num = sc.nominal * width_num;
    e.fits = true;
    // Inverted bounds let the first pixel set both ends, and stay inverted when there is none.
    e.x_lo = e.y_lo = INT16_MAX;
    e.x_hi = e.y_hi = INT16_MIN;
    e.count = 0;
    // Since origin * num = q * scale_den + r, this is the column sc.px(origin + u) less q.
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

StrokedSpan cached_span(std::string_view s, const StrokeScale& sc, TextLayout* layout) {
    if (s.empty()) return StrokedSpan{};
    InkRange ink;
    const long pen = for_each_inked_glyph(s, [&](uint8_t c, const StrokedGlyph&, long origin) {
        const Phase ph = phase_of(origin, sc);
        const int entry = glyph_raster(c, sc, ph.r);
        const GlyphRaster& e = glyph_cache.table[entry];
        if (layout)
            layout->glyph[layout->glyphs++] = LaidGlyph{glyph_cache.keys[entry], static_cast<uint16_t>(entry), c,
                                                        static_cast<int32_t>(ph.q), static_cast<int32_t>(origin)};
        if (e.points) ink.add(ph.q + e.ink_lo, ph.q + e.ink_hi);
    });
    return close_span(s, sc, ink, pen);
}

bool layout_holds(const TextLayout& t) {
    for (int i = 0; i < t.glyphs; ++i)
        if (glyph_cache.keys[t.glyph[i].entry] != t.glyph[i].key) return false;
    return true;
}

const TextLayout* text_layout(std::string_view s, const StrokeScale& sc) {
    if (s.empty() || s.size() > layout_chars) return nullptr;
    // Mixed eight characters at a time: a multiply per character would make
    // the hash cost more than the lookup it serves.
    uint64_t h = static_cast<uint64_t>(s.size()) << 16 | static_cast<uint64_t>(graphics.size) << 1 |
                 (graphics.direction ? 1 : 0);
    uint64_t word = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        word |= static_cast<uint64_t>(static_cast<uint8_t>(s[i])) << 8 * (i % 8);
        if (i % 8 == 7 || i + 1 == s.size()) {
            h = (h ^ word) * 0x9E3779B97F4A7C15ull;
            word = 0;
        }
    }
    // the top bits, which every character reaches
    TextLayout& t = glyph_cache.layouts[(h >> 32) * layout_slots >> 32];
    if (t.length == s.size() && t.size == graphics.size && t.direction == (graphics.direction ? 1 : 0) &&
        std::string_view(t.text, t.length) == s && layout_holds(t))
        return &t;
    // Marks the slot unused until the new layout is known to hold; glyphs must be 0 because
    // cached_span appends.
    t.length = 0;
    t.glyphs = 0;
    t.span = cached_span(s, sc, &t);
    // A later glyph may have taken an earlier one's entry, which would then draw the wrong pixels.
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

}  // namespace font_trace
