// The pieces the three parameter dialogs share: field rows, label highlight,
// error and help boxes, desktop repaints, the dialog box and its closing.
#include <cmath>

#include "entry/entry.h"
#include "params/params.h"
#include "platform/console.h"
#include "textui/format.h"
#include "textui/screen.h"

namespace {

struct ErrorText {
    const char* message;
    int box_width;
};

const ErrorText error_texts[] = {
    {"O valor dessa grandeza não pode ser 0.", 52},
    {"O valor inserido é menor que o valor mínimo dessa grandeza.", 72},
    {"O valor inserido é maior que o valor máximo dessa grandeza.", 72},
};

}  // namespace

void draw_field_row(int column, int row, std::string_view label, std::string_view unit, long double value, int width,
                    int decimals) {
    const int n = text_length(label);
    text_background(Blue);
    text_color(White);
    write_at(column, row, label);
    goto_xy(column + n + width + 3, row);
    write_text(" ");
    write_text(unit);
    text_background(LightGrey);
    text_color(Black);
    goto_xy(column + n + 1, row);
    write_raw(blank_line, width + 2);
    const int value_width = width > 1 ? width - 1 : 0;
    write_at(column + n + 3, row,
             format_decimal(value, static_cast<unsigned>(value_width), static_cast<unsigned>(decimals)).view());
}

void highlight_field_label(int column, int row, int other_row_1, int other_row_2, std::string_view label,
                           std::string_view other_label_1, std::string_view other_label_2) {
    show_dialog_keys();
    text_background(Blue);
    text_color(White);
    write_at(column, other_row_1, other_label_1);
    write_at(column, other_row_2, other_label_2);
    text_color(Yellow);
    write_at(column, row, label);
}

void repaint_desktop_rows(int first_row, int last_row) {
    text_background(Cyan);
    text_color(Green);
    for (int row = first_row; row <= last_row; ++row) {
        goto_xy(2, row);
        write_raw(shade_line, screen_line_length);
    }
}

void show_entry_error(EntryError kind) {
    whole_screen();
    const ErrorText& e = error_texts[static_cast<int>(kind)];
    const TextBox box{static_cast<uint8_t>(centred_column(e.box_width)), 20, static_cast<uint8_t>(e.box_width), 3};
    text_background(Red);
    text_color(Yellow);
    draw_box(box);
    text_background(Red);
    text_color(Yellow);
    goto_xy(box.left + 3, 21);
    write_text("Erro !  ");
    write_text(e.message);
    show_press_any_key();
    park_cursor();
    error_beep();
    // One code only: of an extended key the scan code is left for the entry
    // that follows.
    read_key();
    repaint_desktop_rows(20, 23);
}

void show_field_help(const FieldHelp& help) {
    whole_screen();
    if (help.before == DesktopRepaint::Repaint) repaint_desktop_rows(8, 19);
    show_press_any_key();
    const TextBox box{static_cast<uint8_t>(centred_column(help.width)), static_cast<uint8_t>(centred_row(help.height)),
                      help.width, help.height};
    text_background(Cyan);
    text_color(Blue);
    draw_box(box);
    text_background(LightGrey);
    text_color(Blue);
    write_at(centred_column(text_length(help.title)), box.top, help.title);
    text_background(Cyan);
    text_color(Blue);
    for (const HelpLine& line : help.lines) {
        write_at(box.left + line.column_offset, box.top + line.row_offset, line.text);
        if (!line.value) continue;
        const DecimalText shown = format_decimal(line.value(), 12, line.decimals);
        write_text(trimmed(shown));
        write_text(line.unit);
    }
    park_cursor();
    // the whole key: an extended key leaves nothing behind
    read_whole_key();
    if (help.after == DesktopRepaint::Repaint) repaint_desktop_rows(8, 19);
}

void draw_dialog_box(int width, int height, std::string_view title) {
    whole_screen();
    const TextBox box{static_cast<uint8_t>(centred_column(width)), static_cast<uint8_t>(centred_row(height)),
                      static_cast<uint8_t>(width), static_cast<uint8_t>(height)};
    text_background(Blue);
    text_color(White);
    draw_box(box);
    text_background(LightGrey);
    text_color(Blue);
    write_at(centred_column(text_length(title)), box.top, title);
}

void close_dialog() {
    whole_screen();
    park_cursor();
    show_menu_keys();
}

namespace {

// The value a field's entry starts on, in the units the student types.
long double entry_value(const DialogField& f) {
    switch (f.storage) {
    case FieldStorage::StepCount: return std::nearbyint(params.time_step * time_step_count_unit);  // halves to even
    case FieldStorage::DisplaySpeed: return display_speed(params);
    case FieldStorage::Direct:
    case FieldStorage::PhaseDegrees:
    case FieldStorage::ModeSelector: break;
    }
    return f.parameter ? *f.parameter : 0;
}

// The value a row shows.
long double row_value(const DialogField& f) {
    switch (f.storage) {
    case FieldStorage::StepCount: return params.time_step;  // covered by the count, see draw_row
    case FieldStorage::DisplaySpeed: return std::trunc(display_speed(params));
    case FieldStorage::ModeSelector: return 0;
    case FieldStorage::Direct:
    case FieldStorage::PhaseDegrees: break;
    }
    return *f.parameter;
}

// Stores an entry's result at once, before any test.
void store(const DialogField& f, long double typed) {
    switch (f.storage) {
    case FieldStorage::Direct: *f.parameter = typed; break;
    case FieldStorage::PhaseDegrees:
        *f.parameter = typed;
        params.phase_radians = params.phase_degrees * pi_ld / 180;
        break;
    case FieldStorage::StepCount: params.time_step = typed / time_step_count_unit; break;
    case FieldStorage::DisplaySpeed: params.frame_delay_ms = no_speed_delay_ms - delay_ms_per_speed * typed; break;
    case FieldStorage::ModeSelector: break;
    }
}

// The value the field's tests compare with its limits.
long double tested_value(const DialogField& f) {
    switch (f.storage) {
    case FieldStorage::StepCount: return params.time_step;
    case FieldStorage::DisplaySpeed: return display_speed(params);
    case FieldStorage::Direct:
    case FieldStorage::PhaseDegrees:
    case FieldStorage::ModeSelector: break;
    }
    return *f.parameter;
}

// A spring constant or mass that shows as 0,00000 can make the bound
// negative; friction 0 must still pass so that the dialog can be left. The
// pre-run checks keep the true bound and name the friction there.
long double dialog_friction_maximum() {
    const long double bound = friction_maximum(params);
    return bound < 0 ? 0 : bound;
}

// The first test that refuses the field's stored value, if any.
bool refused(const DialogField& f, EntryError& error) {
    const FieldLimits& l = f.limits;
    const long double v = tested_value(f);
    const long double maximum =
        l.maximum_bound == MaximumBound::CriticalDamping ? dialog_friction_maximum() : l.maximum;
    if (v > maximum) {
        error = EntryError::AboveMaximum;
        return true;
    }
    if (l.minimum_bound == MinimumBound::Accepted ? v < l.minimum : v <= l.minimum) {
        error = l.below_error;
        return true;
    }
    if (l.zero == ZeroValue::Refused && v == 0) {
        error = EntryError::Zero;
        return true;
    }
    return false;
}

const char* selector_text() { return params.display_mode == Manual ? "MANUAL" : " AUTO "; }

void write_selector(int column, int row) {
    text_background(LightGrey);
    text_color(Black);
    goto_xy(column, row);
    write_text(selector_text());
    park_cursor();
}

void show_selector_keys() {
    static const LegendPart parts[] = {
        {"SPACE", true}, {" - Seleciona    ", false}, {"F1", true}, {" - Ajuda    ", false},
        {"ESC", true},   {" - Cancela", false},
    };
    write_legend(17, parts);
}

struct DialogPlace {
    const ParameterDialog& dialog;
    int left, top, label_column;
    int row(int i) const { return top + dialog.fields[i].row_offset; }
    int column(int i) const { return left + dialog.fields[i].field_offset; }
};

void draw_row(const DialogPlace& p, int i) {
    const DialogField& f = p.dialog.fields[i];
    draw_field_row(p.label_column, p.row(i), f.label, f.unit, row_value(f), f.row_width, f.decimals);
    if (f.storage == FieldStorage::ModeSelector) {
        write_selector(p.column(i), p.row(i));
    } else if (f.storage == FieldStorage::StepCount) {
        // the count, four digits with leading zeros, right behind the fixed "0,0"
        const DecimalText count = format_decimal(entry_value(f), f.width, 0);
        text_background(LightGrey);
        text_color(Black);
        goto_xy(p.column(i), p.row(i));
        for (int k = 0; k < count.length; ++k)
            write_char(static_cast<uint8_t>(count.text[k] == ' ' ? '0' : count.text[k]));
    }
}

// What the dialog does after a field step.
enum class DialogStep { NewPass, Closed, Next, Previous };

// The selector's own keys: Space toggles and stores at once, Tab and
// Shift-Tab leave it, F1 shows its help, Esc closes the dialog.
DialogStep selector_step(const DialogPlace& p, int i, int previous, int next) {
    const DialogField& f = p.dialog.fields[i];
    const ParameterDialog& d = p.dialog;
    for (;;) {
        whole_screen();
        highlight_field_label(p.label_column, p.row(i), p.row(previous), p.row(next), f.label, d.fields[previous].label,
                              d.fields[next].label);
        show_selector_keys();
        write_selector(p.column(i), p.row(i));
        int c = read_key();
        if (c == 0) {
            c = read_key();
            if (c == key::shift_tab) return DialogStep::Previous;
            if (c == key::f1) {
                show_field_help(f.help);
                return DialogStep::NewPass;
            }
        } else if (c == key::space) {
            set_window(p.column(i), p.row(i), p.column(i) + 6, p.row(i));
            text_background(LightGrey);
            text_color(Black);
            clear_to_eol();
            params.display_mode = params.display_mode == Manual ? Auto : Manual;
            write_text(selector_text());
        } else if (c == key::tab) {
            return DialogStep::Next;
        } else if (c == key::esc) {
            close_dialog();
            return DialogStep::Closed;
        }
    }
}

// One entry: highlight, edit, store; then help, a refusal, the close on
// Esc, or the way to the next or previous field.
DialogStep entry_step(const DialogPlace& p, int i, int previous, int next) {
    const DialogField& f = p.dialog.fields[i];
    const ParameterDialog& d = p.dialog;
    highlight_field_label(p.label_column, p.row(i), p.row(previous), p.row(next), f.label, d.fields[previous].label,
                          d.fields[next].label);
    const EntryResult r = edit_numeric_field(static_cast<uint8_t>(p.column(i)), static_cast<uint8_t>(p.row(i)), f.width,
                                             f.decimals, entry_value(f));
    store(f, r.value);
    whole_screen();
    if (r.ending == EntryEnding::Help) {
        show_field_help(f.help);
        return DialogStep::NewPass;
    }
    EntryError error = EntryError::Zero;
    if (refused(f, error)) {
        show_entry_error(error);
        return DialogStep::NewPass;
    }
    if (r.ending == EntryEnding::Cancel) {
        close_dialog();
        return DialogStep::Closed;
    }
    return r.ending == EntryEnding::Forward ? DialogStep::Next : DialogStep::Previous;
}

}  // namespace

long double field_typed_value(const DialogField& f) { return entry_value(f); }

void store_field_value(const DialogField& f, long double typed) { store(f, typed); }

bool enter_field_value(const DialogField& f, long double typed, EntryError& error) {
    const SimulationParameters before = params;
    store(f, typed);
    if (!refused(f, error)) return true;
    params = before;
    return false;
}

void field_typed_range(const DialogField& f, long double& lowest, long double& highest) {
    const FieldLimits& l = f.limits;
    // in the units the student types: the count of the time step
    const long double unit = f.storage == FieldStorage::StepCount ? time_step_count_unit : 1;
    const long double smallest = f.decimals == 0 ? 1 : smallest_shown_value;
    const bool minimum_refused =
        l.minimum_bound == MinimumBound::Refused || (l.zero == ZeroValue::Refused && l.minimum == 0);
    lowest = l.minimum * unit + (minimum_refused ? smallest : 0);
    highest = l.maximum_bound == MaximumBound::CriticalDamping ? shown_friction_maximum() : l.maximum * unit;
}

long double shown_friction_maximum() {
    const long double shown = dialog_friction_maximum() - friction_margin;
    return shown < 0 ? 0 : shown;
}

void run_dialog(const ParameterDialog& dialog) {
    const int left = centred_column(dialog.width), top = centred_row(dialog.height);
    const DialogPlace place{dialog, left, top, left + 3};
    const int count = static_cast<int>(dialog.fields.size());
    int current = 0;
    for (;;) {
        draw_dialog_box(dialog.width, dialog.height, dialog.title);
        for (int i = 0; i < count; ++i) draw_row(place, i);
        for (bool new_pass = false; !new_pass;) {
            whole_screen();
            const int previous = (current + count - 1) % count;
            const int next = (current + 1) % count;
            const DialogStep step = dialog.fields[current].storage == FieldStorage::ModeSelector
                                        ? selector_step(place, current, previous, next)
                                        : entry_step(place, current, previous, next);
            switch (step) {
            case DialogStep::NewPass: new_pass = true; break;
            case DialogStep::Closed: return;
            case DialogStep::Next: current = next; break;
            case DialogStep::Previous: current = previous; break;
            }
        }
    }
}
