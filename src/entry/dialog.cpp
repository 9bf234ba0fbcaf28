// The pieces the three parameter dialogs share: field rows, label highlight,
// error and help boxes, desktop repaints, the dialog box and its closing.
#include "entry/entry.h"
#include "entry/format.h"
#include "platform/console.h"
#include "shell/screen.h"
#include "shell/shell.h"

namespace {

struct ErrorText {
    const char* message;
    int box_width;
};

const ErrorText error_texts[] = {
    {"O valor dessa grandeza não pode ser 0.", 52},
    {"O valor inserido é menor que o valor mínimo dessa grandeza.", 72},
    {"O valor inserido é maior que o valor máximo dessa grandeza.", 72},
};

void whole_screen() { set_window(1, 1, console_cols, console_rows); }

void write_at(int column, int row, std::string_view utf8) {
    goto_xy(column, row);
    write_text(utf8);
}

}  // namespace

int text_length(std::string_view utf8) {
    int n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

void draw_field_row(int column, int row, std::string_view label, std::string_view unit,
                    long double value, int width, int decimals) {
    const int n = text_length(label);
    text_background(1);
    text_color(15);
    write_at(column, row, label);
    goto_xy(column + n + width + 3, row);
    write_text(" ");
    write_text(unit);
    text_background(7);
    text_color(0);
    goto_xy(column + n + 1, row);
    write_raw(blank_line, width + 2);
    const int value_width = width > 1 ? width - 1 : 0;
    write_at(column + n + 3, row,
             format_decimal(value, static_cast<unsigned>(value_width), static_cast<unsigned>(decimals)).view());
}

void highlight_field_label(int column, int row, int other_row_1, int other_row_2,
                           std::string_view label, std::string_view other_label_1,
                           std::string_view other_label_2) {
    show_dialog_keys();
    text_background(1);
    text_color(15);
    write_at(column, other_row_1, other_label_1);
    write_at(column, other_row_2, other_label_2);
    text_color(14);
    write_at(column, row, label);
}

void repaint_desktop_rows(int first_row, int last_row) {
    text_background(3);
    text_color(2);
    for (int row = first_row; row <= last_row; ++row) {
        goto_xy(2, row);
        write_raw(shade_line, screen_line_length);
    }
}

void show_entry_error(EntryError kind) {
    whole_screen();
    const ErrorText& e = error_texts[static_cast<int>(kind)];
    text_box.width = static_cast<uint8_t>(e.box_width);
    text_box.height = 3;
    text_box.left = static_cast<uint8_t>((80 - e.box_width) / 2);
    text_box.top = 20;
    text_background(4);
    text_color(14);
    draw_box();
    text_background(4);
    text_color(14);
    goto_xy(text_box.left + 3, 21);
    write_text("Erro !  ");
    write_text(e.message);
    show_press_any_key();
    park_cursor();
    sound(1000);
    delay_ms(100);
    no_sound();
    // One code only: of an extended key the scan code is left for the entry
    // that follows.
    last_key = static_cast<uint8_t>(read_key());
    repaint_desktop_rows(20, 23);
}

void show_field_help(int width, int height, std::string_view title, const HelpLine* lines,
                     int line_count, bool clear_before, bool clear_after) {
    whole_screen();
    if (clear_before) repaint_desktop_rows(8, 19);
    show_press_any_key();
    text_box.width = static_cast<uint8_t>(width);
    text_box.height = static_cast<uint8_t>(height);
    text_box.left = static_cast<uint8_t>((80 - width) / 2);
    text_box.top = static_cast<uint8_t>((25 - height) / 2);
    text_background(3);
    text_color(1);
    draw_box();
    text_background(7);
    text_color(1);
    write_at((80 - text_length(title)) / 2, text_box.top, title);
    text_background(3);
    text_color(1);
    for (int i = 0; i < line_count; ++i)
        write_at(text_box.left + lines[i].column_offset, text_box.top + lines[i].row_offset, lines[i].text);
    park_cursor();
    // the whole key: an extended key leaves nothing behind
    last_key = static_cast<uint8_t>(read_key());
    if (last_key == 0) last_key = static_cast<uint8_t>(read_key());
    if (clear_after) repaint_desktop_rows(8, 19);
}

void draw_dialog_box(int width, int height, std::string_view title) {
    whole_screen();
    text_box.width = static_cast<uint8_t>(width);
    text_box.height = static_cast<uint8_t>(height);
    text_box.left = static_cast<uint8_t>((80 - width) / 2);
    text_box.top = static_cast<uint8_t>((25 - height) / 2);
    text_background(1);
    text_color(15);
    draw_box();
    text_background(7);
    text_color(1);
    write_at((80 - text_length(title)) / 2, text_box.top, title);
}

DialogStep finish_field(EntryEnding ending, bool refused, EntryError error) {
    if (ending == EntryEnding::Help) return DialogStep::NewPass;
    if (refused) {
        show_entry_error(error);
        return DialogStep::NewPass;
    }
    if (ending == EntryEnding::Cancel) {
        close_dialog();
        return DialogStep::Closed;
    }
    return ending == EntryEnding::Forward ? DialogStep::Next : DialogStep::Previous;
}

void close_dialog() {
    whole_screen();
    park_cursor();
    show_menu_keys();
}
