// The text-screen kit every subsystem draws with: the cut strings, the
// desktop and a menu bar of given titles, row 25 (key legends and the key
// prompt), the framed boxes and the small helpers of placing text.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "machine/console.h"

constexpr int screen_line_length = 78;  // shade_line, blank_line
constexpr int border_line_length = 79;

// Code page 860 characters of the boxes and the desktop.
constexpr uint8_t light_shade = 0xB0;
constexpr uint8_t horizontal = 0xC4;
constexpr uint8_t vertical = 0xB3;
constexpr uint8_t corner_top_left = 0xDA;
constexpr uint8_t corner_top_right = 0xBF;
constexpr uint8_t corner_bottom_left = 0xC0;
constexpr uint8_t corner_bottom_right = 0xD9;

// A row of one code page 860 character, to write with write_raw.
template <int length>
struct RepeatedLine {
    char bytes[length + 1];
    explicit constexpr RepeatedLine(uint8_t ch) : bytes{} {
        for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(ch);
    }
    constexpr operator const char*() const { return bytes; }
};
inline constexpr RepeatedLine<screen_line_length> shade_line{light_shade};
inline constexpr RepeatedLine<screen_line_length> blank_line{' '};
inline constexpr RepeatedLine<border_line_length> border_line{horizontal};

// A framed box on the screen.
struct TextBox {
    uint8_t left;    // column of the left border, 1-based
    uint8_t top;     // row of the top border, 1-based
    uint8_t width;   // borders included
    uint8_t height;  // borders included
};

// A title of the menu bar and its column.
struct BarTitle {
    const char* text;  // UTF-8, with the blanks that frame it in the bar
    uint8_t column;
};

// Screen cells a UTF-8 text takes (its bytes are more for accents).
int text_length(std::string_view utf8);
// The column that centres `width` cells on the screen, and the row that
// centres `height` rows.
constexpr int centred_column(int width) { return (console_cols - width) / 2; }
constexpr int centred_row(int height) { return (console_rows - height) / 2; }
// Text at a column and row of the current window, in the current colours.
void write_at(int column, int row, std::string_view utf8);
// The window back to the whole screen.
void whole_screen();
// A tone of hz for ms milliseconds, then silence; error_beep is the tone of
// a refused value or a notice.
void beep(int hz, long ms);
inline void error_beep() { beep(1000, 100); }

// Writes the first n bytes of a code page 860 string at the cursor.
void write_raw(const char* cp860, int n);

// The title on row 1 and the shaded desktop on rows 3-23; leaves green on cyan.
void draw_desktop();
// Row 25 blank in black; leaves light grey on black.
void clear_status_line();
// "Pressione qualquer tecla para continuar..." on row 25.
void show_press_any_key();
// One piece of a key legend: a key name (yellow) or its meaning (grey).
struct LegendPart {
    const char* text;  // code page 860 bytes
    bool key;
};
// A key legend on row 25 from `column`, the rest of the row blank; leaves
// yellow on black.
void write_legend(int column, std::span<const LegendPart> parts);
// The key legends of the menus and of the dialogs on row 25; both leave
// yellow on black.
void show_menu_keys();
void show_dialog_keys();
// The key legend of the exit confirmation.
void show_exit_keys();

// Draws the box filled and framed in the current colours, with its shadow
// in dark grey on black; leaves dark grey on black.
void draw_box(const TextBox& box);

// The menu bar on row 2 with every title unselected.
void draw_menu_bar(std::span<const BarTitle> titles);
// The desktop and the menu bar, erasing any menu or box; leaves blue on
// light grey.
void redraw_frame(std::span<const BarTitle> titles);

// Reads one whole key and forgets it: an extended key's scan code too.
void read_whole_key();

// Parks the cursor at column 1 of row 24, where it waits for a key.
void park_cursor();
