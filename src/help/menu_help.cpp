#include "help/help.h"
#include "platform/console.h"
#include "textui/menus.h"
#include "textui/screen.h"

void show_menu_help(int menu_number) {
    text_box = {8, 6, 65, 15};
    text_background(3);
    text_color(1);
    draw_box();
    text_background(7);
    text_color(1);
    goto_xy(36, 6);
    write_text(" Ajuda ");

    const char* const* lines = pull_down_menu(menu_number).help;

    text_background(3);
    text_color(1);
    for (int i = 1; i <= menu_help_lines; ++i) {
        goto_xy(11, 7 + i);
        write_text(lines[i - 1]);
    }
    show_press_any_key();
}
