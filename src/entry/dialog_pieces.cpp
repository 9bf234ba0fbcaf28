// The box pieces the three parameter dialogs share: field rows, label
// highlight, error and help boxes, desktop repaints, the dialog box and its
// closing.
#include "access/screen_model.h"
#include "entry/entry.h"
#include "machine/console.h"
#include "params/hidden.h"
#include "textui/format.h"
#include "textui/screen.h"

namespace {

struct ErrorText {
    const char* message;
    // Cells across the whole box. The text starts 3 cells in, behind the 8 cells of "Erro !  ", so
    // the 38-cell first message reaches 49 of its 52; a longer message needs a wider box.
    int box_width;
};

// Indexed by the numeric value of EntryError, so the rows must keep the order of that enum, and a
// new kind needs a row here.
const ErrorText error_texts[] = {
    {"O valor dessa grandeza não pode ser 0.", 52},
    {"O valor inserido é menor que o valor mínimo dessa grandeza.", 72},
    {"O valor inserido é maior que o valor máximo dessa grandeza.", 72},
};

}  // namespace

// With a 17-cell label and width 12, the grey field covers column+18 to column+31, the value is
// right-aligned to end at column+30, and the unit starts at column+33. The parts are placed by
// text_length, in cells, because accented labels hold more bytes than cells.
void draw_field_row(int column, int row, std::string_view label, std::string_view unit, long double value, int width,
                    int decimals) {
    const int n = text_length(label);
    text_background(Blue);
    text_color(White);
    write_at(column, row, label);
    goto_xy(column + n + width + 3, row);
    write_text(" ");
    write_text(unit);
    text_background(LightGrey);
    text_color(Black);
    goto_xy(column + n + 1, row);
    write_raw(blank_line, width + 2);
    // The value begins one cell after the place where an entry starts, so one cell less keeps both
    // ending in the same cell. The test keeps a width of 0 from turning into a huge unsigned
    // number.
    const int value_width = width > 1 ? width - 1 : 0;
    write_at(column + n + 3, row,
             format_decimal(value, static_cast<unsigned>(value_width), static_cast<unsigned>(decimals)).view());
}

void draw_hidden_field_row(int column, int row, std::string_view label, std::string_view unit, int width) {
    draw_field_row(column, row, label, unit, 0, width, 0);
    const int n = text_length(label);
    text_background(LightGrey);
    text_color(Black);
    goto_xy(column + n + 1, row);
    write_raw(blank_line, width + 2);
    // The text is right-aligned to end where a number would. sizeof counts bytes, so the placing
    // holds only while each character is one byte, and the text must not exceed width + 1 cells or
    // it runs into the label.
    const int shown = static_cast<int>(sizeof hidden_field_text - 1);
    write_at(column + n + width + 2 - shown, row, hidden_field_text);
}

void show_hidden_field_help(std::string_view title) {
    static const HelpLine lines[] = {
        {2, 2, "O professor ocultou este valor:"},
        {2, 3, "descubra-o pelos gráficos e pela"},
        {2, 4, "animação."},
    };
    // A NUL-terminated copy of the title, cut if it is too long. A local buffer is enough, since
    // show_field_help returns only after the key has been read.
    char framed[model_text_capacity];
    const size_t n = title.size() < sizeof framed - 1 ? title.size() : sizeof framed - 1;
    for (size_t i = 0; i < n; ++i) framed[i] = title[i];
    framed[n] = '\0';
    // Nothing is repainted here: hidden_step answers with a new pass, and run_dialog then draws
    // the dialog over this box.
    show_field_help({.width = 38,
                     .height = 7,
                     .title = framed,
                     .lines = lines,
                     .before = DesktopRepaint::Keep,
                     .after = DesktopRepaint::Keep});
}

// The neighbours are painted white before the current label turns yellow. In a dialog of one field
// all three are the same row, and the reverse order would lose the highlight. Repainting just the
// neighbours is enough because a step moves by one field.
void highlight_field_label(int column, int row, int other_row_1, int other_row_2, std::string_view label,
                           std::string_view other_label_1, std::string_view other_label_2) {
    show_dialog_keys();
    text_background(Blue);
    text_color(White);
    write_at(column, other_row_1, other_label_1);
    write_at(column, other_row_2, other_label_2);
    text_color(Yellow);
    write_at(column, row, label);
}

// Both rows are included. Callers select the whole screen first, and the cyan and green colours
// stay set afterwards.
void repaint_desktop_rows(int first_row, int last_row) {
    text_background(Cyan);
    text_color(Green);
    for (int row = first_row; row <= last_row; ++row) {
        goto_xy(2, row);
        write_raw(shade_line, screen_line_length);
    }
}

// The refused value is already stored when entry_step calls this. The new pass that follows starts
// on the same field, so the student must correct it before moving on.
void show_entry_error(EntryError kind) {
    whole_screen();
    const ErrorText& e = error_texts[static_cast<int>(kind)];
    const TextBox box{static_cast<uint8_t>(centred_column(e.box_width)), 20, static_cast<uint8_t>(e.box_width), 3};
    text_background(Red);
    text_color(Yellow);
    draw_box(box);
    text_background(Red);
    text_color(Yellow);
    goto_xy(box.left + 3, 21);
    write_text("Erro !  ");
    write_text(e.message);
    show_press_any_key();
    model_begin(ScreenKind::ErrorBox, "Erro");
    model_add_line(e.message, 21);
    model_any_key(true);
    park_cursor();
    error_beep();
    // One code only: of an extended key the scan code is left for the entry
    // that follows.
    read_key();
    // Clears the box's three rows, 20 to 22, and row 23 below them.
    repaint_desktop_rows(20, 23);
}

// Shows the box and waits for a key. The repaints wipe rows 8 to 19, the dialog included, and
// model_begin replaces the dialog in the screen model, so the caller must draw the dialog again,
// as the NewPass step does.
void show_field_help(const FieldHelp& help) {
    whole_screen();
    if (help.before == DesktopRepaint::Repaint) repaint_desktop_rows(8, 19);
    show_press_any_key();
    const TextBox box{static_cast<uint8_t>(centred_column(help.width)), static_cast<uint8_t>(centred_row(help.height)),
                      help.width, help.height};
    text_background(Cyan);
    text_color(Blue);
    draw_box(box);
    text_background(LightGrey);
    text_color(Blue);
    write_at(centred_column(text_length(help.title)), box.top, help.title);
    text_background(Cyan);
    text_color(Blue);
    model_begin(ScreenKind::FieldHelp, help.title);
    for (const HelpLine& line : help.lines) {
        write_at(box.left + line.column_offset, box.top + line.row_offset, line.text);
        // Tested before the value, so a withheld number is neither formatted nor written to the
        // screen or the model.
        if (line.withheld && line.withheld()) {
            write_text(hidden_field_text);
            model_add_line(line.text, line.row_offset, model_withheld_value);
            continue;
        }
        if (!line.value) {
            model_add_line(line.text, line.row_offset);
            continue;
        }
        // The padding to 12 cells is trimmed off, so the number follows the line's text directly
        // and any blank between them must be in the strings.
        const DecimalText shown = format_decimal(line.value(), 12, line.decimals);
        write_text(trimmed(shown));
        write_text(line.unit);
        model_add_line(line.text, line.row_offset, trimmed(shown), line.unit);
    }
    model_any_key(true);
    park_cursor();
    // the whole key: an extended key leaves nothing behind
    read_whole_key();
    if (help.after == DesktopRepaint::Repaint) repaint_desktop_rows(8, 19);
}

// Must come before the rows: the box would cover them, and model_begin starts the model that
// draw_row then fills with fields.
void draw_dialog_box(int width, int height, std::string_view title) {
    whole_screen();
    const TextBox box{static_cast<uint8_t>(centred_column(width)), static_cast<uint8_t>(centred_row(height)),
                      static_cast<uint8_t>(width), static_cast<uint8_t>(height)};
    text_background(Blue);
    text_color(White);
    draw_box(box);
    text_background(LightGrey);
    text_color(Blue);
    write_at(centred_column(text_length(title)), box.top, title);
    model_begin(ScreenKind::Dialog, title);
}

// Undoes nothing: values stored by earlier steps stay in params, even when Esc closes the dialog.
void close_dialog() {
    whole_screen();
    park_cursor();
    show_menu_keys();
}
