// The application shell: start-up, main loop and menu state.
#pragma once
#include <cstdint>

struct MenuState {
    uint8_t current_menu;   // 1 "Dados", 2 "Gráficos", 3 "Ajuda"
    uint8_t current_item;
    uint8_t menu_key;
    uint8_t menu_command;
    uint8_t item_count;
    uint8_t highlight_row;
    const char* item_texts[3];
};

extern MenuState menu;
extern uint8_t last_key;
extern uint16_t saved_text_mode;
extern uint8_t about_at_start;
extern uint8_t exit_declined;
extern uint8_t graphics_failed;

// Runs the start-up sequence and the menu loop; never returns.
[[noreturn]] void program_main();

// Ends the program with the given exit status.
[[noreturn]] void end_program(int status);
