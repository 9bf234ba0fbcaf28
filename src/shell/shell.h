// The application shell: start-up, main loop and menu state.
#pragma once
#include <cstdint>

enum MenuKey : uint8_t {
    KeyNone = 0,
    KeyEsc = 1,
    KeyRight = 2,
    KeyLeft = 3,
    KeyDown = 4,
    KeyUp = 5,
    KeyHome = 6,
    KeyEnd = 7,
    KeyF1 = 8,
    KeyEnter = 10,
};

enum MenuCommand : uint8_t {
    Stay = 0,
    PreviousMenu = 1,
    NextMenu = 2,
    ExitRequest = 3,
    HelpRequest = 4,
    ExecuteItem = 5,
};

struct MenuState {
    uint8_t current_menu;  // 1 "Dados", 2 "Gráficos", 3 "Ajuda"
    uint8_t current_item;
    MenuKey menu_key;
    MenuCommand menu_command;
    uint8_t item_count;
    uint8_t highlight_row;
    const char* item_texts[3];
};

extern MenuState menu;
extern uint16_t saved_text_mode;
extern uint8_t exit_declined;

// Runs the start-up sequence and the menu loop; never returns.
[[noreturn]] void program_main();
