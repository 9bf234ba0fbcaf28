/*
 * Decides whether the text cursor is visible, which needs text mode and a position inside the
 * console.
 */
#include "hosts/cursor_blink.h"

#include "machine/console.h"
#include "machine/graphics.h"

bool cursor_shows() {
    if (graphics.active) return false;
    const int col = console.cursor_col - 1, row = console.cursor_row - 1;
    if (col < 0 || col >= console_cols || row < 0 || row >= console_rows) return false;
    const uint8_t attr = console.cells[row][col].attr;
    // Equal colours hide it: 0x77 gives 7 on both sides.
    return (attr & 0x0F) != ((attr >> 4) & 0x07);
}
