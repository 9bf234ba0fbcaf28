// The about box (layout, colours, jingle and blinking title) and the menus' help
// boxes, through the whole program; and that the key closing them is used up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

const std::string key_prompt = "                  Pressione qualquer tecla para continuar...                    ";

// Pads a UTF-8 text with blanks to n screen cells.
std::string padded(const std::string& utf8, int n) {
    return utf8 + std::string(static_cast<size_t>(n - cells_of(utf8)), ' ');
}

enum Look { Raised, Sunken };

// The blinking name frame: light above and left when raised, dark when sunken.
void expect_title_look(const ScreenShot& s, Look look, const std::string& where) {
    SCOPED_TRACE(where);
    const uint8_t white = colours(White, LightGrey), dark = colours(DarkGrey, LightGrey);
    const uint8_t name = look == Raised ? colours(Blue, LightGrey) : dark;
    EXPECT_EQ(s.text(30, 10, 19), "PROGRAMA QUIRTO 1.0");
    for (int col = 30; col <= 48; ++col) EXPECT_EQ(s.attr(col, 10), name) << " col " << col;
    expect_box(s.cells, {28, 9, 50, 11}, look == Raised ? BoxLook{white, dark, false} : BoxLook{dark, white, false});
}

}  // namespace

TEST(HelpAboutBox, LayoutAndColours) {
    RunResult r = run_program("shot:first");
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    const ScreenShot& s = r.shot("first");
    // outer box raised: white top and left, dark grey bottom and right; the
    // inner frame engraved, the other way round, the fill between them white
    const uint8_t white = colours(White, LightGrey), dark = colours(DarkGrey, LightGrey);
    expect_box(s.cells, {15, 7, 64, 18}, {white, dark});
    expect_box(s.cells, {17, 8, 62, 17}, {dark, white, false});
    for (int row = 9; row <= 16; ++row) EXPECT_EQ(s.attr(16, row), white) << row;
    // the desktop beyond the shadow's ends
    EXPECT_EQ(s.attr(15, 19), colours(Green, Cyan));
    EXPECT_EQ(s.attr(65, 7), colours(Green, Cyan));
    struct Text {
        int col, row;
        std::string text;
        Colour color;
    };
    const Text texts[] = {
        {30, 12, "Oscilador Harmônico", Blue},
        {30, 13, "Sistema  Corpo-Mola", DarkGrey},
        {32, 16, "Dezembro - 1997", Blue},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(s.text(t.col, t.row, 19), padded(t.text, 19));
        EXPECT_EQ(s.attr(t.col, t.row), colours(t.color, LightGrey)) << t.text;
        EXPECT_EQ(s.attr(t.col + 14, t.row), colours(t.color, LightGrey)) << t.text;
    }
    EXPECT_NE(s.ch(30, 15), ' ');  // the credit line, in red
    EXPECT_EQ(s.attr(30, 15), colours(Red, LightGrey));
    EXPECT_EQ(s.ch(29, 15), ' ');
    expect_title_look(s, Raised, "first pass");
    EXPECT_EQ(s.row_text(25), key_prompt);
    EXPECT_EQ(s.cursor_col, 1);
    EXPECT_EQ(s.cursor_row, 24);
    EXPECT_EQ(r.unmapped_chars, 0);
}

TEST(HelpAboutBox, JingleAndBlinkAtStartUp) {
    // passes end 10 ms after the 580 ms jingle, then every 750 ms; a shot is
    // taken at the end of a pass, when the box looks for a key
    RunResult r = run_program("shot:p1 wait:1 shot:p2 wait:1 shot:p3");
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    struct Tone {
        uint64_t start;
        int hz;
        uint64_t ms;
    };
    const Tone jingle[] = {{0, 500, 120}, {120, 600, 120}, {240, 700, 120}, {360, 800, 220}};
    ASSERT_EQ(r.tones.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.tones[i].start_ms, jingle[i].start);
        EXPECT_EQ(r.tones[i].hz, jingle[i].hz);
        EXPECT_EQ(r.tones[i].duration_ms, jingle[i].ms);
    }
    expect_title_look(r.shot("p1"), Raised, "p1");
    expect_title_look(r.shot("p2"), Sunken, "p2");
    expect_title_look(r.shot("p3"), Raised, "p3");
    EXPECT_EQ(r.end_ms, 590u + 750 + 750);

    struct Case {
        const char* script;
        uint64_t end_ms;
    };
    const Case cases[] = {
        {"", 590},  // first look held 10 ms
        {"wait:591", 590 + 750},
    };
    for (const Case& c : cases) {
        RunResult t = run_program(c.script);
        ASSERT_EQ(t.end, RunResult::ScriptEnded) << c.script;
        EXPECT_EQ(t.end_ms, c.end_ms) << c.script;
    }
    // minutes later, still every 750 ms: the first pass end after 300 s is pass 401
    RunResult late = run_program("wait:300000 shot:late");
    EXPECT_EQ(late.end_ms, 590u + 400 * 750);
    expect_title_look(late.shot("late"), Raised, "pass 401");
}

TEST(HelpAboutBox, FromTheMenuNoToneAndSlowFirstFlip) {
    // Space closes the first box at 590 ms, Left opens "Ajuda", Enter runs "Sobre..."
    RunResult r = run_program("Space Left Enter shot:m1 wait:1 shot:m2 Space shot:menu");
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    EXPECT_EQ(r.tones.size(), 4u);  // only the start-up jingle
    expect_title_look(r.shot("m1"), Raised, "m1");
    expect_title_look(r.shot("m2"), Sunken, "m2");
    EXPECT_EQ(r.end_ms, 590u + 750 + 750);
    const ScreenShot& m = r.shot("menu");
    EXPECT_EQ(m.bg(24, 2), LightGrey);  // "Ajuda" open again
    EXPECT_EQ(m.bg(25, 4), LightGrey);
    EXPECT_EQ(m.fg(4, 25), Yellow);  // menu legend back
    EXPECT_EQ(r.unmapped_chars, 0);
}

// An extended key closing the box is consumed whole: the menu that follows
// does not see its scan code.
TEST(HelpAboutBox, ClosingKeyLeavesNothingBehind) {
    for (const char* key : {"Down", "Right", "F1", "End"}) {
        RunResult r = run_program(std::string(key) + " shot:menu");
        ASSERT_EQ(r.end, RunResult::ScriptEnded) << key;
        const ScreenShot& m = r.shot("menu");
        EXPECT_EQ(m.bg(3, 2), LightGrey) << key;     // "Dados"
        EXPECT_EQ(m.bg(4, 4), LightGrey) << key;     // item 1
        EXPECT_EQ(m.ch(36, 6), light_shade) << key;  // no help box
        RunResult again = run_program(std::string("Space Left Enter ") + key + " shot:menu");
        ASSERT_EQ(again.end, RunResult::ScriptEnded) << key;
        EXPECT_EQ(again.shot("menu").bg(24, 2), LightGrey) << key;  // still "Ajuda"
        EXPECT_EQ(again.shot("menu").ch(36, 6), light_shade) << key;
    }
}

TEST(HelpMenuHelp, TextsOfTheThreeMenus) {
    struct Case {
        const char* keys;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"F1",
         {"Ajuda sobre o menu Dados:", "", "Alterar Valores - Altera os valores das seguintes grandezas:",
          "                      * Amplitude do movimento;", "                      * Constante de Fase;",
          "                      * Constante Elástica da Mola;", "                      * Massa do Corpo;",
          "                      * Coeficiente de Atrito.", "",
          "Opções - Modifica os valores do Intervalo de Tempo utilizado",
          "         nos cálculos e do Tempo Inicial, a partir do qual o", "         movimento iniciará."}},
        {"Right F1",
         {"Ajuda sobre o menu Gráficos:", "", "Visualizar - Entra no modo gráfico. Apresenta os valores",
          "             calculados da posição, velocidade, aceleração,",
          "             energias (mecânica, potencial e cinética),",
          "             período da oscilação, freqüência, freqüência",
          "             angular e força atuante no corpo. Além disso,",
          "             mostra os gráficos do deslocamento, velocidade,",
          "             aceleração e energias e a animação do sistema", "             corpo-mola.",
          "Opções - Modifica o modo e a velocidade de exibição do",
          "         gráfico e a escala do tempo (eixo X) dos gráficos."}},
        {"Left F1",
         {"Ajuda sobre o menu Ajuda:", "", "Sobre... - Mostra informações sobre o Programa Quirto 1.0.", "", "", "", "",
          "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        RunResult r = run_program(std::string("Space ") + c.keys + " shot:help");
        ASSERT_EQ(r.end, RunResult::ScriptEnded) << c.keys << " " << r.crash;
        EXPECT_EQ(r.unmapped_chars, 0);
        const ScreenShot& s = r.shot("help");
        const uint8_t box = colours(Blue, Cyan);
        expect_box(s.cells, {8, 6, 72, 20}, {box, box, true, 36, 42});
        // the title over the top border, the border on both sides of it
        EXPECT_EQ(s.text(35, 6, 9), "─ Ajuda ─");
        for (int col = 36; col <= 42; ++col) EXPECT_EQ(s.attr(col, 6), colours(Blue, LightGrey)) << col;
        EXPECT_EQ(s.attr(35, 6), colours(Blue, Cyan));
        EXPECT_EQ(s.attr(43, 6), colours(Blue, Cyan));
        EXPECT_EQ(s.text(9, 7, 63), std::string(63, ' '));
        for (int i = 0; i < 12; ++i) {
            const int row = 8 + i;
            EXPECT_EQ(s.text(9, row, 63), "  " + padded(c.lines[i], 61)) << c.keys << " row " << row;
            for (int col = 9; col <= 71; ++col) ASSERT_EQ(s.attr(col, row), colours(Blue, Cyan)) << col << "," << row;
        }
        EXPECT_EQ(s.row_text(25), key_prompt);
        EXPECT_EQ(s.cursor_col, 1);
        EXPECT_EQ(s.cursor_row, 24);
    }
}

// Any key closes the help; an extended key goes whole, so the menu does not move.
TEST(HelpMenuHelp, ClosingKeyIsConsumedWhole) {
    for (const char* key : {"Down", "Right", "Left", "End", "F1", "'x'", "Enter"}) {
        RunResult r = run_program(std::string("Space Down F1 ") + key + " shot:menu");
        ASSERT_EQ(r.end, RunResult::ScriptEnded) << key;
        const ScreenShot& m = r.shot("menu");
        EXPECT_EQ(m.bg(3, 2), LightGrey) << key;     // still "Dados"
        EXPECT_EQ(m.bg(4, 5), LightGrey) << key;     // still "Opções"
        EXPECT_EQ(m.ch(36, 6), light_shade) << key;  // the help box is gone
        EXPECT_EQ(m.fg(4, 25), Yellow) << key;       // the menu legend is back
    }
}
