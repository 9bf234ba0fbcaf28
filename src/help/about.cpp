#include "access/announcer.h"
#include "access/screen_model.h"
#include "help/help.h"
#include "machine/console.h"
#include "textui/screen.h"

namespace {

void put(int col, int row, uint8_t ch) {
    goto_xy(col, row);
    write_char(ch);
}

void write_in_colour(int col, int row, Colour fg, const char* utf8) {
    text_color(fg);
    write_at(col, row, utf8);
}

// A frame of box lines in two tones: its top and left sides in `upper`, its
// bottom and right sides in `lower`; raised or engraved by the order of the
// two. Leaves `lower` in force and the cursor after the bottom-right corner.
void draw_two_tone_frame(int left, int top, int right, int bottom, Colour upper, Colour lower) {
    const int width = right - left + 1;
    text_color(upper);
    goto_xy(left, top);
    write_raw(border_line, width);
    text_color(lower);
    goto_xy(left, bottom);
    write_raw(border_line, width);
    for (int row = top + 1; row < bottom; ++row) {
        text_color(upper);
        put(left, row, vertical);
        text_color(lower);
        put(right, row, vertical);
    }
    text_color(upper);
    put(left, top, corner_top_left);
    put(left, bottom, corner_bottom_left);
    text_color(lower);
    put(right, top, corner_top_right);
    put(right, bottom, corner_bottom_right);
}

// The small frame around the name: raised (light above and left) or sunken.
void draw_title_frame(Colour light, Colour dark, Colour name_colour) {
    text_background(LightGrey);
    write_in_colour(30, 10, name_colour, "PROGRAMA QUIRTO 1.0");
    draw_two_tone_frame(28, 9, 50, 11, light, dark);
    park_cursor();
}

void tone(int hz, long ms) {
    sound(hz);
    delay_ms(ms);
}

}  // namespace

void show_about_box(Opening opening) {
    const bool at_start = opening == Opening::AtStart;
    text_background(LightGrey);
    text_color(White);
    draw_box({15, 7, 50, 12});

    // the bottom and right sides darkened, so the box looks raised
    text_background(LightGrey);
    text_color(DarkGrey);
    goto_xy(16, 18);
    write_raw(border_line, 49);
    for (int row = 7; row <= 18; ++row) put(64, row, vertical);
    put(64, 7, corner_top_right);
    put(64, 18, corner_bottom_right);

    // the inner frame, engraved: dark above and left, light below and right
    draw_two_tone_frame(17, 8, 62, 17, DarkGrey, White);

    show_press_any_key();

    struct AboutLine {
        int col, row;
        Colour colour;
        const char* text;
    };
    static constexpr AboutLine about_lines[] = {
        {30, 10, Blue, "PROGRAMA QUIRTO 1.0"},     {30, 12, Blue, "Oscilador Harmônico"},
        {30, 13, DarkGrey, "Sistema  Corpo-Mola"}, {30, 15, Red, "Equipe Quirto"},
        {32, 16, Blue, "Dezembro - 1997"},
    };
    text_background(LightGrey);
    model_begin(ScreenKind::About, "");
    for (const AboutLine& l : about_lines) {
        write_in_colour(l.col, l.row, l.colour, l.text);
        model_add_line(l.text, l.row);
    }
    model_any_key(true);
    announce_screen();

    draw_title_frame(White, DarkGrey, Blue);

    if (at_start) {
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
        delay_ms(pass == 1 && at_start ? 10 : 750);
        if (key_pressed()) break;
    }

    read_whole_key();
}
