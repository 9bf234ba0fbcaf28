// The raised panel on which every area of the graphics screen stands, and
// drawing relative to a panel's corner; clearing an area of the screen.
#include "machine/graphics.h"
#include "viz/viz_internal.h"

// Both ends are included, so the face covers w + 1 by h + 1 pixels. The dark outline reaches two
// pixels further on the left and top and one on the right and bottom.
void draw_panel(int x, int y, int w, int h, Colour colour) {
    set_fill_style(solid_fill, colour);
    bar(x, y, x + w, y + h);
    set_color(White);
    line(x, y, x + w - 1, y);
    line(x, y, x, y + h - 1);
    set_line_style(solid_line, 0, 1);
    set_color(DarkGrey);
    rectangle(x - 1, y - 1, x + w + 1, y + h + 1);
    rectangle(x - 2, y - 2, x + w + 1, y + h + 1);
    set_line_style(solid_line, 0, 1);
    // Darkens the face's own last row and column; against the white top and left edges this makes
    // the panel look raised.
    line(x, y + h, x + w, y + h);
    line(x + w, y, x + w, y + h);
}

void draw_panel(const PanelArea& panel, Colour colour) { draw_panel(panel.x, panel.y, panel.w, panel.h, colour); }

void open_panel(const PanelArea& panel, Colour colour) {
    // The origin stays on this panel, so the _rel calls that follow need no corner of their own.
    set_origin(panel);
    draw_panel(panel, colour);
}

void set_origin(const PanelArea& panel) {
    run.origin_x = static_cast<int16_t>(panel.x);
    run.origin_y = static_cast<int16_t>(panel.y);
}

void text_rel(int dx, int dy, const char* utf8) { out_text_xy(run.origin_x + dx, run.origin_y + dy, utf8); }

void line_rel(int x1, int y1, int x2, int y2) {
    line(run.origin_x + x1, run.origin_y + y1, run.origin_x + x2, run.origin_y + y2);
}

void shadowed_text_rel(int dx, int dy, int shadow_dx, Colour shadow_colour, Colour colour, const char* utf8) {
    // The shadow goes first so that the text covers it. The text's colour stays current for the
    // caller.
    set_color(shadow_colour);
    text_rel(dx + shadow_dx, dy, utf8);
    set_color(colour);
    text_rel(dx, dy, utf8);
}

void clear_area(int x1, int y1, int x2, int y2, Colour colour, bool clip) {
    set_viewport(x1, y1, x2, y2, clip);
    set_bk_color(colour);
    clear_viewport();
    set_viewport(0, 0, get_max_x(), get_max_y(), clip);
}
