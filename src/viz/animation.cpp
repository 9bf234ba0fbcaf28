// The "Sistema Corpo-Mola" panel: wall, floor, zig-zag spring and the body
// sliding with the computed displacement.
#include <cmath>
#include <cstring>

#include "machine/graphics.h"
#include "params/params.h"
#include "viz/viz_internal.h"

namespace {

// Nearest integer, halves to the even neighbour.
int round_even(long double v) { return whole_int(nearest(v)); }

}  // namespace

// Draws the parts that stay still while the body moves. The labels stand at x 96, 168 and 240, the
// 72 pixels each side of the centre that draw_spring_and_body uses as its full swing, so both must
// change together.
void draw_animation_panel() {
    open_panel(animation_panel, LightGrey);

    set_text_justify(justify_centre, justify_vcentre);
    set_text_style(font_stroked, 0, 6);
    shadowed_text_rel(152, 10, 1, LightBlue, Blue, "Sistema Corpo-Mola");

    set_color(DarkGrey);
    for (int y = 35; y <= 85; y += 5) line_rel(20, y + 10, 30, y);
    for (int x = 30; x <= 305; x += 5) line_rel(x, 85, x - 10, 95);

    set_line_style(solid_line, 0, 3);
    line_rel(30, 35, 30, 85);
    line_rel(30, 85, 309, 85);
    set_line_style(solid_line, 0, 1);

    set_text_style(font_stroked, 0, 4);
    set_color(Blue);
    text_rel(240, 102, "X=+Xm");
    text_rel(168, 102, "X=0");
    text_rel(96, 102, "X=-Xm");

    // Clears a patch of the floor's hatching, which reaches x 305, so that the friction caption
    // can be read over it.
    set_fill_style(solid_fill, LightGrey);
    bar(run.origin_x + 252, run.origin_y + 87, run.origin_x + 314, run.origin_y + 95);

    set_text_style(font_stroked, 0, 4);
    set_text_justify(justify_right, justify_vcentre);
    std::strcpy(run.text_buf, params.friction == 0 ? "Sem Atrito" : "Com Atrito");
    set_color(Red);
    text_rel(312, 90, run.text_buf);

    set_line_style(solid_line, 0, 1);
}

void draw_spring_and_body() {
    set_origin(animation_panel);
    const int ox = run.origin_x, oy = run.origin_y;
    const int x0 = 40, yc = 68;
    int xb = 168;
    // The displacement is scaled so that one amplitude is 72 pixels, giving 96 to 240 while the
    // position stays within it. The absolute value keeps the direction right for a negative
    // amplitude; with zero there is no division and the body stays at 168.
    if (params.amplitude != 0) xb += round_even(72 * run.motion.position / std::fabs(params.amplitude));

    // A body at rest is not redrawn after the first instant: the picture
    // already shows it there.
    if (nearest(10000 * run.motion.position) == 0 && run.motion.time != params.start_time) return;

    // The coils have the space from x0 to 23 pixels before the body's centre. At xb 168 that is
    // 105, so p is 10 (10.5 goes to even) and q is -10, the rounding surplus that the return
    // strokes below share out.
    const int coil_length = (xb - 23) - x0;
    const int p = round_even(coil_length / 10.0L);
    const int q = 10 * p - coil_length - 5;

    // Starts at x 32 and ends at y 83, so the wall line at x 30 and the floor line at y 85 survive
    // the erasing.
    clear_area(ox + x0 - 8, oy + yc - 15, ox + x0 + 250, oy + yc + 15, LightGrey, true);

    set_fill_style(solid_fill, DarkGrey);
    set_line_style(solid_line, 0, 1);
    set_color(DarkGrey);
    bar(ox + xb - 15, oy + yc - 15, ox + xb + 15, oy + yc + 15);

    line(ox + x0 - 10, oy + yc, ox + x0, oy + yc);
    move_to(ox + x0, oy + yc);
    const int half_p = round_even(p / 2.0L);
    line_to(get_x() + half_p, get_y() - 8);
    const int back = round_even(q / 4.5L);
    for (int i = 0; i < 4; ++i) {
        line_to(get_x() + p, get_y() + 16);
        line_to(get_x() + p - back, get_y() - 16);
    }
    // In screen coordinates; the origin cancels out of the difference.
    const long double r = (ox + xb - 13) - (get_x() + p + p / 2.0L + 5);
    // Splits what is left between the last two slanted strokes. At xb 168 the loop ends at x 133
    // and r is 2, so the strokes reach 144, 150 and 155, just inside the body's left edge at 153.
    const int half_r = round_even(r / 2);
    line_to(get_x() + p + half_r, get_y() + 16);
    line_to(get_x() + half_p + half_r, get_y() - 8);
    line_to(get_x() + 5, get_y());

    // The position ticks begin at y 81, inside the erased area, so they are drawn again each time.
    set_color(DarkGrey);
    set_line_style(solid_line, 0, 1);
    line_rel(240, 85, 240, 81);
    line_rel(168, 85, 168, 81);
    line_rel(96, 85, 96, 81);
}
