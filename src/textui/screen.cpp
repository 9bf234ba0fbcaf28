/*
 * Puts the text screen together from a few console calls that share one cursor, one window and one
 * pair of current colours. Each routine sets what it needs and leaves its last colours behind, so
 * callers must set their own before the next write. Text comes in two encodings: UTF-8 goes
 * through write_text, while lines, frames and legends are code page 860 bytes sent one by one
 * through write_raw. The larger pictures paint in layers, later writes covering earlier ones, so
 * their order matters.
 */
#include "textui/screen.h"

#include <cstring>
#include <string_view>

#include "machine/console.h"
#include "machine/text.h"

// Legends are written whole in grey, then the key names again in yellow.
void write_legend(int column, std::span<const LegendPart> parts) {
    // The second pass rewrites just the keys, but col moves past the grey parts too, so that each
    // key lands on its first copy. A byte count serves as a cell count because the parts are code
    // page 860, not UTF-8.
    clear_status_line();
    text_background(Black);
    text_color(LightGrey);
    goto_xy(column, 25);
    for (const LegendPart& p : parts) write_raw(p.text, static_cast<int>(std::strlen(p.text)));
    text_color(Yellow);
    int col = column;
    for (const LegendPart& p : parts) {
        const int len = static_cast<int>(std::strlen(p.text));
        if (p.key) {
            goto_xy(col, 25);
            write_raw(p.text, len);
        }
        col += len;
    }
}

int text_length(std::string_view utf8) { return cp860_length(utf8); }

void write_at(int column, int row, std::string_view utf8) {
    goto_xy(column, row);
    write_text(utf8);
}

void whole_screen() { set_window(1, 1, console_cols, console_rows); }

void beep(int hz, long ms) {
    sound(hz);
    delay_ms(ms);
    no_sound();
}

void write_raw(const char* cp860, int n) {
    // The cast keeps bytes from 0x80 up, such as the shade 0xB0, from turning negative where char
    // is signed. Nothing checks n against the string, so it must not exceed its length.
    for (int i = 0; i < n; ++i) write_char(static_cast<uint8_t>(cp860[i]));
}

void draw_desktop() {
    text_background(LightGrey);
    text_color(Blue);
    goto_xy(30, 1);
    write_text("PROGRAMA QUIRTO 1.0");
    text_background(Cyan);
    text_color(Green);
    for (int row = 3; row <= 23; ++row) {
        goto_xy(2, row);
        write_raw(shade_line, screen_line_length);
    }
}

void clear_status_line() {
    text_background(Black);
    goto_xy(1, 25);
    delete_line();
    text_color(LightGrey);
}

void show_press_any_key() {
    constexpr std::string_view prompt = "Pressione qualquer tecla para continuar...";
    clear_status_line();
    text_background(Black);
    text_color(LightGrey);
    // The prompt is plain ASCII, so its 42 bytes are 42 cells; an accented text would need
    // text_length here.
    goto_xy(centred_column(static_cast<int>(prompt.size())), 25);
    write_text(prompt);
}

void show_menu_keys() {
    // arrows are the screen characters of codes 27, 26, 24 and 25
    static const LegendPart parts[] = {
        {"\x1B \x1A \x18 \x19", true},
        {" - Movimentos     ", false},
        {"ENTER", true},
        {" - Confirma     ", false},
        {"F1", true},
        {" - Ajuda     ", false},
        {"ESC", true},
        {" - Encerra", false},
    };
    // The parts add up to 74 cells, so from column 4 they end at column 77, centred on 80 columns.
    // A changed text needs a new starting column.
    write_legend(4, parts);
}

void show_dialog_keys() {
    static const LegendPart parts[] = {
        {"\x1B \x1A", true}, {" - Movimentos     ", false}, {"ENTER", true}, {" - Confirma     ", false},
        {"F1", true},        {" - Ajuda     ", false},      {"ESC", true},   {" - Cancela", false},
    };
    write_legend(6, parts);
}

void show_exit_keys() {
    static const LegendPart parts[] = {
        {"\x1B \x1A", true}, {" - Movimentos     ", false}, {"ENTER", true}, {" - Confirma     ", false},
        {"ESC", true},       {" - Cancela", false},
    };
    write_legend(13, parts);
}

// The width may be at most screen_line_length, since each row is filled from blank_line. The
// shadow takes one more column and one more row: a box at left 10 with width 20 has its right
// border in column 29 and its shadow in column 30.
void draw_box(const TextBox& box) {
    const int left = box.left, top = box.top;
    const int width = box.width, height = box.height;
    const int right = left + width - 1, bottom = top + height - 1;
    for (int row = top; row <= bottom; ++row) {
        goto_xy(left, row);
        write_raw(blank_line, width);
    }
    goto_xy(left, top);
    write_raw(border_line, width);
    goto_xy(left, bottom);
    write_raw(border_line, width);
    for (int row = top + 1; row <= bottom - 1; ++row) {
        goto_xy(left, row);
        write_char(vertical);
        goto_xy(right, row);
        write_char(vertical);
    }
    // The horizontal borders ran through the corner cells, so the corners come after them.
    goto_xy(left, top);
    write_char(corner_top_left);
    goto_xy(right, top);
    write_char(corner_top_right);
    goto_xy(left, bottom);
    write_char(corner_bottom_left);
    goto_xy(right, bottom);
    write_char(corner_bottom_right);
    text_background(Black);
    text_color(DarkGrey);
    goto_xy(left + 1, bottom + 1);
    write_raw(shade_line, width);
    for (int row = top + 1; row <= bottom; ++row) {
        goto_xy(left + width, row);
        write_char(light_shade);
    }
}

void park_cursor() { goto_xy(1, 24); }

void draw_menu_bar(std::span<const BarTitle> titles) {
    text_background(Blue);
    text_color(White);
    goto_xy(2, 2);
    write_raw(blank_line, screen_line_length);
    for (const BarTitle& t : titles) {
        goto_xy(t.column, 2);
        write_text(t.text);
    }
}

void redraw_frame(std::span<const BarTitle> titles) {
    text_background(LightGrey);
    text_color(Blue);
    draw_desktop();
    draw_menu_bar(titles);
    // draw_menu_bar ends in white on blue, so the colours are set again for the caller.
    text_background(LightGrey);
    text_color(Blue);
}

void read_whole_key() {
    // A first code of 0 announces a scan code; left unread, it would reach the next read_key as a
    // key of its own.
    if (read_key() == 0) read_key();
}
