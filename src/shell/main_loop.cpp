#include <cstdint>

#include "entry/entry.h"
#include "entry/lesson.h"
#include "help/help.h"
#include "params/params.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "shell/menu.h"
#include "shell/shell.h"
#include "textui/screen.h"
#include "viz/viz.h"

MenuState menu;
uint16_t saved_text_mode;
uint8_t exit_declined;

namespace {

// Reads one whole key: the scan code after the 0 of an extended key too.
void consume_key() {
    last_key = static_cast<uint8_t>(read_key());
    if (last_key == 0) last_key = static_cast<uint8_t>(read_key());
}

void leave_program() {
    text_mode(saved_text_mode);
    clear_screen();
    write_text("\n\n");
    end_program(1);
}

void execute_item() {
    switch (pull_down_menu(menu.current_menu).items[menu.current_item - 1].action) {
    case MenuAction::EditMotionValues: edit_motion_values(); break;
    case MenuAction::EditTimeOptions: edit_time_options(); break;
    case MenuAction::Visualize: run_visualization_sequence(); break;
    case MenuAction::EditDisplayOptions: edit_display_options(); break;
    case MenuAction::ShowAbout:
        about_at_start = 0;
        show_about_box();
        show_menu_keys();
        break;
    }
}

}  // namespace

void return_to_text_mode() {
    close_graphics();
    text_mode(3);
    text_background(LightGrey);
    text_color(LightGrey);
    clear_screen();
    show_menu_keys();
}

void run_visualization_sequence() {
    if (!check_parameters()) {
        show_error_list();
        return;
    }
    if (!time_scale_fits()) correct_time_scale();
    start_graphics();
    if (graphics_failed == 1) {
        show_graphics_failure();
        clear_screen();
        end_program(1);
    }
    run_visualization();
    return_to_text_mode();
}

void run_menu(int menu_number, int left_neighbour, int right_neighbour) {
    menu.current_menu = static_cast<uint8_t>(menu_number);
    const PullDownMenu& m = pull_down_menu(menu_number);
    run_pull_down(m.title_column, m.title, m.item_count);
    switch (menu.menu_command) {
    case PreviousMenu: menu.current_menu = static_cast<uint8_t>(left_neighbour); break;
    case NextMenu: menu.current_menu = static_cast<uint8_t>(right_neighbour); break;
    case ExitRequest:
        confirm_exit();
        if (exit_declined == 0) leave_program();
        break;
    case HelpRequest:
        show_menu_help(menu.current_menu);
        park_cursor();
        consume_key();
        show_menu_keys();
        break;
    case ExecuteItem: execute_item(); break;
    case Stay: break;
    }
}

void program_main() {
    init_screen_strings();
    set_default_parameters();
    apply_start_lesson();
    about_at_start = 1;
    saved_text_mode = static_cast<uint16_t>(console_mode());
    text_mode(3);
    text_background(LightGrey);
    text_color(LightGrey);
    clear_screen();
    draw_desktop();
    goto_xy(2, 2);
    write_raw(shade_line, screen_line_length);
    show_about_box();
    show_menu_keys();
    menu.current_menu = 1;
    menu.current_item = 1;
    for (;;) {
        const PullDownMenu& m = pull_down_menu(menu.current_menu);
        run_menu(menu.current_menu, m.left_neighbour, m.right_neighbour);
    }
}
