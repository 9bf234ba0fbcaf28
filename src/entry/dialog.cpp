// The field engine of the three parameter dialogs: what a field shows and
// stores, the tests of a typed value, and the dialog's walk through its
// fields. Its boxes are in dialog_pieces.cpp.
#include <cmath>

#include "access/screen_model.h"
#include "entry/entry.h"
#include "machine/console.h"
#include "params/hidden.h"
#include "params/params.h"
#include "textui/format.h"
#include "textui/screen.h"

namespace {

// The value a field's entry starts on, in the units the student types.
long double entry_value(const DialogField& f, const SimulationParameters& p) {
    switch (f.storage) {
    case FieldStorage::StepCount: return std::nearbyint(p.time_step * time_step_count_unit);  // halves to even
    case FieldStorage::DisplaySpeed: return display_speed(p);
    case FieldStorage::Direct:
    case FieldStorage::PhaseDegrees:
    case FieldStorage::ModeSelector: break;
    }
    return f.parameter ? p.*f.parameter : 0;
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
    return params.*f.parameter;
}

// Stores an entry's result at once, before any test.
void store(const DialogField& f, long double typed, SimulationParameters& p) {
    switch (f.storage) {
    case FieldStorage::Direct: p.*f.parameter = typed; break;
    case FieldStorage::PhaseDegrees:
        p.*f.parameter = typed;
        p.phase_radians = p.phase_degrees * pi_ld / 180;
        break;
    case FieldStorage::StepCount: p.time_step = typed / time_step_count_unit; break;
    case FieldStorage::DisplaySpeed: p.frame_delay_ms = no_speed_delay_ms - delay_ms_per_speed * typed; break;
    case FieldStorage::ModeSelector: break;
    }
}

// The value the field's tests compare with its limits.
long double tested_value(const DialogField& f, const SimulationParameters& p) {
    switch (f.storage) {
    case FieldStorage::StepCount: return p.time_step;
    case FieldStorage::DisplaySpeed: return display_speed(p);
    case FieldStorage::Direct:
    case FieldStorage::PhaseDegrees:
    case FieldStorage::ModeSelector: break;
    }
    return p.*f.parameter;
}

// A spring constant or mass that shows as 0,00000 can make the bound
// negative; friction 0 must still pass so that the dialog can be left. The
// pre-run checks keep the true bound and name the friction there.
long double dialog_friction_maximum(const SimulationParameters& p) {
    const long double bound = friction_maximum(p);
    return bound < 0 ? 0 : bound;
}

// The first test that refuses the field's stored value, if any.
bool refused(const DialogField& f, const SimulationParameters& p, EntryError& error) {
    const FieldLimits& l = f.limits;
    const long double v = tested_value(f, p);
    const long double maximum =
        l.maximum_bound == MaximumBound::CriticalDamping ? dialog_friction_maximum(p) : l.maximum;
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

// The value a row or an ended entry shows, as text: the selector's word,
// the time step's count behind its "0,0".
void describe_value(const DialogPlace& p, int i, long double value, int width) {
    const DialogField& f = p.dialog.fields[i];
    if (f.storage == FieldStorage::ModeSelector) {
        model_set_field_value(i, selector_text());
        return;
    }
    if (f.storage == FieldStorage::StepCount) {
        const DecimalText count = format_decimal(entry_value(f, params), f.width, 0);
        char text[16] = "0,0";
        int n = 3;
        for (int k = 0; k < count.length && n < 15; ++k) text[n++] = count.text[k] == ' ' ? '0' : count.text[k];
        model_set_field_value(i, std::string_view(text, static_cast<size_t>(n)));
        return;
    }
    model_set_field_value(i, trimmed(format_decimal(value, static_cast<unsigned>(width), f.decimals)));
}

// Whether the lesson's teacher hid the row's value.
bool hidden_row(const DialogField& f) { return f.hides >= 0 && value_hidden(static_cast<HiddenValue>(f.hides)); }

void draw_row(const DialogPlace& p, int i) {
    const DialogField& f = p.dialog.fields[i];
    if (hidden_row(f)) {
        draw_hidden_field_row(p.label_column, p.row(i), f.label, f.unit, f.row_width);
        model_set_field(i, f.label, f.unit, model_withheld_value, false, p.label_column, p.row(i),
                        text_length(f.label) + f.row_width + 4 + text_length(f.unit));
        return;
    }
    draw_field_row(p.label_column, p.row(i), f.label, f.unit, row_value(f), f.row_width, f.decimals);
    const int label_cells = text_length(f.label);
    model_set_field(i, f.label, f.unit, "", f.storage == FieldStorage::ModeSelector, p.label_column, p.row(i),
                    label_cells + f.row_width + 4 + text_length(f.unit));
    describe_value(p, i, row_value(f), f.row_width > 1 ? f.row_width - 1 : 0);
    if (f.storage == FieldStorage::ModeSelector) {
        write_selector(p.column(i), p.row(i));
    } else if (f.storage == FieldStorage::StepCount) {
        // the count, four digits with leading zeros, right behind the fixed "0,0"
        const DecimalText count = format_decimal(entry_value(f, params), f.width, 0);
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
        model_focus_field(i);
        describe_value(p, i, 0, 0);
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

// A hidden value takes no entry: Tab, Enter and Shift-Tab pass it, F1 says
// that the teacher hid it, Esc closes the dialog; other keys do nothing.
DialogStep hidden_step(const DialogPlace& p, int i, int previous, int next) {
    const DialogField& f = p.dialog.fields[i];
    const ParameterDialog& d = p.dialog;
    for (;;) {
        whole_screen();
        highlight_field_label(p.label_column, p.row(i), p.row(previous), p.row(next), f.label, d.fields[previous].label,
                              d.fields[next].label);
        model_focus_field(i);
        park_cursor();
        int c = read_key();
        if (c == 0) {
            c = read_key();
            if (c == key::shift_tab) return DialogStep::Previous;
            if (c == key::f1) {
                show_hidden_field_help(f.help.title);
                return DialogStep::NewPass;
            }
        } else if (c == key::tab || c == key::enter) {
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
    model_focus_field(i);
    const EntryResult r = edit_numeric_field(static_cast<uint8_t>(p.column(i)), static_cast<uint8_t>(p.row(i)), f.width,
                                             f.decimals, entry_value(f, params));
    store(f, r.value, params);
    model_edit_done();
    describe_value(p, i, r.value, f.width);
    whole_screen();
    if (r.ending == EntryEnding::Help) {
        show_field_help(f.help);
        return DialogStep::NewPass;
    }
    EntryError error = EntryError::Zero;
    if (refused(f, params, error)) {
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

long double field_typed_value(const DialogField& f, const SimulationParameters& p) { return entry_value(f, p); }

void store_field_value(const DialogField& f, long double typed, SimulationParameters& p) { store(f, typed, p); }

bool enter_field_value(const DialogField& f, long double typed, SimulationParameters& p, EntryError& error) {
    SimulationParameters tried = p;
    store(f, typed, tried);
    if (refused(f, tried, error)) return false;
    p = tried;
    return true;
}

void field_typed_range(const DialogField& f, const SimulationParameters& p, long double& lowest, bool& lowest_refused,
                       long double& highest) {
    const FieldLimits& l = f.limits;
    // in the units the student types: the count of the time step
    const long double unit = f.storage == FieldStorage::StepCount ? time_step_count_unit : 1;
    lowest_refused = l.minimum_bound == MinimumBound::Refused || (l.zero == ZeroValue::Refused && l.minimum == 0);
    lowest = l.minimum * unit;
    highest = l.maximum_bound == MaximumBound::CriticalDamping ? shown_friction_maximum(p) : l.maximum * unit;
}

long double shown_friction_maximum(const SimulationParameters& p) {
    const long double shown = dialog_friction_maximum(p) - friction_margin;
    return shown < 0 ? 0 : shown;
}

long double help_friction_maximum() {
    const long double bound = friction_maximum(params);
    return bound < 0 ? 0 : bound - friction_margin;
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
            const DialogField& f = dialog.fields[current];
            const DialogStep step = hidden_row(f) ? hidden_step(place, current, previous, next)
                                    : f.storage == FieldStorage::ModeSelector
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
