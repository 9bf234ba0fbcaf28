// The about box and the help on the menus.
#pragma once

#include <cstdint>

// 1 while the about box opens the program (a shorter first blink).
extern uint8_t about_at_start;

void show_about_box();
// The help of a menu, 1 to 3.
void show_menu_help(int menu_number);
