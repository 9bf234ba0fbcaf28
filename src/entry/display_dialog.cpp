// "Opções" of "Gráficos": the display mode selector, the display speed and
// the time scale.
#include <cmath>

#include "entry/entry.h"
#include "params/params.h"
#include "platform/console.h"
#include "shell/screen.h"
#include "shell/shell.h"

namespace {

constexpr int box_width = 46, box_height = 9;
constexpr int box_left = (80 - box_width) / 2, box_top = (25 - box_height) / 2;  // 17, 8
constexpr int label_column = box_left + 3;
constexpr int mode_row = box_top + 2, speed_row = box_top + 4, scale_row = box_top + 6;
constexpr int selector_column = box_left + 23, speed_column = box_left + 29, scale_column = box_left + 22;
constexpr const char* mode_label = "Modo de Exibição: ";
constexpr const char* speed_label = "Velocidade de Exibição: ";
constexpr const char* scale_label = "Escala do Tempo: ";

const char* selector_text() { return params.display_mode == Manual ? "MANUAL" : " AUTO "; }

void write_selector() {
    text_background(7);
    text_color(0);
    goto_xy(selector_column, mode_row);
    write_text(selector_text());
    park_cursor();
}

void draw_pass() {
    draw_dialog_box(box_width, box_height, " Opções ");
    draw_field_row(label_column, mode_row, mode_label, " ", 0, 6, 0);
    write_selector();
    draw_field_row(label_column, speed_row, speed_label, "%", std::trunc(display_speed()), 3, 0);
    draw_field_row(label_column, scale_row, scale_label, "s/pixel", params.time_scale, 12, 5);
}

void show_selector_keys() {
    text_background(0);
    goto_xy(1, 25);
    delete_line();
    text_color(7);
    goto_xy(17, 25);
    write_text("SPACE - Seleciona    F1 - Ajuda    ESC - Cancela");
    text_color(14);
    goto_xy(17, 25);
    write_text("SPACE");
    goto_xy(38, 25);
    write_text("F1");
    goto_xy(52, 25);
    write_text("ESC");
}

const HelpLine mode_help[] = {
    {2, 2, "Selecione o Modo de Exibição dos gráficos:"},
    {4, 4, "AUTO - O tempo evolui automaticamente;"},
    {4, 5, "MANUAL - O tempo evolui pressionando-se Enter."},
};
const HelpLine speed_help[] = {
    {2, 2, "Informe o valor da Velocidade de Exibição."},
    {12, 4, "Valor Máximo = 100 %"},
    {12, 5, "Valor Mínimo = 1 %"},
};
const HelpLine scale_help[] = {
    {2, 2, "Informe o valor da Escala do Tempo"},
    {2, 3, "em segundos por pixel."},
    {3, 5, "Valor Máximo = 100,00000 s/pixel"},
    {3, 6, "Valor Mínimo = 0,00001 s/pixel"},
};

enum class SelectorExit { NextField, PreviousField, Help, Close };

SelectorExit run_selector() {
    for (;;) {
        set_window(1, 1, 80, 25);
        highlight_field_label(label_column, mode_row, scale_row, speed_row, mode_label, scale_label, speed_label);
        show_selector_keys();
        write_selector();
        int c = read_key();
        last_key = static_cast<uint8_t>(c);
        if (c == 0) {
            c = read_key();
            last_key = static_cast<uint8_t>(c);
            if (c == key::shift_tab) return SelectorExit::PreviousField;
            if (c == key::f1) return SelectorExit::Help;
        } else if (c == key::space) {
            set_window(selector_column, mode_row, selector_column + 6, mode_row);
            text_background(7);
            text_color(0);
            clear_to_eol();
            params.display_mode = params.display_mode == Manual ? Auto : Manual;
            write_text(selector_text());
        } else if (c == key::tab) {
            return SelectorExit::NextField;
        } else if (c == key::esc) {
            return SelectorExit::Close;
        }
    }
}

}  // namespace

void edit_display_options() {
    int current = 0;
    for (;;) {
        draw_pass();
        for (bool new_pass = false; !new_pass;) {
            set_window(1, 1, 80, 25);
            if (current == 0) {
                switch (run_selector()) {
                    case SelectorExit::NextField: current = 1; break;
                    case SelectorExit::PreviousField: current = 2; break;
                    case SelectorExit::Help:
                        show_field_help(52, 8, " Modo de exibição ", mode_help, 3, true, true);
                        new_pass = true;
                        break;
                    case SelectorExit::Close: close_dialog(); return;
                }
                continue;
            }
            EntryResult r;
            bool refuse = false;
            EntryError error = EntryError::BelowMinimum;
            if (current == 1) {
                highlight_field_label(label_column, speed_row, mode_row, scale_row, speed_label, mode_label,
                                      scale_label);
                r = edit_numeric_field(speed_column, speed_row, 3, 0, display_speed());
                params.frame_delay_ms = no_speed_delay_ms - delay_ms_per_speed * r.value;
                set_window(1, 1, 80, 25);
                const long double speed = display_speed();
                if (r.ending == EntryEnding::Help) {
                    show_field_help(46, 7, " Velocidade de Exibição ", speed_help, 3, true, true);
                } else if (speed > speed_maximum) {
                    refuse = true;
                    error = EntryError::AboveMaximum;
                } else if (speed <= 0) {
                    refuse = true;
                    error = EntryError::Zero;
                }
            } else {
                highlight_field_label(label_column, scale_row, speed_row, mode_row, scale_label, speed_label,
                                      mode_label);
                r = edit_numeric_field(scale_column, scale_row, 12, 5, params.time_scale);
                params.time_scale = r.value;
                set_window(1, 1, 80, 25);
                if (r.ending == EntryEnding::Help) {
                    show_field_help(38, 8, " Escala do Tempo ", scale_help, 4, true, true);
                } else if (params.time_scale > time_scale_maximum) {
                    refuse = true;
                    error = EntryError::AboveMaximum;
                } else if (params.time_scale <= 0) {
                    refuse = true;
                    error = EntryError::BelowMinimum;
                }
            }
            switch (finish_field(r.ending, refuse, error)) {
                case DialogStep::NewPass: new_pass = true; break;
                case DialogStep::Closed: return;
                case DialogStep::Next: current = (current + 1) % 3; break;
                case DialogStep::Previous: current = (current + 2) % 3; break;
            }
        }
    }
}
