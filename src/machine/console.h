// The 80x25 colour text console: a cell buffer of code page 860 bytes and
// DOS attributes, with windows, cursor, keys, tones and delays.
#pragma once
#include <cstdint>
#include <string_view>

#include "machine/colours.h"
#include "machine/keys.h"

constexpr int console_cols = 80;
constexpr int console_rows = 25;
constexpr int console_start_mode = 3;         // 80x25 colour
constexpr uint8_t console_start_attr = 0x07;  // light grey on black

struct ConsoleCell {
    uint8_t ch;
    uint8_t attr;  // background high nibble (0-7), foreground low nibble
};

struct ConsoleState {
    ConsoleCell cells[console_rows][console_cols];
    int win_left, win_top, win_right, win_bottom;  // screen coordinates, 1-based
    int cursor_col, cursor_row;                    // screen coordinates, 1-based
    uint8_t attr;
    int mode;
    long unmapped_chars;  // characters written that have no code page 860 code
};

extern ConsoleState console;

// Puts the console in the state a freshly started program finds.
void console_reset();

int console_mode();  // the text mode in force
void text_mode(int mode);
void text_color(int c);
void text_background(int c);
void goto_xy(int col, int row);
int where_x();
int where_y();
void write_text(std::string_view utf8);  // '\n' moves to column 1 of the next row
void write_char(uint8_t cp860);
void clear_screen();
void clear_to_eol();
void delete_line();
void set_window(int x1, int y1, int x2, int y2);

int read_key();      // one code; an extended key gives 0, then its scan code
bool key_pressed();  // never consumes
void delay_ms(long ms);
void sound(int hz);
void no_sound();
// Ends the program with the given exit status.
[[noreturn]] void end_program(int status);

// A screen that a host opens over whatever the program shows, with a key
// the program never sees (the laboratory): the console's cells and the
// surface's pixels under it are kept and given back whole when it closes,
// and the program goes on where it waited, a run included. (What the
// screen means, the screen model, the overlay's screen keeps itself.)
// The screen itself; set at start-up, null when there is none.
extern void (*overlay_screen)();

// A host saw the key (or the page's button): the overlay opens at the
// program's next wait, or closes when it is open.
void request_overlay();
bool overlay_requested();
// Opens the overlay afresh: at the next wait when it is closed, or closed
// and opened again when it is open (a new measurement to show).
void reopen_overlay();
bool overlay_open();
// Called in the console's waits: opens the overlay asked for, runs it and
// gives the screen back. Nothing when none was asked for.
void serve_overlay();
// Inside the overlay: true, and the request taken, when the key that
// opened it was pressed again to close it.
bool overlay_close_requested();
