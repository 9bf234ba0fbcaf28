/*
 * Draws an open pull-down menu and turns keys into a menu command. run_pull_down lays the frame
 * and sizes the box, then repeats menu_step until menu.menu_command is no longer Stay; each step
 * has read_menu_key paint the items, describe them to the screen model and read one key. All of it
 * works on the shared record menu, whose current_menu and current_item must be set before a menu
 * is opened. Acting on the command is left to run_menu.
 */
#include "shell/menu.h"

#include "access/screen_model.h"
#include "machine/console.h"
#include "shell/shell.h"
#include "textui/screen.h"

MenuKey menu_key_of(uint8_t code) {
    // The cast works only while each MenuKey has the same value as its key code; a key added to
    // one must be added to the other.
    switch (code) {
    case key::esc:
    case key::right:
    case key::left:
    case key::down:
    case key::up:
    case key::home:
    case key::end:
    case key::f1:
    case key::enter: return static_cast<MenuKey>(code);
    default: return MenuKey::None;
    }
}

void set_menu_items() {
    const PullDownMenu& m = pull_down_menu(menu.current_menu);
    menu.item_count = m.item_count;
    for (int i = 0; i < m.item_count; ++i) menu.item_texts[i] = m.items[i].text;
}

void size_menu_box() {
    set_menu_items();
    int longest = 0;
    for (int i = 0; i < menu.item_count; ++i) {
        int len = text_length(menu.item_texts[i]);
        if (len > longest) longest = len;
    }
    // Two cells for the borders and a blank on each side of the text: "Alterar Valores" has 15
    // cells, so its box is 19 wide.
    int width = longest + 4;
    if (width < 9) width = 9;
    if (width > 77) width = 77;
    menu.box.width = static_cast<uint8_t>(width);
    menu.box.height = static_cast<uint8_t>(menu.item_count + 2);
}

void clear_menu_items() {
    text_background(Blue);
    text_color(White);
    // The box's top border is on row 3, so item i stands on row 3 + i; width - 2 keeps the blanks
    // off the side borders.
    for (int row = 4; row <= 3 + menu.item_count; ++row) {
        goto_xy(menu.box.left + 1, row);
        write_raw(blank_line, menu.box.width - 2);
    }
}

void draw_menu_items() {
    text_background(Blue);
    text_color(White);
    set_menu_items();
    for (int i = 1; i <= menu.item_count; ++i) {
        goto_xy(menu.box.left + 2, 3 + i);
        write_text(menu.item_texts[i - 1]);
    }
}

void draw_highlight_bar() {
    text_background(LightGrey);
    text_color(Blue);
    goto_xy(menu.box.left + 1, menu.highlight_row);
    write_raw(blank_line, menu.box.width - 2);
}

namespace {

// The bar's titles and the open menu's items, as the screen shows them.
void describe_menu() {
    model_begin(ScreenKind::Menu, pull_down_menu(menu.current_menu).title);
    for (int i = 0; i < menu_count; ++i) {
        const PullDownMenu& m = pull_down_menus[i];
        model_add_item(ItemRole::MenuTitle, m.title, i + 1 == menu.current_menu, m.title_column, 2,
                       text_length(m.title));
    }
    // The cells given for an item are those of its highlight bar, not just those of its text.
    for (int i = 1; i <= menu.item_count; ++i)
        model_add_item(ItemRole::MenuItem, menu.item_texts[i - 1], i == menu.current_item, menu.box.left + 1, 3 + i,
                       menu.box.width - 2);
}

}  // namespace

void read_menu_key() {
    if (!menu.repaint_suppressed) {
        clear_menu_items();
        draw_menu_items();
        menu.highlight_row = static_cast<uint8_t>(3 + menu.current_item);
        draw_highlight_bar();
        text_background(LightGrey);
        text_color(Blue);
        // The bar is made of blanks and has wiped the item's text, so the text is written again
        // over it.
        goto_xy(menu.box.left + 2, menu.highlight_row);
        write_text(menu.item_texts[menu.current_item - 1]);
        park_cursor();
        describe_menu();
    }
    menu.menu_key = menu_key_of(static_cast<uint8_t>(read_key()));
    // A key that means nothing here changes nothing on the screen, so the next read skips the
    // repaint and the new description.
    menu.repaint_suppressed = menu.menu_key == MenuKey::None;
}

void menu_step(int item) {
    const int count = menu.item_count;
    // The highlight goes round at both ends: with 2 items, Up from item 1 gives 2 and Down from
    // item 2 gives 1. With a single item both give 1.
    const int previous = item - 1 == 0 ? count : item - 1;
    const int next = item + 1 > count ? 1 : item + 1;
    menu.menu_key = MenuKey::None;
    menu.current_item = static_cast<uint8_t>(item);
    read_menu_key();
    switch (menu.menu_key) {
    case MenuKey::Esc: menu.menu_command = MenuCommand::ExitRequest; break;
    case MenuKey::Right:
        menu.menu_command = MenuCommand::NextMenu;
        // Menus differ in length, so item 2 of "Dados" would have no counterpart in "Ajuda"; the
        // neighbour is opened on its first item.
        menu.current_item = 1;
        break;
    case MenuKey::Left:
        menu.menu_command = MenuCommand::PreviousMenu;
        menu.current_item = 1;
        break;
    // Moves within the menu leave menu_command at Stay, so run_pull_down takes another step and
    // paints the new highlight.
    case MenuKey::Down: menu.current_item = static_cast<uint8_t>(next); break;
    case MenuKey::Up: menu.current_item = static_cast<uint8_t>(previous); break;
    case MenuKey::Home: menu.current_item = 1; break;
    case MenuKey::End: menu.current_item = static_cast<uint8_t>(count); break;
    case MenuKey::F1: menu.menu_command = MenuCommand::HelpRequest; break;
    case MenuKey::Enter: menu.menu_command = MenuCommand::ExecuteItem; break;
    case MenuKey::None: break;
    }
}

void run_pull_down(int title_column, const char* title, int item_count) {
    redraw_menu_frame();
    text_background(LightGrey);
    text_color(Blue);
    goto_xy(title_column, 2);
    write_text(title);
    menu.box.left = static_cast<uint8_t>(title_column);
    menu.box.top = 3;
    size_menu_box();
    // The repaints take the items from the table (set_menu_items); the count
    // the caller took from the same record bounds the highlight.
    menu.item_count = static_cast<uint8_t>(item_count);
    // Needs the width from size_menu_box. A box at column 70 and 12 wide would move to 67; the
    // widest, 77, still starts at column 2.
    if (menu.box.left + menu.box.width > 79) menu.box.left = static_cast<uint8_t>(79 - menu.box.width);
    text_background(Blue);
    text_color(White);
    draw_box(menu.box);
    // The command that closed the last menu is still here; without this the loop would not run and
    // run_menu would carry it out again. current_item is kept, so a menu reopened after help or an
    // action shows the same item.
    menu.menu_command = MenuCommand::Stay;
    menu.repaint_suppressed = false;
    while (menu.menu_command == MenuCommand::Stay) menu_step(menu.current_item);
}
