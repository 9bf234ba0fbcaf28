// What a tap on the page's screen stands for, read from the screen model.
#pragma once
#include <cstdint>

// The keys a tap at cell (col, row) stands for (col 0: on the graphics
// screen), as codes (an extended key as 0 and its scan code); their count.
int tap_keys(int col, int row, uint8_t* codes, int capacity);

// Whether a numeric field's entry runs (where "." is typed by mistake).
bool model_numeric_entry();
