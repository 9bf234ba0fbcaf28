// What the line and text rasterisers of the graphics surface share: the
// area a pixel may land on, and the stepping of a straight stroke.
#pragma once
#include <algorithm>
#include <cstdlib>

#include "machine/surface.h"

// The screen rectangle, viewport-relative, that plot_pixel writes: the
// screen, cut to the viewport when clipping. Fast paths that write the
// surface directly check against it once per shape instead of once per
// pixel.
struct VisibleArea {
    long x1, y1, x2, y2;
    // whether all of [xa, xb] x [ya, yb] lies on it
    bool holds(long xa, long ya, long xb, long yb) const { return xa >= x1 && xb <= x2 && ya >= y1 && yb <= y2; }
};

inline VisibleArea visible_area() {
    const long ox = graphics.vp_x1, oy = graphics.vp_y1;
    VisibleArea v{-ox, -oy, graphics_width - 1 - ox, graphics_height - 1 - oy};
    if (graphics.clip) {
        v.x1 = std::max(v.x1, 0L);
        v.y1 = std::max(v.y1, 0L);
        v.x2 = std::min(v.x2, graphics.vp_x2 - ox);
        v.y2 = std::min(v.y2, graphics.vp_y2 - oy);
    }
    return v;
}

// Bresenham from (x1, y1) to (x2, y2), both ends included: pen(x, y,
// x_major) for each pixel, x_major telling a line more wide than tall (a
// thick pen spreads across that direction).
template <class Pen>
void step_line(int x1, int y1, int x2, int y2, Pen&& pen) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    const bool x_major = dx >= dy;
    int err = dx - dy;
    for (;;) {
        pen(x1, y1, x_major);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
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
