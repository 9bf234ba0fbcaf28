// The laboratory: it opens over any screen and gives it back as it was, a
// run included; the program's screens are the same with a measurement loaded
// or not; "Usar estes valores" puts the fit in as a lesson would; the screen
// model says the fitted values beside the model's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "harness.h"
#include "lab/lab.h"
#include "measure/measure.h"
#include "params/params.h"

namespace {

void load(const char* name) {
    ReadRefusal refusal;
    const std::string path = std::string(QUIRTO_SOURCE_DIR) + "/tests/data/lab/" + name;
    ASSERT_TRUE(read_measurement_file(path.c_str(), 0, refusal)) << refusal.text;
    fit_measurement();
}

bool same_screen(const ScreenShot& a, const ScreenShot& b) {
    if (a.graphics != b.graphics) return false;
    if (a.graphics) return a.pixels == b.pixels;
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 && a.cursor_col == b.cursor_col &&
           a.cursor_row == b.cursor_row;
}

// Where the laboratory is opened from: the screen before it and after it
// closed are one, and the program goes on from there.
struct Place {
    const char* what;
    const char* before;  // words up to the screen
    const char* after;   // words that show the program went on
};

const Place places[] = {
    {"um menu", "Enter Right", "Down shot:next"},
    {"a ajuda de um menu", "Enter F1", "Enter shot:next"},
    {"um campo em edição", "Enter Enter '0,7'", "Enter shot:next"},
    {"uma caixa de erro", "Enter Enter '999' Enter", "Enter shot:next"},
    {"a pergunta de saída", "Enter Esc", "Right shot:next"},
    {"o início de uma visualização", "Enter Right Enter", "Enter wait:1000 shot:next"},
    {"uma visualização em curso", "Enter Right Enter Enter wait:3000", "F3 wait:500 shot:next"},
    {"a ajuda da visualização", "Enter Right Enter Enter F1", "Enter wait:500 shot:next"},
};

// The screen a wait after "before": without the laboratory, and with it
// opened at "before" and closed (its keys pressed meanwhile) before the
// next. A run in progress steps once between the two, as it would.
TEST(Lab, ClosingGivesBackTheScreenItWasOpenedFrom) {
    for (bool with_measurement : {false, true}) {
        if (with_measurement)
            load("vernier.txt");
        else
            clear_measurement();
        for (const Place& p : places) {
            SCOPED_TRACE(std::string(p.what) + (with_measurement ? ", com medição" : ""));
            const std::string head = std::string(p.before) + " shot:before";
            const RunResult plain = run_program(head + " wait:1 shot:closed " + p.after);
            const RunResult lab =
                run_program(head + " Lab shot:lab 'u' Left Right PgDn PgUp Lab shot:closed " + p.after);
            ASSERT_EQ(lab.end, RunResult::ScriptEnded) << lab.crash;
            EXPECT_TRUE(lab.shot("lab").graphics);
            EXPECT_TRUE(same_screen(plain.shot("closed"), lab.shot("closed")));
            EXPECT_TRUE(same_screen(plain.shot("next"), lab.shot("next")));
        }
    }
    clear_measurement();
}

TEST(Lab, EscClosesItTooAndItOpensWithNoMeasurement) {
    clear_measurement();
    const RunResult r = run_program("Enter shot:before Lab shot:lab Esc shot:closed");
    ASSERT_EQ(r.end, RunResult::ScriptEnded);
    EXPECT_TRUE(same_screen(r.shot("before"), r.shot("closed")));
    bool said = false;
    for (const AnnouncementRecord& a : r.announcements)
        said |= a.text.find("Laboratório. Período: modelo 1,40496 segundos") == 0 &&
                a.text.find("Nenhuma medição") != std::string::npos;
    EXPECT_TRUE(said);
}

// With a measurement loaded, every screen and tone of a session is as
// without one.
TEST(Lab, TheProgramsScreensAreTheSameWithAMeasurementLoaded) {
    const char* session =
        "shot:a Enter shot:b Enter shot:c Tab '300' Enter shot:d Esc Right Enter shot:e Enter wait:2000 shot:f F1 "
        "shot:g Esc Esc shot:h Esc shot:i";
    clear_measurement();
    const RunResult plain = run_program(session);
    load("phyphox.csv");
    const RunResult loaded = run_program(session);
    clear_measurement();
    ASSERT_EQ(plain.shots.size(), loaded.shots.size());
    for (const auto& [name, shot] : plain.shots) EXPECT_TRUE(same_screen(shot, loaded.shot(name))) << name;
    EXPECT_EQ(plain.tones.size(), loaded.tones.size());
    EXPECT_EQ(plain.announcements.size(), loaded.announcements.size());
}

TEST(Lab, UsarEstesValoresIsALessonOfTheFit) {
    load("vernier.txt");
    SimulationParameters values = default_parameters();
    values.mass = 0.5L;
    LessonReport report;
    ASSERT_TRUE(use_fitted_values(values, report));
    EXPECT_EQ(report.line_count, 0) << report.lines[0];
    const SpringFromFit s = spring_from_fit(0.5L);
    // as a field takes a typed value: five decimals
    EXPECT_NEAR(values.spring_constant, s.spring_constant, 0.000005L);
    EXPECT_NEAR(values.friction, s.friction, 0.000005L);
    EXPECT_NEAR(values.amplitude, fit.position_amplitude, 0.000005L);
    EXPECT_NEAR(values.phase_radians, fit.position_phase, 0.0000001L);
    EXPECT_NEAR(values.spring_constant, 25, 0.25L);

    // a mass that makes k too large: k refused and named, the rest taken
    values = default_parameters();
    values.mass = 100;
    ASSERT_TRUE(use_fitted_values(values, report));
    ASSERT_EQ(report.line_count, 1);
    EXPECT_NE(std::string(report.lines[0]).find("k="), std::string::npos) << report.lines[0];
    EXPECT_EQ(values.spring_constant, default_parameters().spring_constant);
    EXPECT_NEAR(values.friction, 2 * 100 * fit.damping_rate, 0.00001L);

    // acceleration data: k and b only
    load("phyphox.csv");
    values = default_parameters();
    values.mass = 0.2L;
    ASSERT_TRUE(use_fitted_values(values, report));
    EXPECT_NEAR(values.spring_constant, 12, 0.12L);
    EXPECT_EQ(values.amplitude, default_parameters().amplitude);

    clear_measurement();
    EXPECT_FALSE(use_fitted_values(values, report));
}

TEST(Lab, TheStudentsValuesReachTheDialog) {
    load("vernier.txt");
    // mass 0,5 kg first, then the laboratory's values, then the dialog again
    const RunResult r =
        run_program("Enter Enter Tab Tab Tab '0,5' Enter Lab 'u' Esc Esc Lab 'u' Esc Enter shot:dialog Esc");
    clear_measurement();
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    const ScreenShot& d = r.shot("dialog");
    EXPECT_NE(d.row_text(12).find("24,99826"), std::string::npos) << d.row_text(12);
    EXPECT_NE(d.row_text(14).find("0,50000"), std::string::npos) << d.row_text(14);
    EXPECT_NE(d.row_text(16).find("0,14983"), std::string::npos) << d.row_text(16);
    // refused under the open dialog, taken from the menu
    int refused = 0, used = 0;
    for (const AnnouncementRecord& a : r.announcements) {
        refused += a.text.find("Os valores só mudam a partir do menu") != std::string::npos;
        used += a.text.find("Valores usados: k, atrito, amplitude e fase do ajuste.") != std::string::npos;
    }
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(used, 1);
}

}  // namespace
