/*
 * Draws a menu's help box and records the same title and lines in the screen model, so the two
 * agree.
 */
#include "access/screen_model.h"
#include "help/help.h"
#include "machine/console.h"
#include "textui/screen.h"

void show_menu_help(std::span<const char* const> lines) {
    text_background(Cyan);
    text_color(Blue);
    draw_box({8, 6, 65, 15});
    text_background(LightGrey);
    text_color(Blue);
    goto_xy(36, 6);
    write_text(" Ajuda ");

    model_begin(ScreenKind::MenuHelp, "Ajuda");
    text_background(Cyan);
    text_color(Blue);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The box ends at row 20, so a twelfth line, at row 19, is the last that fits.
        const int row = 8 + static_cast<int>(i);
        goto_xy(11, row);
        write_text(lines[i]);
        model_add_line(lines[i], row);
    }
    show_press_any_key();
    model_any_key(true);
}
