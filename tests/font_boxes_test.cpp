// Every text of the graphics screen against the box drawn for it: measured
// with text_width along the line and by the pixels it really covers, each
// text must stay inside its box and clear of its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"

namespace {

struct Point {
    int x, y;
};

struct Rect {
    int x1, y1, x2, y2;
    bool empty() const { return x1 > x2; }
    bool inside(const Rect& r) const {
        return empty() || (x1 >= r.x1 && y1 >= r.y1 && x2 <= r.x2 && y2 <= r.y2);
    }
    bool meets(const Rect& r) const {
        return !empty() && !r.empty() && x1 <= r.x2 && r.x1 <= x2 && y1 <= r.y2 && r.y1 <= y2;
    }
    void add(const Rect& r) {
        if (r.empty()) return;
        if (empty()) {
            *this = r;
            return;
        }
        x1 = std::min(x1, r.x1);
        y1 = std::min(y1, r.y1);
        x2 = std::max(x2, r.x2);
        y2 = std::max(y2, r.y2);
    }
};
constexpr Rect nothing = {1, 0, 0, 0};

// One text as the program draws it: every copy (shadows included), the
// style, and the box it must stay in (screen pixels, both edges included).
// Texts of one layer are on the screen together and must not touch; layer
// 0 marks alternatives drawn in the same place.
struct BoxedText {
    const char* text;
    int font, direction, size, h, v;
    std::vector<Point> at;
    Rect box;
    int layer;
};

enum Layer { alternative, graphs, animation, strip, prompt, motion_view, period_view, help_menu,
             help_keys, help_other };

constexpr int S = font_stroked, B = font_bitmap;
constexpr int L = justify_left, C = justify_centre, R = justify_right;
constexpr int VC = justify_vcentre, BOT = justify_bottom;

struct GraphBox {
    int gx, gy, w, h;
    bool energy;
    const char *title, *unit, *top, *bottom;
};
const GraphBox graph_boxes[4] = {
    {18, 217, 294, 118, false, "Deslocamento", "m", "0,50", "-0,50"},
    {18, 347, 294, 123, false, "Velocidade", "m/s", "2,24", "-2,24"},
    {327, 217, 294, 118, false, "Aceleração", "m/s²", "10,00", "-10,00"},
    {327, 347, 294, 123, true, "Energias", "J", "25,00", nullptr}};

std::vector<BoxedText> graph_texts() {
    std::vector<BoxedText> t;
    // the graphs panel's face, above the four boxes
    t.push_back({"Gráficos do Movimento Harmônico Simples", S, 0, 5, C, VC, {{321, 192}, {320, 192}},
                 {3, 184, 637, 216}, graphs});
    t.push_back({"Gráficos do Movimento Harmônico Amortecido", S, 0, 5, C, VC,
                 {{321, 192}, {320, 192}}, {3, 184, 637, 216}, alternative});
    for (const GraphBox& g : graph_boxes) {
        const int gx = g.gx, gy = g.gy, x2 = gx + g.w, y2 = gy + g.h;
        const int zy = gy + (g.energy ? 110 : 60);
        const int title_top = gy < 300 ? 184 : 217 + 118 + 1;
        t.push_back({g.title, S, 0, 4, C, BOT, {{gx + 148, gy - 3}, {gx + 147, gy - 3}},
                     {gx, title_top, x2, gy - 1}, graphs});
        // left of the value axis, above the time axis; labels end on the axis
        const Rect upper_left = {gx + 1, gy + 1, gx + 50, zy - 1};
        const Rect lower_left = {gx + 1, zy + 1, gx + 50, y2 - 1};
        t.push_back({g.unit, S, 0, 5, R, VC, {{gx + 49, gy + 4}, {gx + 50, gy + 4}}, upper_left, graphs});
        // "t(s)" ends where it is placed, one pixel right of the frame
        t.push_back({"t(s)", S, 0, 5, R, VC, {{x2, zy + 4}, {x2 + 1, zy + 4}},
                     {gx + 251, zy + 1, x2 + 1, y2 - 1}, graphs});
        t.push_back({g.top, S, 0, 4, R, VC, {{gx + 49, gy + 16}}, upper_left, graphs});
        if (g.bottom) t.push_back({g.bottom, S, 0, 4, R, VC, {{gx + 49, gy + 105}}, lower_left, graphs});
        // time labels under the axis, clear of the long ticks
        const int ty = gy + (g.energy ? 116 : 67);
        t.push_back({"0,00", S, 0, 4, R, VC, {{gx + 49, ty}}, lower_left, graphs});
        t.push_back({"1,00", S, 0, 4, R, VC, {{gx + 164, ty}}, {gx + 51, zy + 4, x2 - 1, y2 - 1}, graphs});
        t.push_back({"2,00", S, 0, 4, R, VC, {{gx + 263, ty}}, {gx + 51, zy + 4, x2 - 1, y2 - 1}, graphs});
        if (g.energy) {
            const char* legend[3] = {"EM", "Ep", "Ec"};
            for (int i = 0; i < 3; ++i)
                t.push_back({legend[i], S, 0, 5, R, VC, {{gx + 41, gy + 45 + 20 * i}, {gx + 42, gy + 45 + 20 * i}},
                             upper_left, graphs});
        }
    }
    return t;
}

std::vector<BoxedText> animation_texts() {
    const Rect face = {3, 3, 318, 120};
    return {
        {"Sistema Corpo-Mola", S, 0, 6, C, VC, {{155, 12}, {154, 12}}, {face.x1, face.y1, face.x2, 36}, animation},
        // under the floor's hatching
        {"X=+Xm", S, 0, 4, C, VC, {{242, 104}}, {face.x1, 98, face.x2, face.y2}, animation},
        {"X=0", S, 0, 4, C, VC, {{170, 104}}, {face.x1, 98, face.x2, face.y2}, animation},
        {"X=-Xm", S, 0, 4, C, VC, {{98, 104}}, {face.x1, 98, face.x2, face.y2}, animation},
        // on the bar that hides the hatching
        {"Sem Atrito", S, 0, 4, R, VC, {{314, 92}}, {254, 89, 316, 97}, animation},
        {"Com Atrito", S, 0, 4, R, VC, {{314, 92}}, {254, 89, 316, 97}, alternative},
    };
}

std::vector<BoxedText> strip_texts() {
    return {
        {"Pressione qualquer tecla para iniciar...", S, 0, 4, C, VC, {{152, 146}, {153, 146}, {154, 146}},
         {3, 124, 318, 180}, prompt},
        // left of the mode box, above the divider
        {"Modo de Exibição", S, 0, 4, L, VC, {{8, 133}, {9, 133}}, {3, 124, 106, 146}, strip},
        {"MANUAL", S, 0, 4, C, VC, {{124, 133}, {125, 133}}, {107, 128, 142, 138}, strip},
        {"AUTO", S, 0, 4, C, VC, {{124, 133}, {125, 133}}, {107, 128, 142, 138}, alternative},
        {"F1 - Ajuda", S, 0, 4, L, VC, {{7, 162}, {8, 162}}, {3, 148, 83, 180}, strip},
        {"ESC - Sair", S, 0, 4, L, VC, {{84, 162}, {85, 162}}, {84, 148, 146, 180}, strip},
        // right of the divider, above the track
        {"Velocidade de Exibição", S, 0, 4, C, VC, {{230, 133}, {229, 133}}, {148, 124, 318, 147}, strip},
        {"-", S, 0, 4, C, VC, {{169, 151}}, {148, 148, 175, 180}, strip},
        {"+", S, 0, 4, C, VC, {{292, 151}}, {286, 148, 318, 180}, strip},
        // on the bar that erases the percentage
        {"100%", B, 0, 1, C, BOT, {{233, 170}, {234, 170}}, {202, 161, 252, 171}, strip},
        {"70%", B, 0, 1, C, BOT, {{233, 170}, {234, 170}}, {202, 161, 252, 171}, alternative},
        {"1%", B, 0, 1, C, BOT, {{233, 170}, {234, 170}}, {202, 161, 252, 171}, alternative},
    };
}

struct ResultRow {
    const char* label;
    int lx, ly;
    const char* unit;
    int ux, uy, bx1, by1, bx2, by2, vx, vy;
    const char* value;
    Rect label_box, unit_box;  // offsets from the panel's corner
};

std::vector<BoxedText> results_texts() {
    constexpr int ox = 321, oy = 2;
    auto screen = [](Rect r) { return Rect{r.x1 + ox, r.y1 + oy, r.x2 + ox, r.y2 + oy}; };
    const ResultRow time_row = {"Tempo", 61, 35, "s", 215, 37, 110, 27, 210, 47, 206, 35,
                                "99999,99999", {1, 27, 109, 47}, {211, 27, 316, 47}};
    const ResultRow motion[] = {
        time_row,
        {"Posição", 21, 57, "m", 125, 77, 20, 67, 120, 87, 116, 75, "-0,50000", {20, 48, 159, 66}, {121, 67, 159, 87}},
        {"Velocidade", 21, 97, "m/s", 125, 117, 20, 107, 120, 127, 116, 115, "-2,23607", {20, 88, 159, 106},
         {121, 107, 159, 127}},
        {"Aceleração", 21, 137, "m/s²", 125, 157, 20, 147, 120, 167, 116, 155, "-10,00000", {20, 128, 159, 146},
         {121, 147, 159, 167}},
        {"Energia Mecânica", 161, 57, "J", 277, 77, 160, 67, 273, 87, 269, 75, "25,00000", {160, 48, 316, 66},
         {274, 67, 316, 87}},
        {"Energia Potencial", 161, 97, "J", 277, 117, 160, 107, 273, 127, 269, 115, "25,00000",
         {160, 88, 316, 106}, {274, 107, 316, 127}},
        {"Energia Cinética", 161, 137, "J", 277, 157, 160, 147, 273, 167, 269, 155, "25,00000",
         {160, 128, 316, 146}, {274, 147, 316, 167}},
    };
    const ResultRow period[] = {
        time_row,
        {"Período", 21, 67, "s", 125, 87, 20, 77, 120, 97, 116, 85, "1,40496", {20, 48, 149, 76}, {121, 77, 149, 97}},
        {"Freqüência", 21, 117, "Hz", 125, 137, 20, 127, 120, 147, 116, 135, "0,71176", {20, 98, 149, 126},
         {121, 127, 149, 147}},
        {"Freqüência Angular", 151, 67, "rad/s", 255, 87, 150, 77, 250, 97, 246, 85, "4,47214",
         {150, 48, 316, 76}, {251, 77, 316, 97}},
        {"Força", 151, 117, "N", 255, 137, 150, 127, 250, 147, 246, 135, "-100,00000", {150, 98, 316, 126},
         {251, 127, 316, 147}},
    };
    std::vector<BoxedText> t;
    for (int view = 0; view < 2; ++view) {
        const int layer = view == 0 ? motion_view : period_view;
        t.push_back({"Resultados", S, 0, 6, L, VC, {{ox + 102, oy + 10}, {ox + 101, oy + 10}},
                     screen({1, 1, 316, 26}), layer});
        auto add = [&](const ResultRow& r) {
            t.push_back({r.label, S, 0, 5, L, VC,
                         {{ox + r.lx, oy + r.ly}, {ox + r.lx + 1, oy + r.ly}, {ox + r.lx + 2, oy + r.ly}},
                         screen(r.label_box), layer});
            t.push_back({r.unit, B, 0, 1, L, VC, {{ox + r.ux, oy + r.uy}}, screen(r.unit_box), layer});
            // inside the box's white outline and dark edges
            t.push_back({r.value, S, 0, 5, R, VC, {{ox + r.vx - 1, oy + r.vy}, {ox + r.vx, oy + r.vy}},
                         screen({r.bx1 + 1, r.by1 + 1, r.bx2 - 1, r.by2 - 1}), layer});
        };
        if (view == 0)
            for (const ResultRow& r : motion) add(r);
        else
            for (const ResultRow& r : period) add(r);
    }
    return t;
}

std::vector<BoxedText> help_texts() {
    constexpr int ox = 321, oy = 2;
    const Rect title_box = {ox + 1, oy + 1, ox + 316, oy + 27};
    const Rect foot_box = {ox + 1, oy + 147, ox + 316, oy + 178};
    std::vector<BoxedText> t;
    t.push_back({"Ajuda", S, 0, 5, C, VC, {{ox + 144, oy + 10}, {ox + 145, oy + 10}, {ox + 146, oy + 10}},
                 title_box, help_menu});
    t.push_back({"│ │ - Movimentos  Enter - Confirma  Esc - Cancela", S, 0, 4, C, VC,
                 {{ox + 150, oy + 165}, {ox + 151, oy + 165}}, foot_box, help_menu});
    // the arrows stand on the two bars of the key line
    t.push_back({">", S, 1, 4, C, BOT, {{ox + 9, oy + 165}, {ox + 10, oy + 165}}, foot_box, alternative});
    t.push_back({"<", S, 1, 4, C, BOT, {{ox + 16, oy + 171}, {ox + 17, oy + 171}}, foot_box, alternative});
    const char* topics[5] = {"Teclas", "Gráficos", "Resultados", "Animação", "Erros"};
    for (int i = 0; i < 5; ++i) {
        const int row = 35 + 25 * i;
        // inside the topic's selection frame
        t.push_back({topics[i], S, 0, 5, L, VC, {{ox + 20, oy + row}, {ox + 21, oy + row}, {ox + 22, oy + row}},
                     {ox + 11, oy + row - 4, ox + 104, oy + row + 9}, help_menu});
        t.push_back({topics[i], S, 0, 5, C, VC, {{ox + 144, oy + 10}, {ox + 145, oy + 10}, {ox + 146, oy + 10}},
                     title_box, i == 0 ? help_keys : alternative});
    }
    t.push_back({"Pressione qualquer tecla ...", S, 0, 4, C, VC, {{ox + 150, oy + 165}, {ox + 151, oy + 165}},
                 foot_box, help_keys});
    const char* keys[7] = {"F1 : Ajuda",
                           "F2 : Alterna Modo de Exibição AUTO/MANUAL",
                           "F3 : Alterna Janela de Resultados",
                           "+/- : Aumenta/Diminui Velocidade de Exibição",
                           "Enter : No Modo de Exibição MANUAL, incrementa o",
                           "        intervalo de tempo (dt) ao tempo",
                           "Esc : Volta à Janela de Menu Principal"};
    const Rect page_box = {ox + 1, oy + 28, ox + 316, oy + 146};
    for (int i = 0; i < 7; ++i)
        t.push_back({keys[i], S, 0, 4, L, VC, {{ox + 10, oy + 35 + 15 * i}, {ox + 11, oy + 35 + 15 * i}},
                     page_box, help_keys});
    t.push_back({"              * Não há ajuda *                 ", S, 0, 4, L, VC, {{ox + 10, oy + 60}},
                 page_box, help_other});
    return t;
}

void set_style(const BoxedText& t) {
    set_text_style(t.font, t.direction, t.size);
    set_text_justify(t.h, t.v);
}

// The pixels the text's copies cover, drawn alone on a black screen.
Rect ink(const BoxedText& t) {
    std::memset(graphics.pixels, 0, sizeof graphics.pixels);
    set_style(t);
    set_color(15);
    for (const Point& p : t.at) out_text_xy(p.x, p.y, t.text);
    Rect r = nothing;
    for (int y = 0; y < graphics_height; ++y)
        for (int x = 0; x < graphics_width; ++x)
            if (graphics.pixels[y][x] != 0) r.add({x, y, x, y});
    return r;
}

// The columns that justification gives a horizontal text of text_width
// pixels, over all copies; the rows are those of its ink.
Rect measured(const BoxedText& t, const Rect& ink_rows) {
    set_style(t);
    const int w = text_width(t.text);
    Rect r = nothing;
    if (w <= 0 || ink_rows.empty()) return r;
    for (const Point& p : t.at) {
        const int left = t.h == justify_left ? p.x : t.h == justify_centre ? p.x - w / 2 : p.x - w + 1;
        r.add({left, ink_rows.y1, left + w - 1, ink_rows.y2});
    }
    return r;
}

std::string describe(const Rect& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%d,%d)-(%d,%d)", r.x1, r.y1, r.x2, r.y2);
    return buf;
}

TEST(FontBoxes, EveryGraphicsTextStaysInsideItsBoxAndClearOfItsNeighbours) {
    headless_reset({});
    init_graphics();
    std::vector<BoxedText> all;
    for (auto part : {graph_texts, animation_texts, strip_texts, results_texts, help_texts})
        for (const BoxedText& t : part()) all.push_back(t);

    std::vector<Rect> covered;
    for (const BoxedText& t : all) {
        SCOPED_TRACE(t.text);
        set_style(t);
        EXPECT_GT(text_height(t.text), 0);
        const Rect drawn = ink(t);
        EXPECT_TRUE(drawn.inside(t.box)) << "ink " << describe(drawn) << " outside " << describe(t.box);
        // the along-line extent is only the ink's once blanks at the ends are gone
        const std::string s = t.text;
        if (t.direction == 0 && s.front() != ' ' && s.back() != ' ') {
            const Rect m = measured(t, drawn);
            EXPECT_TRUE(m.inside(t.box)) << "width " << describe(m) << " outside " << describe(t.box);
            covered.push_back(m.empty() ? drawn : m);
        } else {
            covered.push_back(drawn);
        }
    }
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            if (all[i].layer == alternative || all[i].layer != all[j].layer) continue;
            EXPECT_FALSE(covered[i].meets(covered[j]))
                << '"' << all[i].text << "\" " << describe(covered[i]) << " meets \"" << all[j].text << "\" "
                << describe(covered[j]);
        }
    EXPECT_EQ(graphics.clipped_pixels, 0);
    EXPECT_EQ(graphics.unmapped_chars, 0);
}

}  // namespace
