// The about box and the help on the menus.
#pragma once

#include <cstdint>
#include <span>

// Whether the about box opens the program: then with its jingle and a
// shorter first blink.
enum class Opening : uint8_t { AtStart, FromMenu };
void show_about_box(Opening opening);
// The help box of a menu, with its lines.
void show_menu_help(std::span<const char* const> lines);
