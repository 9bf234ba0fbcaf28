/*
 * Holds the text screen in memory as one shared ConsoleState, whose window edges and cursor are
 * 1-based screen coordinates while the cell array counts from 0. Text passes through put_byte,
 * which wraps and scrolls inside the window. Key reads, key polls and delays are also the points
 * where a requested overlay runs, with the console and graphics states saved before it and put
 * back after.
 */
#include "machine/console.h"

#include <cstring>

#include "machine/graphics.h"
#include "machine/host.h"
#include "machine/key_queue.h"
#include "machine/text.h"

ConsoleState console;

namespace {

uint8_t start_attr = console_start_attr;

int win_width() { return console.win_right - console.win_left + 1; }
int win_height() { return console.win_bottom - console.win_top + 1; }

// Both column ends are included. Blanks take the current attribute, so the background set last
// colours the cleared area.
void blank_cells(int row, int from_col, int to_col) {
    for (int c = from_col; c <= to_col; ++c) console.cells[row - 1][c - 1] = {' ', console.attr};
}

// Row r is stored at index r - 1, so cells[r] is the row beneath it; going from the top down reads
// each row before it is overwritten.
void scroll_window_up() {
    for (int r = console.win_top; r < console.win_bottom; ++r)
        for (int c = console.win_left; c <= console.win_right; ++c)
            console.cells[r - 1][c - 1] = console.cells[r][c - 1];
    blank_cells(console.win_bottom, console.win_left, console.win_right);
}

void line_feed() {
    if (console.cursor_row < console.win_bottom)
        ++console.cursor_row;
    else
        scroll_window_up();
}

// Wraps as soon as the last column is filled: on the full screen a byte written at column 80 of
// row 25 scrolls at once and leaves the cursor at column 1 of row 25.
void put_byte(uint8_t b) {
    console.cells[console.cursor_row - 1][console.cursor_col - 1] = {b, console.attr};
    if (console.cursor_col < console.win_right) {
        ++console.cursor_col;
    } else {
        console.cursor_col = console.win_left;
        line_feed();
    }
}

}  // namespace

void console_reset() {
    console.attr = start_attr;
    console.mode = console_start_mode;
    console.unmapped_chars = 0;
    for (auto& row : console.cells)
        for (auto& cell : row) cell = {' ', start_attr};
    console.win_left = console.win_top = 1;
    console.win_right = console_cols;
    console.win_bottom = console_rows;
    console.cursor_col = console.cursor_row = 1;
}

int console_mode() { return console.mode; }

void text_mode(int mode) {
    console.mode = mode;
    console.win_left = console.win_top = 1;
    console.win_right = console_cols;
    console.win_bottom = console_rows;
    console.attr = start_attr;
    // setting a video mode blanks the screen and homes the cursor
    blank_cells(1, 1, console_cols);
    for (int r = 2; r <= console_rows; ++r) blank_cells(r, 1, console_cols);
    console.cursor_col = console.cursor_row = 1;
}

// Keeps the background bits: attribute 0x17 with colour 14 becomes 0x10 | 0x0E = 0x1E.
void text_color(int c) { console.attr = static_cast<uint8_t>((console.attr & 0x70) | (c & 0x0F)); }

void text_background(int c) { console.attr = static_cast<uint8_t>((console.attr & 0x0F) | ((c & 0x07) << 4)); }

// A position outside the window leaves the cursor where it was. With win_left at 10, column 3
// becomes screen column 12.
void goto_xy(int col, int row) {
    if (col < 1 || row < 1 || col > win_width() || row > win_height()) return;
    console.cursor_col = console.win_left + col - 1;
    console.cursor_row = console.win_top + row - 1;
}

int where_x() { return console.cursor_col - console.win_left + 1; }
int where_y() { return console.cursor_row - console.win_top + 1; }

// Stores the byte as a cell even when it is '\n', which write_text takes as a line break.
void write_char(uint8_t b) { put_byte(b); }

void write_text(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t ch = next_cp860(utf8, i, &console.unmapped_chars);
        if (ch == '\n') {
            console.cursor_col = console.win_left;
            line_feed();
        } else {
            put_byte(static_cast<uint8_t>(ch));
        }
    }
}

void clear_screen() {
    for (int r = console.win_top; r <= console.win_bottom; ++r) blank_cells(r, console.win_left, console.win_right);
    console.cursor_col = console.win_left;
    console.cursor_row = console.win_top;
}

void clear_to_eol() { blank_cells(console.cursor_row, console.cursor_col, console.win_right); }

void delete_line() {
    for (int r = console.cursor_row; r < console.win_bottom; ++r)
        for (int c = console.win_left; c <= console.win_right; ++c)
            console.cells[r - 1][c - 1] = console.cells[r][c - 1];
    blank_cells(console.win_bottom, console.win_left, console.win_right);
}

void set_window(int x1, int y1, int x2, int y2) {
    if (x1 < 1 || y1 < 1 || x2 > console_cols || y2 > console_rows || x1 > x2 || y1 > y2) return;
    console.win_left = x1;
    console.win_top = y1;
    console.win_right = x2;
    console.win_bottom = y2;
    console.cursor_col = x1;
    console.cursor_row = y1;
}

int read_key() {
    for (;;) {
        host_wait_key();
        // the overlay's key: inside it, it closes it as Esc would
        if (overlay_close_requested()) return key::esc;
        // Reached only with the overlay closed, since a request made inside it was taken just
        // above; serving it yields no key, so the wait starts over.
        if (overlay_requested()) {
            serve_overlay();
            continue;
        }
        if (!key_queue_empty()) return key_queue_pop();
    }
}
bool key_pressed() {
    host_poll_keys();
    if (overlay_requested() && !overlay_open()) serve_overlay();
    return !key_queue_empty();
}
void delay_ms(long ms) {
    if (ms > 0) host_delay_ms(ms);
    if (overlay_requested() && !overlay_open()) serve_overlay();
}
void sound(int hz) { host_sound(hz); }
void no_sound() { host_no_sound(); }
void end_program(int status) { host_exit(status); }

// ---- the overlay ----

void (*overlay_screen)() = nullptr;

namespace {

bool overlay_asked = false;
bool open_now = false;
bool open_again = false;

// The screen under the overlay: static, being large.
ConsoleState saved_console;
GraphicsState saved_graphics;

}  // namespace

void request_overlay() { overlay_asked = true; }

bool overlay_requested() { return overlay_asked; }

// While open, the pending request makes the overlay's next read_key return Esc, and open_again
// makes serve_overlay run the screen once more; while closed, this is a plain request.
void reopen_overlay() {
    overlay_asked = true;
    open_again = open_now;
}

bool overlay_open() { return open_now; }

bool overlay_close_requested() {
    if (!open_now || !overlay_asked) return false;
    overlay_asked = false;
    return true;
}

void serve_overlay() {
    if (!overlay_asked || open_now) return;
    // Cleared before the screen runs, or its first read_key would take the opening request as one
    // to close.
    overlay_asked = false;
    if (!overlay_screen) return;
    open_now = true;
    saved_console = console;
    saved_graphics = graphics;
    do {
        open_again = false;
        overlay_screen();
    } while (open_again);
    console = saved_console;
    graphics = saved_graphics;
    open_now = false;
    // Drops a request still pending from inside the overlay, which would otherwise open it again
    // at the next wait.
    overlay_asked = false;
    host_mode_changed();
}
