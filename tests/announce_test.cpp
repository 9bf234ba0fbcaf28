// What each screen says to a screen reader, and the keys a tap on the
// drawn screen stands for, read from the screen model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "access/announcer.h"
#include "access/json.h"
#include "access/screen_model.h"
#include "access/taps.h"
#include "access/text_view.h"
#include "hosts/headless/headless.h"
#include "machine/keys.h"
#include "machine/preferences.h"
#include "shell/shell.h"
#include "support.h"

namespace {

// Runs the program in this process until the script is used up: the
// program then waits for a key on the screen the script led to.
void run_until_waiting(const std::string& script) {
    // The program runs in the test's own process, so the end of the script has to unwind out of
    // program_main by an exception. Catching ScriptEnded here leaves the announcements and the
    // screen model as the last key left them, ready for the caller to inspect.
    headless_reset(script_of(script));
    headless.on_script_end = throw_script_end;
    headless.on_exit = throw_exit;
    try {
        program_main();
    } catch (const ScriptEnded&) {}
}

// The result refers to an element of headless.announcements, so a caller that needs the text
// across another run must copy it first, as the reading test does with its brief sentence. The
// static record stands in when nothing was said: the comparison then fails with a readable text
// instead of calling back() on an empty list.
const AnnouncementRecord& last_said() {
    static const AnnouncementRecord none{0, false, "(nothing said)"};
    return headless.announcements.empty() ? none : headless.announcements.back();
}

// Into the "Gráficos" options, Manual mode, back and run: the start prompt.
const std::string manual_run = "Space Right Down Enter Space Esc Up Enter";

}  // namespace

// Each case compares the last announcement alone, so a script must stop exactly at the key whose
// effect is in question; sentences said on the way there are not checked.
TEST(Announcements, EachScreenSaysWhatChanged) {
    struct Case {
        const char* what;
        std::string script;
        const char* said;
        // True where the sentence should interrupt the screen reader. In this table that is the
        // error box alone; the remaining cases wait their turn.
        bool assertive;
    };
    // The run's numbers follow from amplitude 0,5 m, k = 200 N/m and mass 10 kg: the angular
    // frequency is sqrt(200/10) = 4,47214, the period 2π/4,47214 = 1,40496 s, and the position
    // after one step of 0,01 s is 0,5·cos(0,0447214) = 0,49950 m. Space draws instant 0 and each
    // later Enter or F2 one step more. F3 instead steps back before drawing, so the period view
    // still says time 0. After '+' the run sits in the pause loop with no new instant drawn, hence
    // the speed alone.
    const Case cases[] = {
        {"the first menu", "Space", "Menu Dados, Alterar Valores, 1 de 2", false},
        {"a menu item", "Space Down", "Opções, 2 de 2", false},
        {"a neighbouring menu", "Space Right", "Menu Gráficos, Visualizar, 1 de 2", false},
        {"a dialog opens on its field", "Space Enter",
         "Alterar Valores. Amplitude do Movimento, 0,50000 metros, a editar", false},
        {"a field, the unit spelled out", "Space Enter Tab Tab",
         "Constante Elástica da Mola, 200,00000 newtons por metro, a editar", false},
        {"typing into a field", "Space Enter Tab Tab '5'", "500,00000", false},
        {"the character at the cursor", "Space Enter Tab Tab Home Right", "0", false},
        {"the cursor past the text", "Space Enter Tab Tab End", "em branco", false},
        {"the time step's count", "Space Down Enter", "Opções. Intervalo de Tempo (dt), 0,01000 segundos, a editar",
         false},
        {"an error box", "Space Enter Tab Tab" + deletes(9) + " Enter",
         "Erro. O valor dessa grandeza não pode ser 0. Pressione qualquer tecla para continuar.", true},
        {"a field's help", "Space Enter Tab Tab F1",
         "Constante Elástica da Mola. Informe o valor da Constante Elástica da Mola em Newtons por metro. Valor "
         "Máximo = 1000,00000 newtons por metro. Valor Mínimo = 0,00001 newtons por metro. Pressione qualquer tecla "
         "para continuar.",
         false},
        {"the mode selector", "Space Right Down Enter", "Opções. Modo de Exibição, AUTO, Espaço alterna", false},
        {"the mode toggled", "Space Right Down Enter Space", "MANUAL", false},
        {"the exit question", "Space Esc", "ENCERRAR ? SIM, 1 de 2", false},
        {"the other choice", "Space Esc Right", "NÃO, 2 de 2", false},
        {"the start prompt", manual_run,
         "Gráficos do Movimento Harmônico Simples. Pressione qualquer tecla para iniciar.", false},
        {"a Manual step, read briefly", manual_run + " Space Enter", "Tempo 0,01000 segundos, Posição 0,49950 metros",
         false},
        {"F2 into Auto: the mode and its first instant", manual_run + " Space Enter F2",
         "Modo de Exibição AUTO, Tempo 0,02000 segundos, Posição 0,49800 metros", false},
        {"F2 back into Manual", manual_run + " Space F2 wait:1000 F2", "Modo de Exibição MANUAL", false},
        {"an Auto run's first instant", "Space Right Enter Space",
         "Gráficos do Movimento Harmônico Simples, Modo de Exibição AUTO, Velocidade de Exibição 70 por cento, Tempo "
         "0,00000 segundos, Posição 0,50000 metros, Velocidade 0,00000 metros por segundo, Aceleração -10,00000 "
         "metros por segundo ao quadrado, Energia Mecânica 25,00000 joules, Energia Potencial 25,00000 joules, "
         "Energia Cinética 0,00000 joules",
         false},
        {"the period view", manual_run + " Space F3",
         "Tempo 0,00000 segundos, Período 1,40496 segundos, Freqüência 0,71176 hertz, Freqüência Angular 4,47214 "
         "radianos por segundo, Força -100,00000 newtons",
         false},
        {"the speed", manual_run + " Space '+'", "Velocidade de Exibição 71 por cento", false},
        {"the graphics help", manual_run + " Space F1 Down", "Gráficos, 2 de 5", false},
    };
    for (const Case& c : cases) {
        run_until_waiting(c.script);
        EXPECT_EQ(last_said().text, c.said) << c.what;
        EXPECT_EQ(last_said().assertive, c.assertive) << c.what;
    }
}

// The numbers are those of the first step after the start: the acceleration is -20·0,49950 =
// -9,99000, the kinetic energy ½·10·0,09997² = 0,04997 J, and with the potential 24,95003 J it
// adds up to the 25 J of mechanical energy.
TEST(Announcements, ReadingCompleteSaysEverySevenValuesOfAStep) {
    run_until_waiting(manual_run + " Space Enter");
    // Copied into a string of its own, because the second run below replaces the announcements it
    // came from.
    const std::string brief = last_said().text;
    // run_until_waiting resets and starts the program in one go, which leaves no place to change a
    // preference in between. Its steps are therefore written out here, with the reading set after
    // the reset and before program_main.
    headless_reset(script_of(manual_run + " Space Enter"));
    preferences.reading = StepReading::Full;
    headless.on_script_end = throw_script_end;
    try {
        program_main();
    } catch (const ScriptEnded&) {}
    EXPECT_EQ(last_said().text,
              "Tempo 0,01000 segundos, Posição 0,49950 metros, Velocidade -0,09997 metros por segundo, Aceleração "
              "-9,99000 metros por segundo ao quadrado, Energia Mecânica 25,00000 joules, Energia Potencial "
              "24,95003 joules, Energia Cinética 0,04997 joules");
    // Alt+R's sentence is whole in either reading
    char all[announcement_capacity];
    model_results_text(all, sizeof all);
    EXPECT_EQ(std::string(all), last_said().text);
    // Shows that the preference made the difference: the same keys gave a shorter sentence in the
    // first run.
    EXPECT_LT(brief.size(), last_said().text.size());
}

// The script stops at the start prompt, before any instant is drawn, so the ranges can come only
// from the label texts that the layout puts in the model.
TEST(Announcements, TheGraphsGiveTheirRangesBeforeTheRun) {
    run_until_waiting(manual_run);
    char text[announcement_capacity];
    // An assertion that ends the test, since the buffer is uninitialised and worth reading only
    // after a positive result.
    ASSERT_GT(model_graph_text(0, text, sizeof text), 0);
    EXPECT_EQ(std::string(text),
              "Gráfico Deslocamento em metros contra o tempo. Eixo vertical de -0,50 metros a 0,50 metros; tempo de "
              "0,00 segundos a 2,00 segundos.");
    ASSERT_GT(model_graph_text(3, text, sizeof text), 0);
    // The energy graph starts at zero, unlike the displacement graph with its scale on both sides.
    // Its top is the total energy, ½·200·0,5² = 25 J.
    EXPECT_NE(std::string(text).find("de 0,00 joules a 25,00 joules"), std::string::npos) << text;
}

TEST(Announcements, AfterTheExitTheTextSaysTheProgramEnded) {
    // The exit question opens with SIM selected, so Enter alone confirms it.
    headless_reset(script_of("Space Esc Enter"));
    headless.on_exit = throw_exit;
    try {
        program_main();
    } catch (const ScriptEnded&) {}
    char text[announcement_capacity];
    screen_text_lines(text, sizeof text);
    EXPECT_EQ(std::string(text), "O programa terminou.\n");
    char json[4096];
    model_json(json, sizeof json);
    EXPECT_NE(std::string(json).find("\"kind\":\"ended\""), std::string::npos) << json;
    // The ended model must not keep the choices of the exit question, or a reader of the JSON
    // would still find them on offer.
    EXPECT_EQ(std::string(json).find("SIM"), std::string::npos) << json;
}

// Counts are compared between whole runs from the start: a script with a key added must end with
// the same total as the script without it.
TEST(Announcements, AKeyThatChangesNothingSaysNothing) {
    run_until_waiting("Space");
    const size_t said = headless.announcements.size();
    // a letter, Space, an arrow that moves nothing (in "Ajuda" only one item)
    for (const char* script : {"Space 'x'", "Space Space"}) {
        run_until_waiting(script);
        EXPECT_EQ(headless.announcements.size(), said) << script;
    }
    // Left from the first menu goes round to "Ajuda". This run sets a new baseline, as opening
    // that menu is itself announced.
    run_until_waiting("Space Left");
    const size_t in_help_menu = headless.announcements.size();
    run_until_waiting("Space Left Down End");
    EXPECT_EQ(headless.announcements.size(), in_help_menu);
}

TEST(Announcements, ThePreRunListAndTheNoticeAreAssertive) {
    // k lowered below what the friction allows: the list at "Visualizar"
    const std::string friction = "Space Enter Tab Tab Tab Tab" + deletes(14) + " '80' Enter Esc";
    // Friction is entered first, while k is still 200, so both entries are accepted and the
    // conflict appears only at "Visualizar". The dialog reopens on the amplitude, the first of
    // five fields in a ring, so three steps back pass friction and mass and land on k.
    run_until_waiting(friction + " Enter S-Tab S-Tab S-Tab" + deletes(14) + " '1' Enter Esc Right Enter");
    EXPECT_EQ(last_said().text,
              "ATENÇÃO. Erro(s) encontrado(s): Coeficiente de Atrito maior que o seu valor máximo. Pressione "
              "qualquer tecla para continuar.");
    EXPECT_TRUE(last_said().assertive);
    // a time step of 0,03 s with the time scale 0,01 s/pixel
    run_until_waiting("Space Down Enter '3000' Enter Esc Right Enter");
    // The corrected scale makes the sweep a whole number of steps. At 0,01 s per pixel a sweep
    // lasts 2,00 s, which is 66,67 steps of 0,03 s; 67 steps last 2,01 s, and over the same 200
    // pixels that gives 0,01005.
    EXPECT_EQ(last_said().text,
              "ATENÇÃO. A Escala do Tempo foi corrigida para 0,01005 segundos por pixel. Pressione qualquer tecla "
              "para continuar.");
    EXPECT_TRUE(last_said().assertive);
}

TEST(ScreenModel, TapsStandForTheKeysOfTheChoice) {
    using Codes = std::vector<uint8_t>;
    struct Case {
        const char* what;
        const char* script;
        int col, row;
        // The bytes as the program would read them: 0 announces an extended key whose scan code
        // follows, so an arrow takes two entries. An empty list means the tap does nothing.
        Codes keys;
    };
    const Case cases[] = {
        {"any key on the about box", "", 40, 12, {key::enter}},
        {"the other item of the menu", "Space", 6, 5, {0, key::down, key::enter}},
        {"the highlighted item", "Space Down", 6, 5, {key::enter}},
        {"the first item from the second", "Space Down", 6, 4, {0, key::up, key::enter}},
        {"the menu title to the right", "Space", 14, 2, {0, key::right}},
        {"the menu title to the left (a ring)", "Space", 26, 2, {0, key::left}},
        {"the open menu's title", "Space", 5, 2, {}},
        {"the desktop beside the menu", "Space", 60, 15, {}},
        {"NÃO in the exit question", "Space Esc", 48, 13, {0, key::right, key::enter}},
        {"SIM, selected", "Space Esc", 41, 13, {key::enter}},
        {"the mass field from the amplitude", "Space Enter", 20, 14, {key::tab, key::tab, key::tab}},
        {"the field being edited", "Space Enter", 20, 8, {}},
        {"the amplitude from the friction (a cycle)", "Space Enter Tab Tab Tab Tab", 20, 8, {key::tab}},
        {"the mode selector being edited", "Space Right Down Enter", 20, 10, {key::space}},
        {"an error box", "Space Enter Tab Tab Del Del Del Del Del Del Del Del Del Enter", 5, 5, {key::enter}},
        {"the start prompt of a run", "Space Right Enter", 0, 0, {key::enter}},
        {"a running visualization", "Space Right Enter Space", 0, 0, {}},
    };
    for (const Case& c : cases) {
        run_until_waiting(c.script);
        uint8_t codes[16];
        const int n = tap_keys(c.col, c.row, codes, 16);
        // Building the vector from the returned count checks the number of codes as well as their
        // values.
        EXPECT_EQ(Codes(codes, codes + n), c.keys) << c.what;
    }
}

TEST(ScreenModel, TheTextScreenAsLinesWithoutBoxDrawing) {
    run_until_waiting("Space Esc");
    char text[4096];
    screen_text_lines(text, sizeof text);
    // Blanks between texts shrink to one and frames vanish, but the menu items behind the exit
    // question are still listed, because the lines come from the whole screen.
    EXPECT_STREQ(text,
                 "PROGRAMA QUIRTO 1.0\n"
                 "Dados Gráficos Ajuda\n"
                 "Alterar Valores\n"
                 "Opções\n"
                 "ENCERRAR ? SIM NÃO\n"
                 "← → - Movimentos ENTER - Confirma ESC - Cancela\n");
}

TEST(ScreenModel, TheJsonKeepsEveryTextAndNeverCutsOne) {
    model_reset();
    model_begin(ScreenKind::Dialog, "Dois  brancos \"entre\" aspas\x01");
    model_set_field(0, "Massa do Corpo (Kg):", "Kg", "1,0", false, 10, 5, 8);
    // The pieces are joined into one line with the padding of the number reduced to a single blank
    // and the unit set apart: "Valor 2,5 m".
    model_add_line("Valor ", 7, "  2,5", "m");
    char json[4096];
    const int n = model_json(json, sizeof json);
    ASSERT_GT(n, 0);
    EXPECT_EQ(static_cast<size_t>(n), std::strlen(json));
    const std::string s(json);
    EXPECT_NE(s.find("\"title\":\"Dois  brancos \\\"entre\\\" aspas\\u0001\""), std::string::npos) << s;
    EXPECT_NE(s.find("\"lines\":[\"Valor 2,5 m\"]"), std::string::npos) << s;
    // too small a buffer: nothing written, and the answer says so
    char small[40];
    // A text that does not fit gives -1 and an empty string, so a caller cannot mistake a
    // truncated object for a complete one.
    EXPECT_EQ(model_json(small, sizeof small), -1);
    EXPECT_STREQ(small, "");
    // the page's buffer (16 KiB) holds the fullest model: every item, field
    // and line at its capacity, each character a quote that doubles
    model_reset();
    const std::string quotes(200, '"');
    model_begin(ScreenKind::Dialog, quotes);
    for (int i = 0; i < model_item_capacity; ++i) model_add_item(ItemRole::MenuItem, quotes, false, 1, 1, 1);
    for (int i = 0; i < model_field_capacity; ++i) model_set_field(i, quotes, quotes, quotes, false, 1, 1, 1);
    for (int i = 0; i < model_line_capacity; ++i) model_add_line(quotes, i, "", quotes);
    // Static, which keeps 16 KiB off the stack. A positive result is enough to prove the fit,
    // since too small a buffer gives -1 as checked above.
    static char page[16384];
    EXPECT_GT(model_json(page, sizeof page), 0);
}
