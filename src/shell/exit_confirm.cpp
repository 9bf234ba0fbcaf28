/*
 * Asks whether to leave the program and hands the answer back; giving back the text mode and
 * ending are left to run_menu. The box is drawn once, then each turn of the loop paints both
 * choices, describes them to the screen model and takes one key. Esc, or Enter on NÃO, leads to
 * false.
 */
#include "access/screen_model.h"
#include "machine/console.h"
#include "shell/menu.h"
#include "shell/shell.h"
#include "textui/screen.h"

namespace {

void write_in_colours(int col, int row, Colour fg, Colour bg, const char* utf8) {
    text_background(bg);
    text_color(fg);
    write_at(col, row, utf8);
}

void show_choices(bool yes_selected) {
    model_begin(ScreenKind::ExitQuestion, "ENCERRAR ?");
    model_add_item(ItemRole::Choice, " SIM ", yes_selected, 40, 13, 5);
    model_add_item(ItemRole::Choice, " NÃO ", !yes_selected, 47, 13, 5);
    if (yes_selected) {
        write_in_colours(47, 13, Yellow, Red, " NÃO ");
        write_in_colours(40, 13, Black, LightGrey, " SIM ");
    } else {
        write_in_colours(40, 13, Yellow, Red, " SIM ");
        write_in_colours(47, 13, Black, LightGrey, " NÃO ");
    }
}

}  // namespace

bool confirm_exit() {
    show_exit_keys();
    text_background(Red);
    text_color(Yellow);
    draw_box({23, 12, 34, 3});
    write_in_colours(26, 13, Yellow, Red, "ENCERRAR ?");
    show_choices(true);
    goto_xy(2, 23);
    beep(150, 30);
    write_in_colours(26, 13, Yellow, Red, "ENCERRAR ?");

    bool yes_selected = true;
    for (;;) {
        show_choices(yes_selected);
        park_cursor();
        const int code = read_key();
        if (code == key::esc) break;
        if (code == key::enter) {
            // The menu's key line is not put back here, because run_menu leaves the program on
            // true.
            if (yes_selected) return true;
            break;
        }
        // With two choices, either arrow means the other one.
        if (code == key::right || code == key::left) yes_selected = !yes_selected;
    }
    show_menu_keys();
    return false;
}
