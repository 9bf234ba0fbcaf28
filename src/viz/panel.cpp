// The raised panel on which every area of the graphics screen stands.
#include "platform/graphics.h"
#include "viz/viz_internal.h"

void draw_panel(int x, int y, int w, int h, int colour) {
    set_fill_style(solid_fill, colour);
    bar(x, y, x + w, y + h);
    set_color(15);
    line(x, y, x + w - 1, y);
    line(x, y, x, y + h - 1);
    set_line_style(solid_line, 0, 1);
    set_color(8);
    rectangle(x - 1, y - 1, x + w + 1, y + h + 1);
    rectangle(x - 2, y - 2, x + w + 1, y + h + 1);
    set_line_style(solid_line, 0, 1);
    line(x, y + h, x + w, y + h);
    line(x + w, y, x + w, y + h);
}
