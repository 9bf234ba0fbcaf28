// The application shell: start-up, main loop and menu state.
#pragma once
#include <cstdint>

#include "machine/keys.h"
#include "textui/screen.h"

// The codes a menu acts on, by their key names. A menu reads one code at a
// time: the scan code after the 0 of an extended key acts alone, and so
// does a character of the same code ("M" as Right).
enum class MenuKey : uint8_t {
    None = 0,
    Esc = key::esc,
    Right = key::right,
    Left = key::left,
    Down = key::down,
    Up = key::up,
    Home = key::home,
    End = key::end,
    F1 = key::f1,
    Enter = key::enter,
};

// What closes a menu.
enum class MenuCommand : uint8_t {
    Stay,
    PreviousMenu,
    NextMenu,
    ExitRequest,
    HelpRequest,
    ExecuteItem,
};

struct MenuState {
    uint8_t current_menu;  // 1 "Dados", 2 "Gráficos", 3 "Ajuda"
    uint8_t current_item;
    MenuKey menu_key;
    MenuCommand menu_command;
    uint8_t item_count;
    uint8_t highlight_row;
    const char* item_texts[3];
    TextBox box;  // of the open menu
    // True while the last code read in the open menu meant nothing to it,
    // so the zero before an extended key costs no repaint.
    bool repaint_suppressed;
};

extern MenuState menu;

// Runs the start-up sequence and the menu loop; never returns.
[[noreturn]] void program_main();
