#include "help/help.h"
#include "platform/console.h"
#include "platform/screen_model.h"
#include "textui/menus.h"
#include "textui/screen.h"

void show_menu_help(int menu_number) {
    text_box = {8, 6, 65, 15};
    text_background(Cyan);
    text_color(Blue);
    draw_box();
    text_background(LightGrey);
    text_color(Blue);
    goto_xy(36, 6);
    write_text(" Ajuda ");

    const char* const* lines = pull_down_menu(menu_number).help;

    model_begin(ScreenKind::MenuHelp, "Ajuda");
    text_background(Cyan);
    text_color(Blue);
    for (int i = 1; i <= menu_help_lines; ++i) {
        goto_xy(11, 7 + i);
        write_text(lines[i - 1]);
        model_add_line(lines[i - 1], 7 + i);
    }
    show_press_any_key();
    model_any_key(true);
}
