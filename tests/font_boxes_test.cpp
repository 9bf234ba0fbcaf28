// Every text of the graphics screen against the box drawn for it: measured
// with text_width along the line and by the pixels it really covers, each
// text must stay inside its box and clear of its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "hosts/headless/headless.h"
#include "machine/graphics.h"

namespace {

struct Rect {
    int x1, y1, x2, y2;
    bool empty() const { return x1 > x2; }
    bool inside(const Rect& r) const { return empty() || (x1 >= r.x1 && y1 >= r.y1 && x2 <= r.x2 && y2 <= r.y2); }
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

// One text of the graphics screen and the box it must stay in (screen
// pixels, both edges included). Where and how it is drawn comes from the
// program itself: every out_text_xy call whose point lies in the box and
// whose text fits the entry is a copy of it (shadows included). Values and
// percentages change as a run goes on; their entries match any number or
// percentage, and are checked with the widest text they can show. Texts of
// one layer are on the screen together and must not touch; layer 0 marks
// alternatives drawn in the same place.
enum Kind { exact, number, percent };
struct BoxedText {
    const char* text;
    Rect box;
    int layer;
    Kind kind = exact;
};

enum Layer {
    alternative,
    graphs,
    animation,
    strip,
    prompt,
    motion_view,
    period_view,
    help_menu,
    help_keys,
    help_other
};

struct GraphBox {
    int gx, gy, w, h;
    bool energy;
    const char *title, *unit, *top, *bottom;
};
const GraphBox graph_boxes[4] = {{18, 217, 294, 118, false, "Deslocamento", "m", "0,50", "-0,50"},
                                 {18, 347, 294, 123, false, "Velocidade", "m/s", "2,24", "-2,24"},
                                 {327, 217, 294, 118, false, "Aceleração", "m/s²", "10,00", "-10,00"},
                                 {327, 347, 294, 123, true, "Energias", "J", "25,00", nullptr}};

std::vector<BoxedText> graph_texts() {
    std::vector<BoxedText> t;
    // the graphs panel's face, above the four boxes
    t.push_back({"Gráficos do Movimento Harmônico Simples", {3, 184, 637, 216}, graphs});
    t.push_back({"Gráficos do Movimento Harmônico Amortecido", {3, 184, 637, 216}, alternative});
    for (const GraphBox& g : graph_boxes) {
        const int gx = g.gx, gy = g.gy, x2 = gx + g.w, y2 = gy + g.h;
        const int zy = gy + (g.energy ? 110 : 60);
        const int title_top = gy < 300 ? 184 : 217 + 118 + 1;
        t.push_back({g.title, {gx, title_top, x2, gy - 1}, graphs});
        // left of the value axis, above the time axis; labels end on the axis
        const Rect upper_left = {gx + 1, gy + 1, gx + 50, zy - 1};
        const Rect lower_left = {gx + 1, zy + 1, gx + 50, y2 - 1};
        t.push_back({g.unit, upper_left, graphs});
        // "t(s)" ends where it is placed, one pixel right of the frame
        t.push_back({"t(s)", {gx + 251, zy + 1, x2 + 1, y2 - 1}, graphs});
        t.push_back({g.top, upper_left, graphs});
        if (g.bottom) t.push_back({g.bottom, lower_left, graphs});
        // time labels under the axis, clear of the long ticks
        t.push_back({"0,00", lower_left, graphs});
        t.push_back({"1,00", {gx + 51, zy + 4, x2 - 1, y2 - 1}, graphs});
        t.push_back({"2,00", {gx + 51, zy + 4, x2 - 1, y2 - 1}, graphs});
        if (g.energy) {
            const char* legend[3] = {"EM", "Ep", "Ec"};
            for (int i = 0; i < 3; ++i) t.push_back({legend[i], upper_left, graphs});
        }
    }
    return t;
}

std::vector<BoxedText> animation_texts() {
    const Rect face = {3, 3, 318, 120};
    return {
        {"Sistema Corpo-Mola", {face.x1, face.y1, face.x2, 36}, animation},
        // under the floor's hatching
        {"X=+Xm", {face.x1, 98, face.x2, face.y2}, animation},
        {"X=0", {face.x1, 98, face.x2, face.y2}, animation},
        {"X=-Xm", {face.x1, 98, face.x2, face.y2}, animation},
        // on the bar that hides the hatching
        {"Sem Atrito", {254, 89, 316, 97}, animation},
        {"Com Atrito", {254, 89, 316, 97}, alternative},
    };
}

std::vector<BoxedText> strip_texts() {
    return {
        {"Pressione qualquer tecla para iniciar...", {3, 124, 318, 180}, prompt},
        // left of the mode box, above the divider
        {"Modo de Exibição", {3, 124, 106, 146}, strip},
        {"MANUAL", {107, 128, 142, 138}, strip},
        {"AUTO", {107, 128, 142, 138}, alternative},
        {"F1 - Ajuda", {3, 148, 83, 180}, strip},
        {"ESC - Sair", {84, 148, 146, 180}, strip},
        // right of the divider, above the track
        {"Velocidade de Exibição", {148, 124, 318, 147}, strip},
        {"-", {148, 148, 175, 180}, strip},
        {"+", {286, 148, 318, 180}, strip},
        // on the bar that erases the percentage
        {"100%", {202, 161, 252, 171}, strip, percent},
        {"70%", {202, 161, 252, 171}, alternative, percent},
        {"1%", {202, 161, 252, 171}, alternative, percent},
    };
}

struct ResultRow {
    const char* label;
    const char* unit;
    int bx1, by1, bx2, by2;    // the value's box
    const char* value;         // the widest value it shows
    Rect label_box, unit_box;  // offsets from the panel's corner
};

std::vector<BoxedText> results_texts() {
    constexpr int ox = 321, oy = 2;
    auto screen = [](Rect r) { return Rect{r.x1 + ox, r.y1 + oy, r.x2 + ox, r.y2 + oy}; };
    const ResultRow time_row = {"Tempo", "s", 110, 27, 210, 47, "99999,99999", {1, 27, 109, 47}, {211, 27, 316, 47}};
    const ResultRow motion[] = {
        time_row,
        {"Posição", "m", 20, 67, 120, 87, "-0,50000", {20, 48, 159, 66}, {121, 67, 159, 87}},
        {"Velocidade", "m/s", 20, 107, 120, 127, "-2,23607", {20, 88, 159, 106}, {121, 107, 159, 127}},
        {"Aceleração", "m/s²", 20, 147, 120, 167, "-10,00000", {20, 128, 159, 146}, {121, 147, 159, 167}},
        {"Energia Mecânica", "J", 160, 67, 273, 87, "25,00000", {160, 48, 316, 66}, {274, 67, 316, 87}},
        {"Energia Potencial", "J", 160, 107, 273, 127, "25,00000", {160, 88, 316, 106}, {274, 107, 316, 127}},
        {"Energia Cinética", "J", 160, 147, 273, 167, "25,00000", {160, 128, 316, 146}, {274, 147, 316, 167}},
    };
    const ResultRow period[] = {
        time_row,
        {"Período", "s", 20, 77, 120, 97, "1,40496", {20, 48, 149, 76}, {121, 77, 149, 97}},
        {"Freqüência", "Hz", 20, 127, 120, 147, "0,71176", {20, 98, 149, 126}, {121, 127, 149, 147}},
        {"Freqüência Angular", "rad/s", 150, 77, 250, 97, "4,47214", {150, 48, 316, 76}, {251, 77, 316, 97}},
        {"Força", "N", 150, 127, 250, 147, "-100,00000", {150, 98, 316, 126}, {251, 127, 316, 147}},
    };
    std::vector<BoxedText> t;
    for (int view = 0; view < 2; ++view) {
        const int layer = view == 0 ? motion_view : period_view;
        t.push_back({"Resultados", screen({1, 1, 316, 26}), layer});
        auto add = [&](const ResultRow& r) {
            t.push_back({r.label, screen(r.label_box), layer});
            t.push_back({r.unit, screen(r.unit_box), layer});
            // inside the box's white outline and dark edges
            t.push_back({r.value, screen({r.bx1 + 1, r.by1 + 1, r.bx2 - 1, r.by2 - 1}), layer, number});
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
    // the title bar of the help window is the results panel's
    const Rect title_box = {ox + 1, oy + 1, ox + 316, oy + 26};
    const Rect foot_box = {ox + 1, oy + 147, ox + 316, oy + 178};
    std::vector<BoxedText> t;
    t.push_back({"Ajuda", title_box, help_menu});
    t.push_back({"│ │ - Movimentos  Enter - Confirma  Esc - Cancela", foot_box, help_menu});
    // the arrows stand on the two bars of the key line
    t.push_back({">", foot_box, alternative});
    t.push_back({"<", foot_box, alternative});
    const char* topics[5] = {"Teclas", "Gráficos", "Resultados", "Animação", "Erros"};
    for (int i = 0; i < 5; ++i) {
        const int row = 35 + 25 * i;
        // inside the topic's selection frame
        t.push_back({topics[i], {ox + 11, oy + row - 4, ox + 104, oy + row + 9}, help_menu});
        t.push_back({topics[i], title_box, i == 0 ? help_keys : alternative});
    }
    t.push_back({"Pressione qualquer tecla ...", foot_box, help_keys});
    const char* keys[7] = {"F1 : Ajuda",
                           "F2 : Alterna Modo de Exibição AUTO/MANUAL",
                           "F3 : Alterna Janela de Resultados",
                           "+/- : Aumenta/Diminui Velocidade de Exibição",
                           "Enter : No Modo de Exibição MANUAL, incrementa o",
                           "        intervalo de tempo (dt) ao tempo",
                           "Esc : Volta à Janela de Menu Principal"};
    const Rect page_box = {ox + 1, oy + 28, ox + 316, oy + 146};
    for (int i = 0; i < 7; ++i) t.push_back({keys[i], page_box, help_keys});
    t.push_back({"              * Não há ajuda *                 ", page_box, help_other});
    return t;
}

// Values and labels come padded with blanks to a fixed width.
std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool is_number(const std::string& s) { return !s.empty() && s.find_first_not_of("-0123456789,") == std::string::npos; }

bool fits(const BoxedText& b, const TextCall& c) {
    if (!Rect{c.x, c.y, c.x, c.y}.inside(b.box)) return false;
    switch (b.kind) {
    case number: return is_number(trimmed(c.text));
    case percent: return !trimmed(c.text).empty() && trimmed(c.text).back() == '%';
    default: return trimmed(c.text) == trimmed(b.text);
    }
}

void set_style(const TextCall& c) {
    set_text_style(c.font, c.direction, c.size);
    set_text_justify(c.h_justify, c.v_justify);
}

// The pixels the text covers drawn at every copy, alone on a black screen.
Rect ink(const std::string& text, const std::vector<TextCall>& copies) {
    std::memset(graphics.pixels, 0, sizeof graphics.pixels);
    set_color(15);
    for (const TextCall& c : copies) {
        set_style(c);
        out_text_xy(c.x, c.y, text);
    }
    Rect r = nothing;
    for (int y = 0; y < graphics_height; ++y)
        for (int x = 0; x < graphics_width; ++x)
            if (graphics.pixels[y][x] != 0) r.add({x, y, x, y});
    return r;
}

// The columns that justification gives a horizontal text of text_width
// pixels, over all copies; the rows are those of its ink.
Rect measured(const std::string& text, const std::vector<TextCall>& copies, const Rect& ink_rows) {
    Rect r = nothing;
    if (ink_rows.empty()) return r;
    for (const TextCall& c : copies) {
        set_style(c);
        const int w = text_width(text);
        if (w <= 0) continue;
        const int left = c.h_justify == justify_left ? c.x : c.h_justify == justify_centre ? c.x - w / 2 : c.x - w + 1;
        r.add({left, ink_rows.y1, left + w - 1, ink_rows.y2});
    }
    return r;
}

std::string describe(const Rect& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%d,%d)-(%d,%d)", r.x1, r.y1, r.x2, r.y2);
    return buf;
}

std::vector<BoxedText> every_box() {
    std::vector<BoxedText> all;
    for (auto part : {graph_texts, animation_texts, strip_texts, results_texts, help_texts})
        for (const BoxedText& t : part()) all.push_back(t);
    return all;
}

TEST(FontBoxes, EveryGraphicsTextStaysInsideItsBoxAndClearOfItsNeighbours) {
    const std::vector<TextCall> calls = graphics_texts_of_every_screen();
    const std::vector<BoxedText> all = every_box();
    std::vector<std::vector<TextCall>> copies(all.size());
    for (const TextCall& c : calls) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        bool boxed = false;
        const Rect drawn = c.ink.empty ? nothing : Rect{c.ink.x1, c.ink.y1, c.ink.x2, c.ink.y2};
        // the results panel's two views have overlapping boxes: a text
        // belongs to the box whose middle row it stands nearest
        auto off_centre = [&](const Rect& r) { return std::abs(r.y1 + r.y2 - 2 * c.y); };
        int nearest = INT_MAX;
        for (const BoxedText& b : all)
            if (fits(b, c)) nearest = std::min(nearest, off_centre(b.box));
        for (size_t i = 0; i < all.size(); ++i) {
            if (!fits(all[i], c) || off_centre(all[i].box) != nearest) continue;
            boxed = true;
            EXPECT_TRUE(drawn.inside(all[i].box)) << "ink " << describe(drawn) << " outside " << describe(all[i].box);
            bool again = false;
            for (const TextCall& d : copies[i]) again = again || (d.x == c.x && d.y == c.y);
            if (!again) copies[i].push_back(c);
        }
        EXPECT_TRUE(boxed) << "a text drawn where no box is kept for it";
    }

    headless_reset({});
    init_graphics();
    std::vector<Rect> covered;
    for (size_t i = 0; i < all.size(); ++i) {
        const BoxedText& t = all[i];
        SCOPED_TRACE(t.text);
        covered.push_back(nothing);
        if (copies[i].empty()) {
            ADD_FAILURE() << "never drawn inside " << describe(t.box);
            continue;
        }
        // the text as drawn, or the widest one the place can show
        const std::string s = t.kind == exact ? copies[i][0].text : t.text;
        set_style(copies[i][0]);
        EXPECT_GT(text_height(s), 0);
        const Rect drawn = ink(s, copies[i]);
        EXPECT_TRUE(drawn.inside(t.box)) << "ink " << describe(drawn) << " outside " << describe(t.box);
        // the along-line extent is only the ink's once blanks at the ends are gone
        if (copies[i][0].direction == 0 && s.front() != ' ' && s.back() != ' ') {
            const Rect m = measured(s, copies[i], drawn);
            EXPECT_TRUE(m.inside(t.box)) << "width " << describe(m) << " outside " << describe(t.box);
            covered.back() = m.empty() ? drawn : m;
        } else {
            covered.back() = drawn;
        }
    }
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            if (all[i].layer == alternative || all[i].layer != all[j].layer) continue;
            EXPECT_FALSE(covered[i].meets(covered[j])) << '"' << all[i].text << "\" " << describe(covered[i])
                                                       << " meets \"" << all[j].text << "\" " << describe(covered[j]);
        }
    EXPECT_EQ(graphics.clipped_pixels, 0);
    EXPECT_EQ(graphics.unmapped_chars, 0);
}

}  // namespace
