/*
 * Draws the control panel in its two states, the prompt before a run and then the strip with the
 * keys, the display mode and the speed. The strip draws the speed itself but leaves the mode word
 * to a separate call of draw_mode_indicator. Both indicators erase their old content first, so
 * they can be called again alone after a change, and both pass the value they show to the screen
 * model.
 */
#include <cmath>
#include <cstdio>

#include "access/screen_model.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "params/params.h"
#include "textui/screen.h"
#include "viz/viz_internal.h"

void draw_start_prompt() {
    open_panel(control_panel, Red);
    set_text_justify(justify_centre, justify_vcentre);
    set_text_style(font_stroked, 0, 4);
    const char* prompt = "Pressione qualquer tecla para iniciar...";
    // Three copies, each a pixel further right, give the letters a raised edge; the yellow one
    // must come last to stay on top.
    set_color(DarkGrey);
    text_rel(150, 23, prompt);
    set_color(LightGrey);
    text_rel(151, 23, prompt);
    set_color(Yellow);
    text_rel(152, 23, prompt);
}

void draw_control_strip() {
    open_panel(control_panel, LightGrey);
    set_color(White);
    line_rel(1, 24, 145, 24);
    line_rel(145, 1, 145, 57);

    set_text_justify(justify_left, justify_vcentre);
    set_text_style(font_stroked, 0, 4);
    shadowed_text_rel(6, 39, -1, DarkGrey, Blue, "F1 - Ajuda");
    shadowed_text_rel(83, 39, -1, DarkGrey, Blue, "ESC - Sair");

    set_fill_style(solid_fill, Blue);
    set_text_justify(justify_centre, justify_vcentre);
    shadowed_text_rel(227, 10, 1, LightBlue, Blue, "Velocidade de Exibição");

    // the speed track, a sunken blue groove
    bar(run.origin_x + 174, run.origin_y + 25, run.origin_x + 283, run.origin_y + 35);
    // The white outline goes first, then dark grey covers its top and left sides, which makes the
    // groove look sunken.
    set_color(White);
    rectangle(run.origin_x + 174, run.origin_y + 25, run.origin_x + 283, run.origin_y + 35);
    set_color(DarkGrey);
    line_rel(174, 25, 283, 25);
    line_rel(174, 25, 174, 35);

    set_color(Red);
    text_rel(290, 28, "+");
    text_rel(167, 28, "-");

    draw_speed_indicator();

    // draw_speed_indicator leaves a bitmap font and centred, bottom-aligned text, so the settings
    // are made again before this title.
    set_origin(control_panel);
    set_text_justify(justify_left, justify_vcentre);
    set_text_style(font_stroked, 0, 4);
    shadowed_text_rel(7, 10, -1, LightBlue, Blue, "Modo de Exibição");
}

void draw_mode_indicator() {
    set_origin(control_panel);
    set_fill_style(solid_fill, LightGrey);
    // Erases the previous word, since "AUTO" would not cover all of "MANUAL".
    bar(run.origin_x + 105, run.origin_y + 5, run.origin_x + 140, run.origin_y + 15);
    set_text_style(font_stroked, 0, 4);
    set_text_justify(justify_centre, justify_vcentre);
    const char* mode = params.display_mode == Manual ? "MANUAL" : "AUTO";
    model_set_mode(mode);
    shadowed_text_rel(123, 10, -1, DarkGrey, Yellow, mode);
}

// The percentage shown for the current pause, 0 to 100.
static int shown_speed() { return static_cast<int>(std::trunc(display_speed(params))); }

// More than drawing: when the speed truncates to 0 this also changes params.frame_delay_ms, so the
// pause of the run follows what is shown.
void draw_speed_indicator() {
    set_origin(control_panel);
    const int cx = run.origin_x, cy = run.origin_y;
    set_fill_style(solid_fill, LightGrey);
    bar(cx + 200, cy + 38, cx + 250, cy + 48);

    // Only the inside of the groove, x 175 to 282, is cleared; its border at 174 and 283 stays.
    clear_area(cx + 175, cy + 26, cx + 282, cy + 34, LightGrey, true);

    int p = shown_speed();
    if (p == 0) {
        // A pause typed as 0,5 % would show 0 %: the slowest whole speed instead.
        params.frame_delay_ms = slowest_delay_ms;
        p = shown_speed();
    }

    model_set_speed(p);
    std::snprintf(run.text_buf, sizeof run.text_buf, "%d%%", p);
    set_text_justify(justify_centre, justify_bottom);
    set_text_style(font_bitmap, 0, 1);
    set_color(DarkGrey);
    out_text_xy(cx + 231, cy + 47, run.text_buf);
    set_color(Yellow);
    out_text_xy(cx + 232, cy + 47, run.text_buf);

    // The slider reaches 4 pixels each side of k, so 1 % covers x 175 to 183 and 100 % covers 274
    // to 282, exactly the inside of the groove. At 0 % it would overwrite the left border.
    const int k = cx + 178 + p;
    set_fill_style(solid_fill, Yellow);
    bar(k - 4, cy + 26, k + 4, cy + 34);
    set_color(DarkGrey);
    rectangle(k - 4, cy + 26, k + 4, cy + 34);
    // Light on the top and left edges, the reverse of the groove, makes the slider look raised.
    set_color(White);
    line(k - 4, cy + 26, k + 3, cy + 26);
    line(k - 4, cy + 26, k - 4, cy + 33);
}

// beep waits for its tone to end, so the click holds the caller for just a millisecond.
void speed_click() { beep(5000, 1); }
