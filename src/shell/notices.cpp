#include "shell/notices.h"

#include "params/params.h"
#include "platform/console.h"
#include "shell/menus.h"
#include "textui/format.h"
#include "textui/screen.h"

namespace {

// A red message box with the title " ATENÇÃO ", over a freshly drawn frame.
void draw_notice_box(const TextBox& box) {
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
    park_cursor();
    error_beep();
    read_key();
}

}  // namespace

void show_error_list() {
    draw_notice_box({7, 6, 65, 12});
    write_at(10, 8, "Erro(s) encontrado(s):");
    const ParameterErrors list = parameter_errors(params);
    for (int i = 0; i < list.count; ++i) {
        write_at(12, 9 + i, list.errors[i].name);
        write_text(" ");
        write_text(list.errors[i].what);
    }
    sound_and_wait();
    show_menu_keys();
}

void show_time_scale_notice() {
    draw_notice_box({8, 10, 64, 5});
    write_at(12, 12, "* A Escala do Tempo foi corrigida para ");
    set_window(51, 12, 78, 12);
    goto_xy(1, 1);
    write_text(trimmed(format_decimal(params.time_scale, 12, 5)));
    write_text(" s/pixel");
    whole_screen();
    sound_and_wait();
    show_menu_keys();
}

void show_graphics_failure() {
    draw_notice_box({12, 9, 55, 7});
    write_at(18, 11, "Erro encontrado ao inicializar o gráfico!");
    write_at(18, 13, "Abandonando o programa . . .");
    sound_and_wait();
}
