#include "shell/menu.h"

#include "platform/console.h"
#include "platform/screen_model.h"
#include "shell/shell.h"
#include "textui/screen.h"

bool repaint_suppressed;

MenuKey menu_key_of(uint8_t code) {
    switch (code) {
    case key::esc: return KeyEsc;
    case key::right: return KeyRight;
    case key::left: return KeyLeft;
    case key::down: return KeyDown;
    case key::up: return KeyUp;
    case key::home: return KeyHome;
    case key::end: return KeyEnd;
    case key::f1: return KeyF1;
    case key::enter: return KeyEnter;
    default: return KeyNone;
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
    int width = longest + 4;
    if (width < 9) width = 9;
    if (width > 77) width = 77;
    text_box.width = static_cast<uint8_t>(width);
    text_box.height = static_cast<uint8_t>(menu.item_count + 2);
}

void clear_menu_items() {
    text_background(Blue);
    text_color(White);
    for (int row = 4; row <= 3 + menu.item_count; ++row) {
        goto_xy(text_box.left + 1, row);
        write_raw(blank_line, text_box.width - 2);
    }
}

void draw_menu_items() {
    text_background(Blue);
    text_color(White);
    set_menu_items();
    for (int i = 1; i <= menu.item_count; ++i) {
        goto_xy(text_box.left + 2, 3 + i);
        write_text(menu.item_texts[i - 1]);
    }
}

void draw_highlight_bar() {
    text_background(LightGrey);
    text_color(Blue);
    goto_xy(text_box.left + 1, menu.highlight_row);
    write_raw(blank_line, text_box.width - 2);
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
    for (int i = 1; i <= menu.item_count; ++i)
        model_add_item(ItemRole::MenuItem, menu.item_texts[i - 1], i == menu.current_item, text_box.left + 1, 3 + i,
                       text_box.width - 2);
}

}  // namespace

void read_menu_key() {
    if (!repaint_suppressed) {
        clear_menu_items();
        draw_menu_items();
        menu.highlight_row = static_cast<uint8_t>(3 + menu.current_item);
        draw_highlight_bar();
        text_background(LightGrey);
        text_color(Blue);
        goto_xy(text_box.left + 2, menu.highlight_row);
        write_text(menu.item_texts[menu.current_item - 1]);
        park_cursor();
        describe_menu();
    }
    last_key = static_cast<uint8_t>(read_key());
    repaint_suppressed = false;
    menu.menu_key = menu_key_of(last_key);
    if (menu.menu_key == KeyNone) repaint_suppressed = true;
}

void menu_step(int item) {
    const int count = menu.item_count;
    const int previous = item - 1 == 0 ? count : item - 1;
    const int next = item + 1 > count ? 1 : item + 1;
    menu.menu_key = KeyNone;
    menu.current_item = static_cast<uint8_t>(item);
    read_menu_key();
    switch (menu.menu_key) {
    case KeyEsc: menu.menu_command = ExitRequest; break;
    case KeyRight:
        menu.menu_command = NextMenu;
        menu.current_item = 1;
        break;
    case KeyLeft:
        menu.menu_command = PreviousMenu;
        menu.current_item = 1;
        break;
    case KeyDown: menu.current_item = static_cast<uint8_t>(next); break;
    case KeyUp: menu.current_item = static_cast<uint8_t>(previous); break;
    case KeyHome: menu.current_item = 1; break;
    case KeyEnd: menu.current_item = static_cast<uint8_t>(count); break;
    case KeyF1: menu.menu_command = HelpRequest; break;
    case KeyEnter: menu.menu_command = ExecuteItem; break;
    case KeyNone: break;
    }
}

void run_pull_down(int title_column, const char* title, int item_count) {
    redraw_frame();
    text_background(LightGrey);
    text_color(Blue);
    goto_xy(title_column, 2);
    write_text(title);
    text_box.left = static_cast<uint8_t>(title_column);
    text_box.top = 3;
    size_menu_box();
    // The repaints take the items from the table (set_menu_items); the count
    // the caller took from the same record bounds the highlight.
    menu.item_count = static_cast<uint8_t>(item_count);
    if (text_box.left + text_box.width > 79) text_box.left = static_cast<uint8_t>(79 - text_box.width);
    text_background(Blue);
    text_color(White);
    draw_box();
    menu.menu_command = Stay;
    repaint_suppressed = false;
    while (menu.menu_command == Stay) menu_step(menu.current_item);
}
