#include "help/help.h"
#include "platform/console.h"
#include "textui/screen.h"

uint8_t about_at_start;

namespace {

void put(int col, int row, uint8_t ch) {
    goto_xy(col, row);
    write_char(ch);
}

void write_in_colour(int col, int row, Colour fg, const char* utf8) {
    text_color(fg);
    write_at(col, row, utf8);
}

// The small frame around the name: raised (light above and left) or sunken.
void draw_title_frame(Colour light, Colour dark, Colour name_colour) {
    text_background(LightGrey);
    write_in_colour(30, 10, name_colour, "PROGRAMA QUIRTO 1.0");
    text_color(light);
    goto_xy(28, 9);
    write_raw(border_line, 22);
    text_color(dark);
    goto_xy(28, 11);
    write_raw(border_line, 22);
    text_color(light);
    put(28, 10, vertical);
    text_color(dark);
    put(50, 10, vertical);
    text_color(light);
    put(28, 9, corner_top_left);
    put(28, 11, corner_bottom_left);
    text_color(dark);
    put(50, 9, corner_top_right);
    put(50, 11, corner_bottom_right);
    park_cursor();
}

void tone(int hz, long ms) {
    sound(hz);
    delay_ms(ms);
}

}  // namespace

void show_about_box() {
    text_box = {15, 7, 50, 12};
    text_background(LightGrey);
    text_color(White);
    draw_box();

    // the bottom and right sides darkened, so the box looks raised
    text_background(LightGrey);
    text_color(DarkGrey);
    goto_xy(16, 18);
    write_raw(border_line, 49);
    for (int row = 7; row <= 18; ++row) put(64, row, vertical);
    put(64, 7, corner_top_right);
    put(64, 18, corner_bottom_right);

    // the inner frame, engraved: dark above and left, light below and right
    text_box = {17, 8, 46, 10};
    text_color(DarkGrey);
    goto_xy(17, 8);
    write_raw(border_line, 46);
    text_color(White);
    goto_xy(17, 17);
    write_raw(border_line, 46);
    for (int row = 9; row <= 16; ++row) {
        text_color(DarkGrey);
        put(17, row, vertical);
        text_color(White);
        put(62, row, vertical);
    }
    text_color(DarkGrey);
    put(17, 8, corner_top_left);
    put(17, 17, corner_bottom_left);
    text_color(White);
    put(62, 8, corner_top_right);
    put(62, 17, corner_bottom_right);

    show_press_any_key();

    text_background(LightGrey);
    write_in_colour(30, 10, Blue, "PROGRAMA QUIRTO 1.0");
    write_in_colour(30, 12, Blue, "Oscilador Harmônico");
    write_in_colour(30, 13, DarkGrey, "Sistema  Corpo-Mola");
    write_in_colour(30, 15, Red, "Equipe Quirto");
    write_in_colour(32, 16, Blue, "Dezembro - 1997");

    draw_title_frame(White, DarkGrey, Blue);

    if (about_at_start == 1) {
        tone(500, 120);
        tone(600, 120);
        tone(700, 120);
        tone(800, 220);
        no_sound();
    }

    for (long pass = 1;; ++pass) {
        if (pass % 2 == 1)
            draw_title_frame(White, DarkGrey, Blue);
        else
            draw_title_frame(DarkGrey, White, DarkGrey);
        delay_ms(pass == 1 && about_at_start == 1 ? 10 : 750);
        if (key_pressed()) break;
    }

    last_key = static_cast<uint8_t>(read_key());
    if (last_key == 0) last_key = static_cast<uint8_t>(read_key());
}
