// "Opções" of "Dados": the time step, typed as a count of hundred-thousandths
// of a second behind a fixed "0,0", and the start time.
#include <cmath>

#include "entry/entry.h"
#include "entry/format.h"
#include "params/params.h"
#include "platform/console.h"

namespace {

constexpr int box_width = 42, box_height = 7;
constexpr int box_left = (80 - box_width) / 2, box_top = (25 - box_height) / 2;  // 19, 9
constexpr int label_column = box_left + 3;
constexpr int step_row = box_top + 2, start_row = box_top + 4;
constexpr int step_column = box_left + 32, start_column = box_left + 25;
constexpr const char* step_label = "Intervalo de Tempo (dt):  0,0";
constexpr const char* start_label = "Tempo Inicial (t0): ";

// The count shown and edited, to the nearest whole number, halves to even.
long double step_count() { return std::nearbyint(params.time_step * time_step_count_unit); }

void draw_pass() {
    draw_dialog_box(box_width, box_height, " Opções ");
    draw_field_row(label_column, step_row, step_label, "s", params.time_step, 2, 0);
    const DecimalText count = format_decimal(step_count(), 4, 0);
    text_background(7);
    text_color(0);
    goto_xy(step_column, step_row);
    for (int i = 0; i < count.length; ++i) write_char(static_cast<uint8_t>(count.text[i] == ' ' ? '0' : count.text[i]));
    draw_field_row(label_column, start_row, start_label, "s", params.start_time, 12, 5);
}

const HelpLine step_help[] = {
    {2, 2, "Informe o valor do Intervalo de Tempo."},
    {2, 3, "O valor inserido é dividido por 100.000."},
    {6, 5, "Valor Máximo = 9999 => 0,09999 s"},
    {6, 6, "Valor Mínimo = 1 => 0,00001 s"},
};
const HelpLine start_help[] = {
    {2, 2, "Informe o valor do Tempo Inicial"},
    {2, 3, "em segundos."},
    {4, 5, "Valor Máximo = 99999,99999 s"},
    {4, 6, "Valor Mínimo = 0 s"},
};

}  // namespace

void edit_time_options() {
    int current = 0;
    for (;;) {
        draw_pass();
        for (bool new_pass = false; !new_pass;) {
            set_window(1, 1, 80, 25);
            EntryResult r;
            bool refuse = false;
            EntryError error = EntryError::BelowMinimum;
            if (current == 0) {
                highlight_field_label(label_column, step_row, start_row, start_row, step_label, start_label,
                                      start_label);
                r = edit_numeric_field(step_column, step_row, 4, 0, step_count());
                params.time_step = r.value / time_step_count_unit;
                set_window(1, 1, 80, 25);
                if (r.ending == EntryEnding::Help) {
                    show_field_help(44, 8, " Intervalo de Tempo (dt) ", step_help, 4, false, true);
                } else if (params.time_step > time_step_maximum) {
                    refuse = true;
                    error = EntryError::AboveMaximum;
                } else if (params.time_step <= 0) {
                    refuse = true;
                    error = EntryError::BelowMinimum;
                }
            } else {
                highlight_field_label(label_column, start_row, step_row, step_row, start_label, step_label,
                                      step_label);
                r = edit_numeric_field(start_column, start_row, 12, 5, params.start_time);
                params.start_time = r.value;
                set_window(1, 1, 80, 25);
                if (r.ending == EntryEnding::Help) {
                    show_field_help(36, 8, " Tempo Inicial ", start_help, 4, true, true);
                } else if (params.start_time > start_time_maximum) {
                    refuse = true;
                    error = EntryError::AboveMaximum;
                } else if (params.start_time < 0) {
                    refuse = true;
                    error = EntryError::BelowMinimum;
                }
            }
            switch (finish_field(r.ending, refuse, error)) {
                case DialogStep::NewPass: new_pass = true; break;
                case DialogStep::Closed: return;
                case DialogStep::Next:
                case DialogStep::Previous: current = 1 - current; break;  // both lead to the other field
            }
        }
    }
}
