// Data entry: the numeric entry field, the pieces the dialogs share, and the
// three dialogs that edit the parameters.
#pragma once
#include <cstdint>
#include <string_view>

#include "entry/format.h"

// How an entry ended.
enum class EntryEnding : uint8_t {
    Forward,   // Enter or Tab
    Backward,  // Shift-Tab
    Help,      // F1
    Cancel,    // Esc
};

struct EntryResult {
    long double value;
    EntryEnding ending;
};

// A field starts on a formatted value, and its length is a byte.
constexpr int entry_text_capacity = decimal_text_capacity;
static_assert(entry_text_capacity <= UINT8_MAX);

// One entry while it runs.
struct NumericField {
    uint8_t column, row;  // screen position of the first cell, 1-based
    uint8_t width;        // editable columns; the field covers width + 1 cells
    uint8_t decimals;
    long double initial;  // shown at the start, returned on Esc
    char text[entry_text_capacity + 1];
    uint8_t length;
    uint8_t cursor;       // 1 to width (width + 1 only transiently)
};

// Runs one entry in the field at (column, row). Leaves the console window on
// the field's row; the caller sets the whole screen again.
EntryResult edit_numeric_field(uint8_t column, uint8_t row, uint8_t width, uint8_t decimals,
                               long double initial);

// The number an entry's text stands for: an optional sign, then digits with
// at most one decimal comma and at least one digit. Any other text reads as
// 0, and so does a value of 100000 or more.
long double entry_text_value(std::string_view text);

// Why a dialog refuses a value.
enum class EntryError : uint8_t { Zero = 0, BelowMinimum = 1, AboveMaximum = 2 };

// A line of a help box, placed relative to the box's corner.
struct HelpLine {
    uint8_t column_offset, row_offset;
    const char* text;  // UTF-8
};

// Label (white on blue), the grey value area with the value, and the unit.
void draw_field_row(int column, int row, std::string_view label, std::string_view unit,
                    long double value, int width, int decimals);
// The dialog legend on row 25, the two other labels white and this one yellow.
void highlight_field_label(int column, int row, int other_row_1, int other_row_2,
                           std::string_view label, std::string_view other_label_1,
                           std::string_view other_label_2);
// The red error box on rows 20-22 with its tone; waits for one key code and
// repaints the desktop under the box.
void show_entry_error(EntryError kind);
// A cyan help box centred on the screen; waits for a whole key.
void show_field_help(int width, int height, std::string_view title, const HelpLine* lines,
                     int line_count, bool clear_before, bool clear_after);
// The desktop pattern on every row from first_row to last_row.
void repaint_desktop_rows(int first_row, int last_row);

// Draws a dialog's box (white on blue) centred on the screen with its title;
// the box's corner is left in text_box.
void draw_dialog_box(int width, int height, std::string_view title);
// Leaves a dialog: whole-screen window, cursor parked, menu legend.
void close_dialog();

// What a dialog does after an entry whose value it has stored and tested:
// a new pass after help or a refusal (shown here), the end of the dialog on
// Esc (closed here), otherwise the next or the previous field.
enum class DialogStep { NewPass, Closed, Next, Previous };
DialogStep finish_field(EntryEnding ending, bool refused, EntryError error);

// Characters of a UTF-8 text.
int text_length(std::string_view utf8);

void edit_motion_values();
void edit_time_options();
void edit_display_options();
