// The graphics surface: the 640x480 buffer of colour indexes and the state
// the drawing operations share (colours, viewport, text style, current
// point), with the one pixel writer. The facade (graphics.h), the line and
// text rasterisers (raster.h, fonts.h) and the hosts build on it.
#pragma once
#include <cstdint>

constexpr int graphics_width = 640;
constexpr int graphics_height = 480;

enum TextFont : int { font_bitmap = 0, font_stroked = 2 };
enum HJustify : int { justify_left = 0, justify_centre = 1, justify_right = 2 };
enum VJustify : int { justify_bottom = 0, justify_vcentre = 1 };
enum LineStyle : int { solid_line = 0 };
enum FillPattern : int { solid_fill = 1 };

struct GraphicsState {
    uint8_t pixels[graphics_height][graphics_width];
    bool active;  // the graphics screen is shown instead of the text screen
    int result;   // graph_result
    int color, bk_color, thickness, fill_color;
    int h_justify, v_justify;
    int font, direction, size;
    int cur_x, cur_y;  // current point, viewport-relative
    int vp_x1, vp_y1, vp_x2, vp_y2;
    bool clip;
    long clipped_pixels;       // pixels that fell outside the screen (never drawn)
    long clipped_text_pixels;  // of those, pixels of texts cut at the screen's edge
    long unmapped_chars;       // text characters without a code page 860 code
};

extern GraphicsState graphics;

inline GraphicsState graphics;

// Sets one pixel at viewport-relative coordinates, honouring the viewport's
// clip and the screen's edges; used by the line and font rasterisers.
inline void plot_pixel(int x, int y, int c) {
    const long sx = static_cast<long>(x) + graphics.vp_x1;
    const long sy = static_cast<long>(y) + graphics.vp_y1;
    if (sx < 0 || sy < 0 || sx >= graphics_width || sy >= graphics_height) {
        ++graphics.clipped_pixels;
        return;
    }
    if (graphics.clip) {
        if (x < 0 || y < 0 || x > graphics.vp_x2 - graphics.vp_x1 || y > graphics.vp_y2 - graphics.vp_y1) return;
    }
    graphics.pixels[sy][sx] = static_cast<uint8_t>(c & 0x0F);
}
