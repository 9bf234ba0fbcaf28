/*
 * Shows a help menu over the results panel and runs it until Esc. Opening the window sets the
 * drawing origin that the frames and pages rely on, so it comes before them. Each key read moves a
 * topic number from 1 to 5, opens that topic's page or leaves. A page replaces the menu inside the
 * same panel, waits for a key, and the menu is then painted again. The screen model is told of
 * each change alongside the drawing. The results panel is not restored here, so that is left to
 * the caller.
 */
#include "access/screen_model.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "viz/viz_internal.h"

namespace {

struct HelpTopic {
    const char* name;
    int label_dy;
    int frame_dy1, frame_dy2;
};

const HelpTopic topics[5] = {
    {"Teclas", 35, 30, 45},      {"Gráficos", 60, 55, 70}, {"Resultados", 85, 80, 95},
    {"Animação", 110, 105, 120}, {"Erros", 135, 130, 145},
};

const char* const key_lines[7] = {
    "F1 : Ajuda",
    "F2 : Alterna Modo de Exibição AUTO/MANUAL",
    "F3 : Alterna Janela de Resultados",
    "+/- : Aumenta/Diminui Velocidade de Exibição",
    "Enter : No Modo de Exibição MANUAL, incrementa o",
    "        intervalo de tempo (dt) ao tempo",
    "Esc : Volta à Janela de Menu Principal",
};
constexpr int key_line_dy[7] = {35, 50, 65, 80, 95, 110, 125};

// Bold blue title with a grey shadow on its left.
void draw_title(const char* title) {
    set_text_justify(justify_centre, justify_vcentre);
    set_text_style(font_stroked, 0, 5);
    shadowed_text_rel(145, 10, -1, LightGrey, Blue, title);
    // The second copy, one pixel to the right of the first, thickens the strokes. It relies on
    // shadowed_text_rel leaving the title's colour set.
    text_rel(146, 10, title);
}

void draw_window() {
    open_panel(results_panel, Yellow);
    draw_title("Ajuda");

    // Vertical text reads upward, so ">" points up and "<" down; they stand
    // on the two bars of the key line.
    set_text_style(font_stroked, 1, 4);
    set_text_justify(justify_centre, justify_bottom);
    set_color(LightGrey);
    text_rel(9, 165, ">");
    text_rel(16, 171, "<");
    set_color(Blue);
    text_rel(10, 165, ">");
    text_rel(17, 171, "<");

    set_text_justify(justify_centre, justify_vcentre);
    set_text_style(font_stroked, 0, 4);
    const char* keys = "│ │ - Movimentos  Enter - Confirma  Esc - Cancela";
    shadowed_text_rel(151, 165, -1, LightGrey, Blue, keys);

    set_text_justify(justify_left, justify_vcentre);
    set_text_style(font_stroked, 0, 5);
    model_begin(ScreenKind::HelpWindow, "Ajuda");
    for (const HelpTopic& t : topics) {
        shadowed_text_rel(21, t.label_dy, -1, LightGrey, Red, t.name);
        text_rel(22, t.label_dy, t.name);
        model_add_item(ItemRole::Topic, t.name, false, 0, 0, 0);
    }
}

void draw_frame(int topic, Colour colour) {
    // Topics count from 1, the table from 0.
    const HelpTopic& t = topics[topic - 1];
    set_color(colour);
    rectangle(run.origin_x + 10, run.origin_y + t.frame_dy1, run.origin_x + 105, run.origin_y + t.frame_dy2);
}

// Moving wraps round at both ends: above 1 is 5, and below 5 is 1.
int above(int topic) { return topic == 1 ? 5 : topic - 1; }
int below(int topic) { return topic == 5 ? 1 : topic + 1; }

void show_page(int topic) {
    set_fill_style(solid_fill, Yellow);
    // Wipes the menu but stays inside the panel's edges, which are not redrawn here.
    bar(run.origin_x + 2, run.origin_y + 2, run.origin_x + 314, run.origin_y + 177);
    draw_title(topics[topic - 1].name);
    model_begin(ScreenKind::HelpWindow, topics[topic - 1].name);

    set_text_style(font_stroked, 0, 4);
    shadowed_text_rel(151, 165, -1, LightGrey, Red, "Pressione qualquer tecla ...");

    set_text_justify(justify_left, justify_vcentre);
    if (topic == 1) {
        set_color(LightGrey);
        for (int i = 0; i < 7; ++i) text_rel(10, key_line_dy[i], key_lines[i]);
        set_color(Blue);
        for (int i = 0; i < 7; ++i) {
            text_rel(11, key_line_dy[i], key_lines[i]);
            model_add_line(key_lines[i], key_line_dy[i]);
        }
    } else {
        set_color(Blue);
        text_rel(10, 60, "              * Não há ajuda *                 ");
        model_add_line("Não há ajuda", 60);
    }
    // Set before the read, so that the model already describes the prompt while the page waits.
    model_any_key(true);
    read_key();
}

}  // namespace

void show_graphics_help() {
    int topic = 1;
    draw_window();
    for (;;) {
        // Yellow is the panel's own colour, so this erases a frame. The previous topic can only be
        // a neighbour, and clearing both avoids remembering which one it was.
        draw_frame(above(topic), Yellow);
        draw_frame(below(topic), Yellow);
        draw_frame(topic, Blue);
        model_highlight(topic - 1);
        // One code per read: an extended key's 0 is ignored and its scan code
        // (72 up, 80 down) does the moving.
        switch (read_key()) {
        case key::up: topic = above(topic); break;
        case key::down: topic = below(topic); break;
        case key::esc: return;
        case key::enter:
            // The page has overwritten the menu, so the window is drawn and described afresh. The
            // topic is kept, and the next pass frames it again.
            show_page(topic);
            draw_window();
            break;
        default: break;
        }
    }
}
