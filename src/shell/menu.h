// The pull-down menus, the exit confirmation and the dispatcher that acts
// on the command closing a menu.
#pragma once
#include <cstdint>

#include "shell/menus.h"
#include "shell/shell.h"

// The MenuKey of one code read in a menu.
MenuKey menu_key_of(uint8_t code);

// Opens menu.current_menu under its title and reads keys until a command
// other than Stay closes it.
void run_pull_down(int title_column, const char* title, int item_count);
void set_menu_items();
void size_menu_box();
void clear_menu_items();
void draw_menu_items();
void draw_highlight_bar();
void read_menu_key();
void menu_step(int item);

// "ENCERRAR ?": true to leave, false to stay.
bool confirm_exit();

// Opens one menu and carries out the command that closes it.
void run_menu(int menu_number, int left_neighbour, int right_neighbour);
// "Visualizar": checks, graphics start-up, the run and the way back.
void run_visualization_sequence();
// Leaves graphics and lays the base of the text screen again.
void return_to_text_mode();
