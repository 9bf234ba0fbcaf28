// Which parts of the graphics screen changed since a host last handed it
// over. A full-speed run changes a few small places a frame (the spring,
// values, labels, curve points), spread from top to bottom: bands of
// nearby changed rows are cut into runs of nearby changed chunks of
// columns, and only those are converted and handed over. Each host says
// how near is near, and how many areas it takes.
#pragma once
#include <cstdint>
#include <cstring>

#include "machine/graphics.h"

constexpr int change_chunk_px = 32;
constexpr int change_row_chunks = graphics_width / change_chunk_px;
static_assert(change_row_chunks <= 32, "a row's chunks fit a 32-bit mask");

struct ChangeJoins {
    int rows;       // a changed row after fewer unchanged rows than this joins the band
    int chunks;     // a changed chunk after at most this many unchanged ones joins the run
    int max_areas;  // the areas a host takes in one go
    int band_room;  // fewer areas left than this: the rest of the screen in one area
};

// The most runs one band can cut into when runs join across `chunks`.
constexpr int most_runs_per_band(int chunks) { return (change_row_chunks + chunks + 1) / (chunks + 2); }

// Which chunks of a row differ, as a bit mask; eight bytes at a time (the C
// library compares byte by byte).
inline uint32_t changed_chunks(const uint8_t* now_row, const uint8_t* was_row) {
    uint32_t mask = 0;
    for (int c = 0; c < change_row_chunks; ++c) {
        uint64_t diff = 0;
        for (int k = c * change_chunk_px; k < (c + 1) * change_chunk_px; k += 8) {
            uint64_t a, b;
            std::memcpy(&a, now_row + k, 8);
            std::memcpy(&b, was_row + k, 8);
            diff |= a ^ b;
        }
        if (diff) mask |= 1u << c;
    }
    return mask;
}

// Calls take(first_row, last_row, first_chunk, last_chunk) for each changed
// area of now against was (rows of graphics_width colour indexes), top to
// bottom; take copies it into was. Returns how many areas it took.
template <class Take>
int for_each_changed_area(const uint8_t (*now)[graphics_width], const uint8_t (*was)[graphics_width],
                          const ChangeJoins& j, Take take) {
    auto mask_of = [&](int y) { return changed_chunks(now[y], was[y]); };
    int areas = 0, y = 0;
    uint32_t mask = 0;
    while (y < graphics_height && !(mask = mask_of(y))) ++y;
    while (y < graphics_height) {
        // the band: y..end, with every chunk that changed in one of its rows
        uint32_t band = mask;
        int end = y, gap = 0;
        for (int k = y + 1; k < graphics_height && gap < j.rows; ++k) {
            if (const uint32_t m = mask_of(k)) {
                band |= m;
                end = k;
                gap = 0;
            } else {
                ++gap;
            }
        }
        if (j.max_areas - areas < j.band_room) {
            // perhaps no room for this band's runs: the rest of the screen
            // whole, from here to its last changed row
            int last = graphics_height - 1;
            while (last > end && !mask_of(last)) --last;
            take(y, last, 0, change_row_chunks - 1);
            return areas + 1;
        }
        for (int c = 0; c < change_row_chunks;) {
            if (!(band >> c & 1)) {
                ++c;
                continue;
            }
            int c_end = c;
            for (int d = c + 1; d < change_row_chunks && d <= c_end + j.chunks + 1; ++d)
                if (band >> d & 1) c_end = d;
            take(y, end, c, c_end);
            ++areas;
            c = c_end + 1;
        }
        y = end + 1;
        while (y < graphics_height && !(mask = mask_of(y))) ++y;
    }
    return areas;
}
