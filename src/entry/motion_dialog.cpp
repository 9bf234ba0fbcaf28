// "Alterar Valores": amplitude, phase constant, spring constant, mass and
// friction coefficient.
#include <cmath>

#include "entry/entry.h"
#include "entry/format.h"
#include "params/params.h"
#include "platform/console.h"

namespace {

constexpr int box_width = 52, box_height = 13;
constexpr int box_left = (80 - box_width) / 2, box_top = (25 - box_height) / 2;  // 14, 6
constexpr int label_column = box_left + 3;
constexpr int field_count = 5;

struct MotionField {
    int row;
    const char* label;
    const char* unit;
    long double* value;
};

const MotionField fields[field_count] = {
    {box_top + 2, "Amplitude do Movimento: ", "m", &params.amplitude},
    {box_top + 4, "Constante de Fase: ", "°", &params.phase_degrees},
    {box_top + 6, "Constante Elástica da Mola: ", "N/m", &params.spring_constant},
    {box_top + 8, "Massa do Corpo: ", "Kg", &params.mass},
    {box_top + 10, "Coeficiente de Atrito: ", "Kg/s", &params.friction},
};

int field_column(int i) { return label_column + text_length(fields[i].label) + 2; }

void draw_pass() {
    draw_dialog_box(box_width, box_height, " Alterar Valores ");
    for (const MotionField& f : fields) draw_field_row(label_column, f.row, f.label, f.unit, *f.value, 12, 5);
}

const HelpLine amplitude_help[] = {
    {2, 2, "Informe o valor da Amplitude do Movimento"},
    {2, 3, "em metros."},
    {9, 5, "Valor Máximo = 100,00000 m"},
    {9, 6, "Valor Mínimo = -100,00000 m"},
};
const HelpLine phase_help[] = {
    {2, 2, "Informe o valor da Constante de Fase"},
    {2, 3, "em graus."},
    {6, 5, "Valor Máximo = 360,00000 °"},
    {6, 6, "Valor Mínimo = -360,00000 °"},
};
const HelpLine spring_help[] = {
    {2, 2, "Informe o valor da Constante Elástica"},
    {2, 3, "da Mola em Newtons por metro."},
    {6, 5, "Valor Máximo = 1000,00000 N/m"},
    {6, 6, "Valor Mínimo = 0,00001 N/m"},
};
const HelpLine mass_help[] = {
    {2, 2, "Informe o valor da Massa do Corpo"},
    {2, 3, "em quilogramas."},
    {5, 5, "Valor Máximo = 100,00000 Kg"},
    {5, 6, "Valor Mínimo = 0,00001 Kg"},
};

void show_help(int i) {
    switch (i) {
        case 0: show_field_help(45, 8, " Amplitude ", amplitude_help, 4, false, false); break;
        case 1: show_field_help(40, 8, " Constante de Fase ", phase_help, 4, false, false); break;
        case 2: show_field_help(41, 8, " Constante Elástica da Mola ", spring_help, 4, false, false); break;
        case 3: show_field_help(37, 8, " Massa do Corpo ", mass_help, 4, false, false); break;
        default: {
            // The maximum shown is one last decimal below the bound the test
            // applies, so that typing it back is accepted.
            const DecimalText max = format_decimal(friction_maximum() - friction_margin, 12, 5);
            char text[decimal_text_capacity + 8];
            int n = 0;
            for (int k = 0; k < max.length; ++k)
                if (max.text[k] != ' ') text[n++] = max.text[k];
            for (const char* s = " Kg/s"; *s; ++s) text[n++] = *s;
            text[n] = '\0';
            const HelpLine friction_help[] = {
                {2, 2, "Informe o valor do Coeficiente de Atrito."},
                {10, 4, "Valor Máximo ="},
                {25, 4, text},
                {10, 5, "Valor Mínimo = 0,00001 Kg/s"},
            };
            show_field_help(45, 8, " Coeficiente de Atrito ", friction_help, 4, false, false);
            break;
        }
    }
}

// The first test that refuses the field's stored value, if any.
bool refused(int i, EntryError& error) {
    const long double v = *fields[i].value;
    switch (i) {
        case 0:
            if (v > amplitude_maximum) { error = EntryError::AboveMaximum; return true; }
            if (v < -amplitude_maximum) { error = EntryError::BelowMinimum; return true; }
            return false;
        case 1:
            if (v > phase_maximum_degrees) { error = EntryError::AboveMaximum; return true; }
            if (v < -phase_maximum_degrees) { error = EntryError::BelowMinimum; return true; }
            return false;
        case 2:
            if (v > spring_constant_maximum) { error = EntryError::AboveMaximum; return true; }
            if (v < 0) { error = EntryError::BelowMinimum; return true; }
            if (v == 0) { error = EntryError::Zero; return true; }
            return false;
        case 3:
            if (v > mass_maximum) { error = EntryError::AboveMaximum; return true; }
            if (v < 0) { error = EntryError::BelowMinimum; return true; }
            if (v == 0) { error = EntryError::Zero; return true; }
            return false;
        default:
            if (v > friction_maximum()) { error = EntryError::AboveMaximum; return true; }
            if (v < 0) { error = EntryError::BelowMinimum; return true; }
            return false;
    }
}

}  // namespace

void edit_motion_values() {
    int current = 0;
    for (;;) {
        draw_pass();
        for (bool new_pass = false; !new_pass;) {
            set_window(1, 1, 80, 25);
            const int previous = (current + field_count - 1) % field_count;
            const int next = (current + 1) % field_count;
            highlight_field_label(label_column, fields[current].row, fields[previous].row, fields[next].row,
                                  fields[current].label, fields[previous].label, fields[next].label);
            const EntryResult r = edit_numeric_field(static_cast<uint8_t>(field_column(current)),
                                                     static_cast<uint8_t>(fields[current].row), 12, 5,
                                                     *fields[current].value);
            *fields[current].value = r.value;
            if (current == 1) params.phase_radians = params.phase_degrees * pi_ld / 180;
            set_window(1, 1, 80, 25);
            EntryError error = EntryError::Zero;
            if (r.ending == EntryEnding::Help) show_help(current);
            const bool refuse = r.ending != EntryEnding::Help && refused(current, error);
            switch (finish_field(r.ending, refuse, error)) {
                case DialogStep::NewPass: new_pass = true; break;
                case DialogStep::Closed: return;
                case DialogStep::Next: current = next; break;
                case DialogStep::Previous: current = previous; break;
            }
        }
    }
}
