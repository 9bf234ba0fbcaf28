/*
 * Sets the program up, then runs one menu after another. program_main opens the menu that
 * menu.current_menu names; run_menu lets run_pull_down read the keys, then acts on the command
 * left in menu.menu_command. A move to a neighbour changes current_menu alone, and the next turn
 * of the loop opens it. The way out is end_program, called after a confirmed exit or when graphics
 * cannot start.
 */
#include <cstdint>

#include "access/screen_model.h"
#include "entry/entry.h"
#include "entry/lesson.h"
#include "help/help.h"
#include "lab/lab.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "params/params.h"
#include "shell/menu.h"
#include "shell/notices.h"
#include "shell/shell.h"
#include "textui/screen.h"
#include "viz/viz.h"

MenuState menu;

namespace {

// The text mode the program found, given back as it ends.
int mode_at_start;

void leave_program() {
    text_mode(mode_at_start);
    clear_screen();
    write_text("\n\n");
    model_ended();
    end_program(1);
}

void execute_item() {
    // current_item counts from 1. It still names the item Enter was pressed on, since menu_step
    // leaves it alone for that key.
    switch (pull_down_menu(menu.current_menu).items[menu.current_item - 1].action) {
    case MenuAction::EditMotionValues: edit_motion_values(); break;
    case MenuAction::EditTimeOptions: edit_time_options(); break;
    case MenuAction::Visualize: run_visualization_sequence(); break;
    case MenuAction::EditDisplayOptions: edit_display_options(); break;
    case MenuAction::ShowAbout:
        show_about_box(Opening::FromMenu);
        show_menu_keys();
        break;
    }
}

}  // namespace

void return_to_text_mode() {
    close_graphics();
    text_mode(3);
    // Only a plain ground is laid here; the desktop and the bar come back when run_pull_down next
    // calls redraw_menu_frame.
    text_background(LightGrey);
    text_color(LightGrey);
    clear_screen();
    show_menu_keys();
}

void run_visualization_sequence() {
    if (!check_parameters(params)) {
        show_error_list();
        return;
    }
    // correct_time_scale is called only for a scale that does not fit, and the notice appears only
    // when it returns true.
    if (!time_scale_fits(params) && correct_time_scale(params)) show_time_scale_notice();
    if (!start_graphics()) {
        show_graphics_failure();
        clear_screen();
        model_ended();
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
    case MenuCommand::PreviousMenu: menu.current_menu = static_cast<uint8_t>(left_neighbour); break;
    case MenuCommand::NextMenu: menu.current_menu = static_cast<uint8_t>(right_neighbour); break;
    case MenuCommand::ExitRequest:
        if (confirm_exit()) leave_program();
        break;
    case MenuCommand::HelpRequest:
        show_menu_help(m.help);
        park_cursor();
        read_whole_key();
        show_menu_keys();
        break;
    case MenuCommand::ExecuteItem: execute_item(); break;
    case MenuCommand::Stay: break;
    }
}

void program_main() {
    // The defaults go in first: assigned later, they would overwrite whatever the lesson puts in
    // params.
    params = default_parameters();
    apply_start_lesson();
    install_laboratory();
    // Read before text_mode(3) changes it, as leave_program gives this mode back.
    mode_at_start = console_mode();
    text_mode(3);
    text_background(LightGrey);
    text_color(LightGrey);
    clear_screen();
    draw_desktop();
    goto_xy(2, 2);
    write_raw(shade_line, screen_line_length);
    show_about_box(Opening::AtStart);
    show_menu_keys();
    menu.current_menu = 1;
    menu.current_item = 1;
    for (;;) {
        const PullDownMenu& m = pull_down_menu(menu.current_menu);
        run_menu(menu.current_menu, m.left_neighbour, m.right_neighbour);
    }
}
