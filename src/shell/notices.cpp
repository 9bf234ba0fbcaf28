#include "shell/notices.h"

#include <cstdio>

#include "access/screen_model.h"
#include "machine/console.h"
#include "params/params.h"
#include "shell/menus.h"
#include "textui/format.h"
#include "textui/screen.h"

namespace {

// A red message box with the title " ATENÇÃO ", over a freshly drawn frame.
void draw_notice_box(ScreenKind kind, const TextBox& box) {
    model_begin(kind, "ATENÇÃO");
    redraw_menu_frame();
    show_press_any_key();
    text_background(Red);
    text_color(Yellow);
    draw_box(box);
    text_background(LightGrey);
    text_color(Blue);
    write_at(35, box.top, " ATENÇÃO ");
    text_background(Red);
    text_color(Yellow);
}

// Tone, then one key code.
void sound_and_wait() {
    model_any_key(true);
    park_cursor();
    error_beep();
    read_key();
}

}  // namespace

void show_error_list() {
    draw_notice_box(ScreenKind::PreRunList, {7, 6, 65, 12});
    write_at(10, 8, "Erro(s) encontrado(s):");
    model_add_line("Erro(s) encontrado(s):", 8);
    const ParameterErrors list = parameter_errors(params);
    for (int i = 0; i < list.count; ++i) {
        const ParameterError& e = list.errors[i];
        write_at(12, 9 + i, e.name);
        write_text(" ");
        write_text(e.what);
        char line[96];
        std::snprintf(line, sizeof line, "%s %s", e.name, e.what);
        model_add_line(line, 9 + i);
    }
    sound_and_wait();
    show_menu_keys();
}

void show_time_scale_notice() {
    draw_notice_box(ScreenKind::Notice, {8, 10, 64, 5});
    write_at(12, 12, "* A Escala do Tempo foi corrigida para ");
    const DecimalText shown = format_decimal(params.time_scale, 12, 5);
    model_add_line("* A Escala do Tempo foi corrigida para ", 12, trimmed(shown), "s/pixel");
    set_window(51, 12, 78, 12);
    goto_xy(1, 1);
    write_text(trimmed(shown));
    write_text(" s/pixel");
    whole_screen();
    sound_and_wait();
    show_menu_keys();
}

void show_graphics_failure() {
    draw_notice_box(ScreenKind::Notice, {12, 9, 55, 7});
    static constexpr const char* notice[] = {"Erro encontrado ao inicializar o gráfico!",
                                             "Abandonando o programa . . ."};
    for (int i = 0; i < 2; ++i) {
        write_at(18, 11 + 2 * i, notice[i]);
        model_add_line(notice[i], 11 + 2 * i);
    }
    sound_and_wait();
}
