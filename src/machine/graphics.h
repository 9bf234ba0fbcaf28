// The 640x480 16-colour graphics facade: the drawing operations the
// visualization uses over the surface (surface.h), and two built-in fonts
// (font 0: 8x8 bitmap; font 2: small stroked font at sizes 4 to 6).
#pragma once
#include <cstdint>
#include <string_view>

#include "machine/colours.h"
#include "machine/surface.h"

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
