// The pre-run checks: the ranges, the error list, the time-scale fit and its
// correction, the graphics failure notice, their place in "Visualizar", and a
// long random-key run through the dialogs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "child.h"
#include "harness.h"
#include "hosts/headless/headless.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "params/params.h"
#include "script.h"
#include "shell/notices.h"
#include "shell/shell.h"
#include "textui/screen.h"

namespace {

// The console's cells from (col, row) read as the expected text.
::testing::AssertionResult shows(int col, int row, const std::string& expected) {
    return shows(console, col, row, expected);
}

class ChecksInProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        headless_reset(script_of("Right"));
        headless.on_script_end = throw_script_end;
        params = default_parameters();
    }
    void TearDown() override {
        EXPECT_EQ(console.unmapped_chars, 0);
        headless_reset({});
        params = default_parameters();
    }
};

struct CheckCase {
    const char* name;
    std::function<void()> set;
    std::vector<const char*> lines;  // empty: every check passes
};

TEST_F(ChecksInProcess, ErrorListNamesEveryFailedCheckInOrder) {
    const char* friction_above = "Coeficiente de Atrito maior que o seu valor máximo.";
    const CheckCase cases[] = {
        {"defaults", [] {}, {}},
        {"friction just below the bound", [] { params.friction = 89.44270L; }, {}},
        {"limits",
         [] {
             params.amplitude = -100;
             params.phase_degrees = 360;
             params.spring_constant = 1000;
             params.mass = 100;
             params.friction = 0;
             params.time_step = 0.09999L;
             params.start_time = 99999.99999L;
             params.time_scale = 100;
         },
         {}},
        {"friction above the bound", [] { params.friction = 89.44271L; }, {friction_above}},
        {"amplitude and time scale",
         [] {
             params.amplitude = 150;
             params.time_scale = 0;
         },
         {"Amplitude maior que o seu valor máximo.", "Escala do Tempo = 0"}},
        {"spring constant 0", [] { params.spring_constant = 0; }, {"Constante Elástica da Mola = 0.", friction_above}},
        {"negative spring constant",
         [] { params.spring_constant = -1; },
         {"Constante Elástica da Mola menor que o seu valor mínimo.", friction_above}},
        {"mass 0", [] { params.mass = 0; }, {"Massa do Corpo = 0.", friction_above}},
        {"friction valid until the mass was lowered",
         [] {
             params.friction = 80;
             params.mass = 1;
         },
         {friction_above}},
        {"below the minima",
         [] {
             params.amplitude = -100.00001L;
             params.phase_degrees = -360.00001L;
             params.friction = -0.00001L;
             params.time_step = -0.00001L;
             params.start_time = -0.00001L;
             params.time_scale = -1;
         },
         {"Amplitude menor que o seu valor mínimo.", "Constante de Fase menor que o seu valor mínimo.",
          "Coeficiente de Atrito menor que o seu valor mínimo.", "Intervalo de Tempo menor que o seu valor mínimo.",
          "Tempo Inicial menor que o seu valor mínimo.", "Escala do Tempo menor que o seu valor mínimo."}},
        {"all eight fields",
         [] {
             params.amplitude = 150;
             params.phase_degrees = 400;
             params.spring_constant = 2000;
             params.mass = 200;
             params.friction = -1;
             params.time_step = 0.1L;
             params.start_time = 100000;
             params.time_scale = 200;
         },
         {"Amplitude maior que o seu valor máximo.", "Constante de Fase maior que o seu valor máximo.",
          "Constante Elástica da Mola maior que o seu valor máximo.", "Massa do Corpo maior que o seu valor máximo.",
          "Coeficiente de Atrito menor que o seu valor mínimo.", "Intervalo de Tempo maior que o seu valor máximo.",
          "Tempo Inicial maior que o seu valor máximo.", "Escala do Tempo maior que o seu valor máximo."}},
        // a count typed as 0,5 runs: the list names no step the checks pass
        {"time step between 0 and one count", [] { params.time_step = 0.5L / 100000; }, {}},
        {"time step just below 0",
         [] { params.time_step = -0.5L / 100000; },
         {"Intervalo de Tempo menor que o seu valor mínimo."}},
        {"time step at its minimum", [] { params.time_step = 1 / 100000.0L; }, {}},
        {"time step of a count of 1,5", [] { params.time_step = 1.5L / 100000; }, {}},
        {"time step 0 and mass just above",
         [] {
             params.time_step = 0;
             params.mass = 100.00001L;
         },
         {"Massa do Corpo maior que o seu valor máximo.", "Intervalo de Tempo = 0."}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        params = default_parameters();
        c.set();
        const bool pass = check_parameters(params);
        EXPECT_EQ(pass, c.lines.empty());
        if (pass) continue;
        SetUp();
        c.set();
        EXPECT_FALSE(check_parameters(params));
        try {
            show_error_list();
        } catch (const ScriptEnded&) {
            ADD_FAILURE() << "the list waited for more than one code";
        }
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_TRUE(shows(12, 9 + static_cast<int>(i), c.lines[i]));
        if (c.lines.size() < 8) {
            EXPECT_TRUE(shows(12, 9 + static_cast<int>(c.lines.size()), std::string(57, ' ')));
        }
        EXPECT_EQ(tones_of(1000, 100), 1);
    }
}

TEST_F(ChecksInProcess, ErrorListBoxAndTheScanCodeItLeaves) {
    params.amplitude = 150;
    show_error_list();
    EXPECT_EQ(console.cells[5][6].ch, 0xDA);    // (7, 6)
    EXPECT_EQ(console.cells[16][70].ch, 0xD9);  // (71, 17)
    EXPECT_EQ(console.cells[7][10].attr, 0x4E);
    EXPECT_TRUE(shows(35, 6, " ATENÇÃO "));
    EXPECT_EQ(console.cells[5][34].attr, 0x71);
    EXPECT_TRUE(shows(10, 8, "Erro(s) encontrado(s):"));
    EXPECT_TRUE(shows(4, 25, "← → ↑ ↓ - Movimentos"));
    // the arrow's first code closed the box; its scan code waits
    ASSERT_EQ(headless_codes_waiting(), 1u);
    EXPECT_EQ(read_key(), key::right);
}

struct FitCase {
    long double time_scale, time_step;
    bool fits;
    long double sweep;
};

TEST_F(ChecksInProcess, TimeScaleFitsWhenASweepIsAWholeNumberOfSteps) {
    const FitCase cases[] = {
        {0.01L, 0.01L, true, 2},
        {0.01L, 0.02L, true, 2},
        {0.01L, 0.05L, true, 2},
        {0.01L, 0.00001L, true, 2},
        {0.01L, 0.03L, false, 2},
        {0.02L, 0.03L, false, 4},
        {0.0099999975L, 0.01L, true, 2},  // 1.99999995 carries into the whole part
        {100, 0.09999L, false, 20000},
        {0.000000025L, 0.00001L, false, 0},  // shows as 0,00000: a sweep of no time
        // the sweep to five decimals is 2 steps, the run's count 1,5 of 133 pixels each
        {0.000000075L, 0.00001L, false, 0.00002L},
        {0.0000000251L, 0.00001L, false, 0.00001L},  // 1 step of 398 pixels
    };
    for (const FitCase& c : cases) {
        params.time_scale = c.time_scale;
        params.time_step = c.time_step;
        EXPECT_EQ(time_scale_fits(params), c.fits)
            << static_cast<double>(c.time_scale) << " / " << static_cast<double>(c.time_step);
        EXPECT_EQ(sweep_span(params), c.sweep);
    }
}

// What "Visualizar" does with a misfit: the correction, told when it shows.
void correct_and_tell() {
    if (correct_time_scale(params)) show_time_scale_notice();
}

// The significand of x fits in 40 bits.
bool has_40_bit_significand(long double x) {
    int e = 0;
    const long double f = std::ldexp(std::frexp(x, &e), 40);
    return f == std::trunc(f);
}

struct CorrectionCase {
    long double time_scale, time_step;
    long double near;       // the exact corrected value
    const char* shown;      // nullptr: not checked
    bool x87_only = false;  // a misfit of x87's rounding alone: it fits in a 128-bit long double
};

TEST_F(ChecksInProcess, CorrectionRoundsToAWholeCountOfStepsAndSaysSo) {
    const CorrectionCase cases[] = {
        {0.01L, 0.03L, 0.01005L, "0,01005"},
        {0.02L, 0.03L, 0.01995L, "0,01995"},
        // a sweep shorter than half a step keeps one step per sweep
        {0.00001L, 0.005L, 0.000025L, nullptr},
        // a sweep that rounds to no time at all, likewise
        {0.00000001L, 0.01L, 0.00005L, "0,00005"},
        // rounding up would pass the maximum: one step fewer
        {100, 0.03L, 99.9999L, "99,99990"},
    };
    for (const CorrectionCase& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.time_scale));
        SetUp();
        params.time_scale = c.time_scale;
        params.time_step = c.time_step;
        ASSERT_FALSE(time_scale_fits(params));
        correct_and_tell();
        // within the 40-bit rounding
        EXPECT_NEAR(static_cast<double>(params.time_scale / c.near), 1.0, 1e-12);
        EXPECT_TRUE(has_40_bit_significand(params.time_scale));
        EXPECT_TRUE(check_parameters(params));
        if (c.shown) {
            EXPECT_TRUE(shows(12, 12, std::string("* A Escala do Tempo foi corrigida para ") + c.shown + " s/pixel"));
        }
        EXPECT_TRUE(shows(35, 10, " ATENÇÃO "));
        EXPECT_EQ(console.cells[9][7].ch, 0xDA);    // (8, 10)
        EXPECT_EQ(console.cells[13][70].ch, 0xD9);  // (71, 14)
        EXPECT_EQ(tones_of(1000, 100), 1);
        EXPECT_EQ(console.win_left, 1);
        EXPECT_EQ(console.win_right, 80);
        EXPECT_TRUE(shows(4, 25, "← → ↑ ↓ - Movimentos"));
    }
    // the examples fit once corrected
    params.time_scale = 0.01L;
    params.time_step = 0.03L;
    SetUp();
    params.time_step = 0.03L;
    correct_and_tell();
    EXPECT_TRUE(time_scale_fits(params));
}

// Corrections whose value shows as the time scale already does: no box, no
// tone, no key read.
TEST_F(ChecksInProcess, CorrectionThatShowsTheSameValueSaysNothing) {
    const CorrectionCase cases[] = {
        // misfits of binary division only: stored with its 40-bit rounding
        {0.001L, 100 / 100000.0L, 0.001L, nullptr},
        {0.00001L, 1 / 100000.0L, 0.00001L, nullptr, true},  // fits in a 128-bit long double
        {0.01L, 50 / 100000.0L, 0.01L, nullptr},
        // real changes that five decimals hide are stored all the same
        {0.01L, 0.00003L, 0.01000005L, nullptr},             // shows as 0,01000
        {100, 0.00007L, 99.99999975L, nullptr},              // shows as 100,00000
        {0.00000001L, 1 / 100000.0L, 0.00000005L, nullptr},  // a sweep of no time
        {0.000001L, 0.000897L, 0.000004485L, nullptr},       // less than half a step
        {0.000001L, 0.00035L, 0.00000175L, nullptr},         // 1,75 steps would plot past the end
    };
    for (const CorrectionCase& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.time_scale));
        SetUp();
        params.time_scale = c.time_scale;
        params.time_step = c.time_step;
        if (c.x87_only && !x87_long_double) {
            EXPECT_TRUE(time_scale_fits(params));
            continue;
        }
        ASSERT_FALSE(time_scale_fits(params));
        correct_and_tell();
        EXPECT_NEAR(static_cast<double>(params.time_scale / c.near), 1.0, 1e-12);
        EXPECT_TRUE(has_40_bit_significand(params.time_scale));  // the corrected value, stored
        EXPECT_TRUE(check_parameters(params));
        EXPECT_EQ(tones_of(1000, 100), 0);
        EXPECT_FALSE(shows(35, 10, " ATENÇÃO "));
        EXPECT_EQ(headless.key_asks, 0u);
        // one sweep holds a whole number of steps, at least one, to within rounding
        const long double steps = 200 * params.time_scale / params.time_step;
        EXPECT_GE(std::nearbyint(steps), 1);
        EXPECT_NEAR(static_cast<double>(steps / std::nearbyint(steps)), 1, 1e-9);
    }
}

TEST_F(ChecksInProcess, CorrectionRoundsTiesOfTheFortyBitSignificandAwayFromZero) {
    // one step of 200 * (1 + 2^-40) s: the new scale 1 + 2^-40 lies halfway
    // between two 40-bit values
    params.time_step = 200 * (1 + std::ldexp(1.0L, -40));
    params.time_scale = params.time_step / 200 * 1.2L;
    correct_and_tell();
    EXPECT_EQ(params.time_scale, 1 + std::ldexp(1.0L, -39));
}

TEST_F(ChecksInProcess, GraphicsFailureNotice) {
    show_graphics_failure();
    EXPECT_EQ(console.cells[8][11].ch, 0xDA);   // (12, 9)
    EXPECT_EQ(console.cells[14][65].ch, 0xD9);  // (66, 15)
    EXPECT_TRUE(shows(35, 9, " ATENÇÃO "));
    EXPECT_TRUE(shows(18, 11, "Erro encontrado ao inicializar o gráfico!"));
    EXPECT_TRUE(shows(18, 13, "Abandonando o programa . . ."));
    EXPECT_TRUE(shows(19, 25, "Pressione qualquer tecla para continuar..."));
    EXPECT_EQ(console.attr, 0x4E);  // left for the clear that follows
    EXPECT_EQ(tones_of(1000, 100), 1);
}

// ---------------------------------------------------------------------------
// Through the menus

// From the first menu: friction 80 (valid), then the mass lowered to 1.
const std::string friction_left_too_high =
    "Space Enter Tab Tab Tab Tab" + deletes(14) + " '80' Enter S-Tab S-Tab" + deletes(14) + " '1' S-Tab Esc";

int open_menu_title(const ScreenShot& s) {
    const int columns[] = {3, 12, 24};
    for (int i = 0; i < 3; ++i)
        if (s.bg(columns[i], 2) == 7) return i + 1;
    return 0;
}

TEST(ChecksProgram, AnArrowClosingTheErrorListOpensTheNextMenu) {
    RunResult r = run_program(friction_left_too_high + " Right Enter shot:list Right shot:after");
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    const ScreenShot& l = r.shot("list");
    EXPECT_FALSE(l.graphics);
    EXPECT_EQ(l.text(12, 9, 51), "Coeficiente de Atrito maior que o seu valor máximo.");
    EXPECT_EQ(l.text(12, 10, 20), std::string(20, ' '));
    EXPECT_EQ(open_menu_title(r.shot("after")), 3);
    EXPECT_EQ(r.unmapped_chars, 0);
}

TEST(ChecksProgram, AStepBelowOneCountRunsAndTheListNamesOnlyWhatFails) {
    // ",5" in the count stores 0,000005 s, which the dialog takes: with the
    // friction too high the list names the friction alone, and once that is
    // mended the run starts
    RunResult r = run_program(friction_left_too_high + " Down Enter" + deletes(6) +
                              " ',5' Enter Esc Right Enter shot:both Space Left Home Enter Tab Tab Tab Tab" +
                              deletes(14) + " '0' Enter Esc Right Enter shot:step Space wait:500 shot:run");
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    const ScreenShot& both = r.shot("both");
    ASSERT_FALSE(both.graphics);
    EXPECT_EQ(both.text(12, 9, 51), "Coeficiente de Atrito maior que o seu valor máximo.");
    EXPECT_EQ(both.text(12, 10, 48), std::string(48, ' '));
    EXPECT_TRUE(r.shot("step").graphics);
    EXPECT_TRUE(r.shot("run").graphics);
}

TEST(ChecksProgram, AnUnfitTimeScaleIsCorrectedBeforeTheRun) {
    // time step count 3000 (0.03 s) in "Opções" of "Dados"
    RunResult r = run_program("Space Down Enter" + deletes(6) +
                              " '3000' Enter Esc Right Enter shot:notice Space "
                              "shot:run Esc Esc Down Enter shot:options");
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    EXPECT_EQ(r.shot("notice").text(12, 12, 54), "* A Escala do Tempo foi corrigida para 0,01005 s/pixel");
    EXPECT_TRUE(r.shot("run").graphics);
    // the display options show the corrected scale
    EXPECT_EQ(r.shot("options").text(20, 14, 40), "Escala do Tempo:        0,01005  s/pixel");
    EXPECT_EQ(r.unmapped_chars, 0);
}

TEST(ChecksProgram, GraphicsFailureEndsWithStatusOne) {
    RunOptions o;
    o.graphics_fails = true;
    RunResult r = run_program("Space Right Enter shot:notice Space", o);
    ASSERT_EQ(r.end, RunResult::Exited) << r.crash;
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.shot("notice").text(18, 11, 41), "Erro encontrado ao inicializar o gráfico!");
    EXPECT_EQ(r.unmapped_chars, 0);
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) ASSERT_EQ(r.final.attr(col, row), 0x4E) << col << ", " << row;
}

TEST(ChecksProgram, EveryDialogHelpAndMessageHasItsCharacters) {
    const std::string motion_helps = "Space Enter F1 Space Tab F1 Space Tab F1 Space Tab F1 Space Tab F1 Space Esc";
    const std::string motion_error = " Enter Tab Tab" + deletes(14) + " '0' Enter Space '1' Enter Esc";
    const std::string time_helps =
        " Down Enter F1 Space Tab F1 Space Tab" + deletes(6) + " '0' Enter Space '1' Enter Esc";
    const std::string display = " Right Down Enter F1 Space Tab F1 Space" + deletes(4) + " '101' Enter Space" +
                                deletes(4) + " '7' Tab F1 Space" + deletes(14) + " '200' Enter Space '1' Enter Esc";
    RunResult r = run_program(motion_helps + motion_error + time_helps + display);
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    EXPECT_EQ(r.unmapped_chars, 0);
    // the last refusal was shown and the dialog stayed open
    int error_tones = 0;
    for (const ToneRecord& t : r.tones) error_tones += t.hz == 1000 && t.duration_ms == 100;
    EXPECT_EQ(error_tones, 4);
}

// ---------------------------------------------------------------------------
// Random keys through the whole program. A child runs the program with a
// shot word after every key word; the hook thus runs at every key the program
// asks for, and whenever the graphics screen is up (a run is in progress) it
// checks the parameters. Every run asks for a key before its first step, so
// no run escapes the check. When the program ends (the exit was confirmed),
// the rest of the script goes on in a fresh program.

int report_fd = -1;

struct ChildReport {
    char kind;  // S script used up, X program exited, L time limit, F a run with bad parameters
    long runs;  // runs seen starting
    long unmapped;
    unsigned long words;  // script words used
};
ChildReport report;
bool in_run = false;

void put_report(char kind) {
    report.kind = kind;
    report.unmapped = console.unmapped_chars + graphics.unmapped_chars;
    report.words = headless.next_word;
    if (!write_all(report_fd, &report, sizeof report)) _exit(98);
}

void check_run(const std::string&) {
    if (graphics.active && !in_run) ++report.runs;
    in_run = graphics.active;
    if (in_run && (!check_parameters(params) || !(params.time_scale > 0))) {
        put_report('F');
        _exit(0);
    }
}
[[noreturn]] void child_ends(int) {
    put_report('X');
    _exit(0);
}
[[noreturn]] void child_script_ends(bool time_limit) {
    put_report(time_limit ? 'L' : 'S');
    _exit(0);
}

struct RandomOutcome {
    ChildReport report{};
    std::string crash;
};

RandomOutcome run_random(const std::vector<ScriptWord>& script) {
    RandomOutcome out;
    const ChildEnd child = run_in_child(120, [&](int fd) {  // a hang in real time
        report_fd = fd;
        report = {};
        in_run = false;
        headless_reset(script);
        headless.time_limit_ms = 48ull * 3600 * 1000;
        headless.on_shot = check_run;
        headless.on_exit = child_ends;
        headless.on_script_end = child_script_ends;
        program_main();
    });
    if (child.output.size() == sizeof out.report)
        std::memcpy(&out.report, child.output.data(), sizeof out.report);
    else
        out.crash = child.fault().empty() ? "no report" : child.fault();
    return out;
}

std::vector<ScriptWord> checked_script(const std::vector<std::string>& words) {
    std::vector<ScriptWord> checked;
    for (const ScriptWord& s : script_of(words)) {
        checked.push_back(s);
        if (s.kind == ScriptWord::Key) checked.push_back({ScriptWord::Shot, "", "k", 0});
    }
    return checked;
}

// Keys weighted towards what the dialogs take.
std::vector<std::string> random_words(uint32_t seed, int keys) {
    static const char* const words[] = {
        "Enter", "Enter", "Tab",  "Tab",  "S-Tab", "Esc",  "Space", "Space",  "F1",    "Left",      "Right",   "Right",
        "Up",    "Down",  "Down", "Home", "End",   "Bksp", "Del",   "Del",    "'0'",   "'1'",       "'2'",     "'5'",
        "'9'",   "','",   "'-'",  "'+'",  "'M'",   "F2",   "F3",    "'3000'", "'100'", "'0,00001'", "'89,44'", "'-1'"};
    std::mt19937 rng(seed);
    std::vector<std::string> w;
    for (int i = 0; i < keys; ++i) w.push_back(words[rng() % (sizeof words / sizeof words[0])]);
    return w;
}

TEST(ChecksRandomKeys, NoRunStartsWithParametersThatFailTheChecks) {
    long runs = 0, programs = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<std::string> keys = random_words(seed, 20000);
        size_t next = 0;
        while (next < keys.size()) {
            // every other program starts with a friction that lowering k or
            // m makes too high
            std::vector<std::string> w = words_of(programs % 2 ? friction_left_too_high : "Space");
            const size_t prefix = checked_script(w).size();
            w.insert(w.end(), keys.begin() + static_cast<long>(next), keys.end());
            const RandomOutcome o = run_random(checked_script(w));
            ++programs;
            ASSERT_TRUE(o.crash.empty()) << o.crash << " at key " << next;
            ASSERT_NE(o.report.kind, 'F') << "a run started with parameters that fail the checks, key " << next;
            ASSERT_NE(o.report.kind, 'L') << "time limit, key " << next;
            EXPECT_EQ(o.report.unmapped, 0);
            runs += o.report.runs;
            if (o.report.kind == 'S') break;
            // two script words (key and check) per key
            const size_t used = o.report.words > prefix ? (o.report.words - prefix) / 2 : 0;
            next += used > 0 ? used : 1;
        }
    }
    EXPECT_GT(runs, 0) << "no visualization ever ran: the test checked nothing";
}

}  // namespace
