// Data entry: the numeric entry field, the pieces the dialogs share, and the
// three dialogs that edit the parameters.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "params/params.h"
#include "textui/format.h"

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
    uint8_t cursor;  // 1 to width (width + 1 only transiently)
};

// Runs one entry in the field at (column, row). Leaves the console window on
// the field's row; the caller sets the whole screen again.
EntryResult edit_numeric_field(uint8_t column, uint8_t row, uint8_t width, uint8_t decimals, long double initial);

// The number an entry's text stands for: an optional sign, then digits with
// at most one decimal comma and at least one digit. Any other text reads as
// 0, and so does a value of 100000 or more.
long double entry_text_value(std::string_view text);

// Why a dialog refuses a value.
enum class EntryError : uint8_t { Zero = 0, BelowMinimum = 1, AboveMaximum = 2 };

// The number a help line shows, read when its box is drawn, so that a bound
// that depends on other values (the friction's) is the current one.
using HelpValue = long double (*)();
template <const long double& value>
long double fixed_value() {
    return value;
}
// The limits of a parameter's range rule, as its help box names them.
template <long double SimulationParameters::*field>
long double rule_maximum() {
    return range_rule(field).maximum;
}
template <long double SimulationParameters::*field>
long double rule_minimum() {
    return least_accepted_shown(range_rule(field));
}

// A line of a help box, placed relative to the box's corner: a text, and
// when `value` is set, that number after it (with `decimals`, no blanks)
// and `unit`.
struct HelpLine {
    uint8_t column_offset, row_offset;
    const char* text;  // UTF-8
    HelpValue value = nullptr;
    uint8_t decimals = 0;
    const char* unit = "";
    // set: while it answers true the number is a lesson's secret, and the
    // line shows "?????" in its place
    bool (*withheld)() = nullptr;
};

// Whether a help box repaints the desktop under the dialog (rows 8 to 19).
enum class DesktopRepaint : uint8_t { Keep, Repaint };

// A cyan help box centred on the screen.
struct FieldHelp {
    uint8_t width, height;
    const char* title;  // UTF-8, framed by blanks
    std::span<const HelpLine> lines;
    DesktopRepaint before, after;
};

// Label (white on blue), the grey value area with the value, and the unit.
void draw_field_row(int column, int row, std::string_view label, std::string_view unit, long double value, int width,
                    int decimals);
// The dialog legend on row 25, the two other labels white and this one yellow.
void highlight_field_label(int column, int row, int other_row_1, int other_row_2, std::string_view label,
                           std::string_view other_label_1, std::string_view other_label_2);
// The red error box on rows 20-22 with its tone; waits for one key code and
// repaints the desktop under the box.
void show_entry_error(EntryError kind);
// Shows a help box; waits for a whole key.
void show_field_help(const FieldHelp& help);
// The desktop pattern on every row from first_row to last_row.
void repaint_desktop_rows(int first_row, int last_row);

// The row of a value the lesson's teacher hid: label, value area showing
// "?????" where a value would end, and unit.
void draw_hidden_field_row(int column, int row, std::string_view label, std::string_view unit, int width);
// F1 on a hidden field: says that the teacher hid it.
void show_hidden_field_help(std::string_view title);

// Draws a dialog's box (white on blue) centred on the screen with its title.
void draw_dialog_box(int width, int height, std::string_view title);
// Leaves a dialog: whole-screen window, cursor parked, menu legend.
void close_dialog();

// How a dialog field keeps its value in the parameters.
enum class FieldStorage : uint8_t {
    Direct,        // the parameter as typed
    PhaseDegrees,  // phase_degrees, and phase_radians from it at once
    StepCount,     // time_step, typed as a count of hundred-thousandths behind "0,0"
    DisplaySpeed,  // frame_delay_ms, typed as the display speed in percent
    ModeSelector,  // display_mode, toggled with Space; no entry field
};

// Whether the lowest value of a range is itself accepted.
enum class MinimumBound : uint8_t { Accepted, Refused };
// Whether a value of exactly 0, within the range, is refused as Zero.
enum class ZeroValue : uint8_t { Accepted, Refused };
// Where a range's highest value comes from.
enum class MaximumBound : uint8_t { Fixed, CriticalDamping };

// The tests of a stored value, in this order: above the maximum ->
// AboveMaximum; under the minimum -> below_error; then 0 -> Zero.
struct FieldLimits {
    long double minimum, maximum;
    MinimumBound minimum_bound;
    EntryError below_error;
    ZeroValue zero;
    MaximumBound maximum_bound;  // CriticalDamping: friction_maximum() of the current k and m
};

// One row of a dialog and the entry that edits it.
struct DialogField {
    const char* label;  // UTF-8; starts 3 columns right of the box
    const char* unit;
    uint8_t row_offset;    // from the box's top row
    uint8_t field_offset;  // the entry's first cell (the selector's), from the box's left column
    uint8_t row_width;     // of the value the row shows
    uint8_t width;         // of the entry
    uint8_t decimals;
    FieldStorage storage;
    long double SimulationParameters::*parameter;  // nullptr for the selector
    FieldLimits limits;
    FieldHelp help;
    int8_t hides = -1;  // the HiddenValue a lesson may hide in this row; -1: none
};

// A dialog: its box, centred, and its fields, visited in a cycle.
struct ParameterDialog {
    const char* title;
    uint8_t width, height;
    std::span<const DialogField> fields;
};

// The largest friction the dialog accepts, as a range names it: one last
// decimal below the bound the dialog applies, and never below 0.
long double shown_friction_maximum(const SimulationParameters& p);
// The friction maximum the help box shows: one last decimal below the bound
// (2*sqrt(k*m) - 0,00002), so that typing it back is accepted, even where
// that reads "-0,00000" over a bound of a few millionths; 0 where the bound
// itself is negative, so that the help names a friction that leaves the
// dialog.
long double help_friction_maximum();

// The value a field's entry starts on in `p`, in the units the student types.
long double field_typed_value(const DialogField& f, const SimulationParameters& p);
// Stores `typed` into `p` as an entry's result is stored, untested.
void store_field_value(const DialogField& f, long double typed, SimulationParameters& p);
// Stores `typed` into `p` as an entry left with Enter would; when the
// field's tests refuse it, `p` is left as it was and `error` says why.
bool enter_field_value(const DialogField& f, long double typed, SimulationParameters& p, EntryError& error);
// The range the field accepts over `p`, as the student types its values:
// from `lowest` (itself refused when `lowest_refused`: anything above it is
// taken, however little) to `highest`.
void field_typed_range(const DialogField& f, const SimulationParameters& p, long double& lowest, bool& lowest_refused,
                       long double& highest);

// Runs a dialog until the student leaves it with Esc on a field that holds
// an acceptable value.
void run_dialog(const ParameterDialog& dialog);

// The three dialogs.
extern const ParameterDialog motion_dialog, time_dialog, display_dialog;
void edit_motion_values();
void edit_time_options();
void edit_display_options();
