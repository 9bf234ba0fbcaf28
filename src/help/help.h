// The about box and the help on the menus.
#pragma once

void show_about_box();
void show_menu_help();
