// The 640x480 16-colour graphics surface: a buffer of colour indexes, the
// drawing operations the visualization uses and two built-in fonts
// (font 0: 8x8 bitmap; font 2: small stroked font at sizes 4 to 6).
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/colours.h"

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

// Observer of every out_text_xy call (screen coordinates); null when unused.
using TextObserver = void (*)(int x, int y, std::string_view utf8);
extern TextObserver text_observer;

void init_graphics();
int graph_result();
void close_graphics();
// One instant of the visualization was drawn (counted for the desktop's and
// the page's frame-rate figures).
void count_instant_shown();
void set_viewport(int x1, int y1, int x2, int y2, bool clip);
void clear_viewport();
int get_max_x();
int get_max_y();
void set_color(int c);
void set_bk_color(int c);
void set_line_style(int style, unsigned pattern, int thickness);
void set_fill_style(int pattern, int c);
void line(int x1, int y1, int x2, int y2);
void rectangle(int x1, int y1, int x2, int y2);
void move_to(int x, int y);
void line_to(int x, int y);
int get_x();
int get_y();
void bar(int x1, int y1, int x2, int y2);
void set_text_justify(int h, int v);
void set_text_style(int font, int direction, int size);
void out_text_xy(int x, int y, std::string_view utf8);

// Extent in pixels of a text in the current style, along and across its
// direction.
int text_width(std::string_view utf8);
int text_height(std::string_view utf8);

// Sets one pixel at viewport-relative coordinates, honouring the viewport's
// clip and the screen's edges; used by the line and font rasterisers.
void plot_pixel(int x, int y, int c);
