#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

constexpr uint8_t shade = 0xB0;
const std::string key_prompt = "                  Pressione qualquer tecla para continuar...                    ";

// Pads a UTF-8 text with blanks to n screen cells.
std::string padded(const std::string& utf8, int n) {
    return utf8 + std::string(static_cast<size_t>(n - cells_of(utf8)), ' ');
}

enum Look { Raised, Sunken };

// The blinking name frame: light above and left when raised, dark when sunken.
void expect_title_look(const ScreenShot& s, Look look, const std::string& where) {
    const int light = look == Raised ? 15 : 8, dark = look == Raised ? 8 : 15;
    const int name = look == Raised ? 1 : 8;
    EXPECT_EQ(s.text(30, 10, 19), "PROGRAMA QUIRTO 1.0") << where;
    for (int col = 30; col <= 48; ++col) EXPECT_EQ(s.attr(col, 10), 0x70 | name) << where << " col " << col;
    for (int col = 28; col <= 50; ++col) {
        EXPECT_EQ(s.attr(col, 9), 0x70 | (col == 50 ? dark : light)) << where << " col " << col;
        EXPECT_EQ(s.attr(col, 11), 0x70 | (col == 28 ? light : dark)) << where << " col " << col;
    }
    EXPECT_EQ(s.attr(28, 10), 0x70 | light) << where;
    EXPECT_EQ(s.attr(50, 10), 0x70 | dark) << where;
    EXPECT_EQ(s.text(28, 9, 23), "┌─────────────────────┐") << where;
    EXPECT_EQ(s.text(28, 11, 23), "└─────────────────────┘") << where;
}

}  // namespace

TEST(HelpAboutBox, LayoutAndColours) {
    RunResult r = run_program("shot:first");
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    const ScreenShot& s = r.shot("first");
    // outer box: white top and left, dark grey bottom and right
    std::string top = "┌";
    for (int i = 0; i < 48; ++i) top += "─";
    EXPECT_EQ(s.text(15, 7, 50), top + "┐");
    for (int col = 15; col <= 63; ++col) EXPECT_EQ(s.attr(col, 7), 0x7F) << col;
    EXPECT_EQ(s.attr(64, 7), 0x78);
    EXPECT_EQ(s.ch(15, 18), 0xC0);
    EXPECT_EQ(s.attr(15, 18), 0x7F);
    for (int col = 16; col <= 64; ++col) {
        EXPECT_EQ(s.ch(col, 18), col == 64 ? 0xD9 : 0xC4) << col;
        EXPECT_EQ(s.attr(col, 18), 0x78) << col;
    }
    for (int row = 8; row <= 17; ++row) {
        EXPECT_EQ(s.ch(15, row), 0xB3) << row;
        EXPECT_EQ(s.attr(15, row), 0x7F) << row;
        EXPECT_EQ(s.ch(64, row), 0xB3) << row;
        EXPECT_EQ(s.attr(64, row), 0x78) << row;
    }
    // its shadow
    for (int col = 16; col <= 65; ++col) EXPECT_EQ(s.attr(col, 19), 0x08) << col;
    for (int row = 8; row <= 18; ++row) {
        EXPECT_EQ(s.ch(65, row), shade) << row;
        EXPECT_EQ(s.attr(65, row), 0x08) << row;
    }
    EXPECT_EQ(s.attr(15, 19), 0x32);
    EXPECT_EQ(s.attr(65, 7), 0x32);
    // inner frame, engraved: dark top and left, white bottom and right
    EXPECT_EQ(s.ch(17, 8), 0xDA);
    EXPECT_EQ(s.ch(62, 8), 0xBF);
    EXPECT_EQ(s.ch(17, 17), 0xC0);
    EXPECT_EQ(s.ch(62, 17), 0xD9);
    for (int col = 17; col <= 61; ++col) EXPECT_EQ(s.attr(col, 8), 0x78) << col;
    EXPECT_EQ(s.attr(62, 8), 0x7F);
    EXPECT_EQ(s.attr(17, 17), 0x78);
    for (int col = 18; col <= 62; ++col) EXPECT_EQ(s.attr(col, 17), 0x7F) << col;
    for (int row = 9; row <= 16; ++row) {
        EXPECT_EQ(s.ch(17, row), 0xB3);
        EXPECT_EQ(s.attr(17, row), 0x78);
        EXPECT_EQ(s.ch(62, row), 0xB3);
        EXPECT_EQ(s.attr(62, row), 0x7F);
        EXPECT_EQ(s.attr(16, row), 0x7F);  // the fill between the frames
    }
    struct Text {
        int col, row;
        std::string text;
        int color;
    };
    const Text texts[] = {
        {30, 12, "Oscilador Harmônico", 1},
        {30, 13, "Sistema  Corpo-Mola", 8},
        {32, 16, "Dezembro - 1997", 1},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(s.text(t.col, t.row, 19), padded(t.text, 19));
        EXPECT_EQ(s.attr(t.col, t.row), 0x70 | t.color) << t.text;
        EXPECT_EQ(s.attr(t.col + 14, t.row), 0x70 | t.color) << t.text;
    }
    EXPECT_NE(s.ch(30, 15), ' ');  // the credit line, in red
    EXPECT_EQ(s.attr(30, 15), 0x74);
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
    EXPECT_EQ(m.bg(24, 2), 7);  // "Ajuda" open again
    EXPECT_EQ(m.bg(25, 4), 7);
    EXPECT_EQ(m.fg(4, 25), 14);  // menu legend back
    EXPECT_EQ(r.unmapped_chars, 0);
}

// An extended key closing the box is consumed whole: the menu that follows
// does not see its scan code.
TEST(HelpAboutBox, ClosingKeyLeavesNothingBehind) {
    for (const char* key : {"Down", "Right", "F1", "End"}) {
        RunResult r = run_program(std::string(key) + " shot:menu");
        ASSERT_EQ(r.end, RunResult::ScriptEnded) << key;
        const ScreenShot& m = r.shot("menu");
        EXPECT_EQ(m.bg(3, 2), 7) << key;       // "Dados"
        EXPECT_EQ(m.bg(4, 4), 7) << key;       // item 1
        EXPECT_EQ(m.ch(36, 6), shade) << key;  // no help box
        RunResult again = run_program(std::string("Space Left Enter ") + key + " shot:menu");
        ASSERT_EQ(again.end, RunResult::ScriptEnded) << key;
        EXPECT_EQ(again.shot("menu").bg(24, 2), 7) << key;  // still "Ajuda"
        EXPECT_EQ(again.shot("menu").ch(36, 6), shade) << key;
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
        EXPECT_EQ(s.ch(8, 6), 0xDA);
        EXPECT_EQ(s.ch(72, 6), 0xBF);
        EXPECT_EQ(s.ch(8, 20), 0xC0);
        EXPECT_EQ(s.ch(72, 20), 0xD9);
        EXPECT_EQ(s.attr(8, 6), 0x31);
        // the title over the top border, the border on both sides of it
        EXPECT_EQ(s.text(35, 6, 9), "─ Ajuda ─");
        for (int col = 36; col <= 42; ++col) EXPECT_EQ(s.attr(col, 6), 0x71) << col;
        EXPECT_EQ(s.attr(35, 6), 0x31);
        EXPECT_EQ(s.attr(43, 6), 0x31);
        EXPECT_EQ(s.text(9, 7, 63), std::string(63, ' '));
        for (int i = 0; i < 12; ++i) {
            const int row = 8 + i;
            EXPECT_EQ(s.text(9, row, 63), "  " + padded(c.lines[i], 61)) << c.keys << " row " << row;
            EXPECT_EQ(s.ch(72, row), 0xB3) << c.keys << " row " << row;
            for (int col = 9; col <= 71; ++col) ASSERT_EQ(s.attr(col, row), 0x31) << col << "," << row;
        }
        EXPECT_EQ(s.attr(73, 7), 0x08);
        EXPECT_EQ(s.attr(9, 21), 0x08);
        EXPECT_EQ(s.attr(73, 21), 0x08);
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
        EXPECT_EQ(m.bg(3, 2), 7) << key;       // still "Dados"
        EXPECT_EQ(m.bg(4, 5), 7) << key;       // still "Opções"
        EXPECT_EQ(m.ch(36, 6), shade) << key;  // the help box is gone
        EXPECT_EQ(m.fg(4, 25), 14) << key;     // the menu legend is back
    }
}
