// The visualization run through the whole program: panels, control strip,
// sweeps and their timing, the help window, texts that fit, random keys,
// and the replay tool's list of graphics texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "child.h"
#include "harness.h"
#include "hosts/headless/headless.h"
#include "machine/graphics.h"
#include "machine/key_queue.h"
#include "machine/keys.h"
#include "params/params.h"
#include "script.h"
#include "shell/shell.h"
#include "viz/viz.h"
#include "viz/viz_internal.h"

namespace {

// ---------------------------------------------------------------------------
// In-process runs: one visualization on the headless host, without the shell,
// so that the run's own state can be read when its script ends.

using Pixels = std::vector<uint8_t>;
std::map<std::string, Pixels> shots;
void keep_shot(const std::string& name) {
    const uint8_t* p = &graphics.pixels[0][0];
    shots[name].assign(p, p + sizeof graphics.pixels);
}
int px(const Pixels& s, int x, int y) { return s[static_cast<size_t>(y) * graphics_width + x]; }

void fresh_host(const std::string& words) {
    headless_reset(script_of(words));
    headless.on_script_end = throw_script_end;
    headless.on_exit = throw_exit;
    headless.on_shot = keep_shot;
    headless.time_limit_ms = 50'000'000;
    shots.clear();
    recorded_texts.clear();
    text_observer = record_text;
}

struct VizEnd {
    bool returned = false;  // the run ended by itself
    bool time_limit = false;
};

// Runs one visualization with the script. Parameters start from the defaults
// (then setup), or stay as the previous run left them.
VizEnd run_viz(const std::string& words, const std::function<void()>& setup = nullptr, bool keep_params = false) {
    fresh_host(words);
    if (!keep_params) params = default_parameters();
    if (setup) setup();
    EXPECT_TRUE(start_graphics());
    VizEnd end;
    try {
        run_visualization();
        end.returned = true;
    } catch (const ScriptEnded& e) {
        end.time_limit = e.time_limit;
    }
    text_observer = nullptr;
    return end;
}

int clicks() {
    int n = 0;
    for (const ToneRecord& t : headless.tones) {
        EXPECT_EQ(t.hz, 5000);
        EXPECT_EQ(t.duration_ms, 1u);
        ++n;
    }
    return n;
}

const TextCall* last_text_at(int x, int y) {
    for (auto it = recorded_texts.rbegin(); it != recorded_texts.rend(); ++it)
        if (it->x == x && it->y == y) return &*it;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------

TEST(VizPanels, PanelFaceHighlightShadeAndOutline) {
    fresh_host("");
    init_graphics();
    draw_panel(10, 20, 30, 8, Red);
    text_observer = nullptr;
    // bounding box x-2 .. x+w+1, y-2 .. y+h+1
    int x1 = 640, y1 = 480, x2 = -1, y2 = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (graphics.pixels[y][x]) {
                x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
            }
    EXPECT_EQ(x1, 8);
    EXPECT_EQ(y1, 18);
    EXPECT_EQ(x2, 41);
    EXPECT_EQ(y2, 29);
    struct {
        int x, y, colour;
    } cases[] = {
        {25, 24, 4},                               // face
        {10, 20, 15}, {39, 20, 15}, {10, 27, 15},  // white top and left edges
        {40, 20, 8},  {40, 28, 8},  {10, 28, 8},   // dark right and bottom edges
        {9, 19, 8},   {8, 18, 8},   {41, 29, 8},   // outline, two pixels at top left
    };
    for (auto c : cases) EXPECT_EQ(graphics.pixels[c.y][c.x], c.colour) << c.x << "," << c.y;
    EXPECT_EQ(graphics.color, 8);
    EXPECT_EQ(graphics.fill_color, 4);
}

TEST(VizPanels, TileTheScreenWithoutGapsOrStrayPixels) {
    VizEnd end = run_viz("shot:prompt Space shot:running wait:3000 Esc");
    ASSERT_TRUE(end.returned);
    EXPECT_EQ(graphics.clipped_pixels, 0);
    EXPECT_EQ(graphics.unmapped_chars, 0);
    const Pixels& s = shots.at("prompt");
    long unpainted = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) unpainted += px(s, x, y) == 0;
    EXPECT_EQ(unpainted, 0);
    for (int x = 0; x < 640; ++x) {
        EXPECT_EQ(px(s, x, 0), 8) << x;
        EXPECT_EQ(px(s, x, 479), 8) << x;
        EXPECT_EQ(px(s, x, 181), 8) << x;  // upper panels meet the graphs
        EXPECT_EQ(px(s, x, 182), 8) << x;
    }
    for (int y = 0; y < 480; ++y) {
        EXPECT_EQ(px(s, 0, y), 8) << y;
        EXPECT_EQ(px(s, 639, y), 8) << y;
    }
    for (int y = 0; y < 181; ++y) {
        EXPECT_EQ(px(s, 319, y), 8) << y;  // left and right panels
        EXPECT_EQ(px(s, 320, y), 8) << y;
    }
    for (int x = 0; x < 320; ++x) {
        EXPECT_EQ(px(s, x, 121), 8) << x;  // animation and control strip
        EXPECT_EQ(px(s, x, 122), 8) << x;
    }
    // the strip is red while it waits for the first key, grey afterwards
    EXPECT_EQ(px(s, 10, 175), 4);
    EXPECT_EQ(px(shots.at("running"), 10, 175), 7);
    // with the defaults the first displacement point is a dot around (68, 232)
    for (int y = 231; y <= 233; ++y)
        for (int x = 67; x <= 69; ++x) EXPECT_EQ(px(shots.at("running"), x, y), 14) << x << "," << y;
}

TEST(VizPanels, HelpWindowLeavesNoTraceOnTheResultsPanel) {
    fresh_host("Enter Esc Down Down Esc");
    params = default_parameters();
    init_graphics();
    run.show_period_values = false;
    draw_results_panel();
    Pixels before(&graphics.pixels[0][0], &graphics.pixels[0][0] + sizeof graphics.pixels);
    show_graphics_help();
    draw_results_panel();
    text_observer = nullptr;
    for (int y = 0; y < 183; ++y)
        for (int x = 319; x < 640; ++x) ASSERT_EQ(graphics.pixels[y][x], px(before, x, y)) << x << "," << y;
}

// ---------------------------------------------------------------------------

TEST(VizControlStrip, KnobAndPercentageFollowThePause) {
    struct Case {
        long double delay;
        int percent;
        long double delay_after;
    } cases[] = {
        {150, 70, 150},      {0, 100, 0},      {495, 1, 495},
        {452.5L, 9, 452.5L}, {497.5L, 1, 495},  // a pause that would show 0 % is pulled back
    };
    const int cx = 2, cy = 123;
    for (const Case& c : cases) {
        fresh_host("");
        params = default_parameters();
        params.frame_delay_ms = c.delay;
        init_graphics();
        draw_control_strip();
        text_observer = nullptr;
        EXPECT_EQ(params.frame_delay_ms, c.delay_after);
        // the knob spans cx+174+p .. cx+182+p inside the light grey track
        int first = -1, last = -1;
        for (int x = cx + 175; x <= cx + 282; ++x)
            if (graphics.pixels[cy + 30][x] != 7) {
                if (first < 0) first = x;
                last = x;
            }
        EXPECT_EQ(first, cx + 174 + c.percent) << static_cast<double>(c.delay);
        EXPECT_EQ(last, cx + 182 + c.percent) << static_cast<double>(c.delay);
        EXPECT_EQ(graphics.pixels[cy + 30][cx + 178 + c.percent], 14);
        const TextCall* t = last_text_at(cx + 232, cy + 47);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, std::to_string(c.percent) + "%");
        EXPECT_EQ(t->font, font_bitmap);
    }
}

TEST(VizControlStrip, ModeBoxErasesThePreviousText) {
    fresh_host("");
    params = default_parameters();
    init_graphics();
    draw_control_strip();
    params.display_mode = Auto;
    draw_mode_indicator();
    Pixels auto_only(&graphics.pixels[0][0], &graphics.pixels[0][0] + sizeof graphics.pixels);
    params.display_mode = Manual;
    draw_mode_indicator();
    params.display_mode = Auto;
    draw_mode_indicator();
    text_observer = nullptr;
    for (int y = 123; y < 182; ++y)
        for (int x = 2; x < 320; ++x) ASSERT_EQ(graphics.pixels[y][x], px(auto_only, x, y)) << x << "," << y;
    std::vector<std::string> modes;
    for (const TextCall& t : recorded_texts)
        if (t.x == 2 + 123 && t.y == 123 + 10) modes.push_back(t.text);
    EXPECT_EQ(modes, (std::vector<std::string>{"AUTO", "MANUAL", "AUTO"}));
}

// ---------------------------------------------------------------------------
// The key tables, as scripted runs with the defaults (time step 0.01 s,
// 150 ms pause: an Auto step takes 150 ms plus the 1 ms of the results, and
// the keyboard is polled at 151, 302, 453, 604, ... ms after the first key).

struct KeyCase {
    const char* name;
    std::function<void()> setup;
    std::string script;
    bool returned;      // the run ended by itself (else it was still waiting for a key)
    int64_t page_step;  // next point of the sweep
    int64_t page_number;
    long double delay;  // frame_delay_ms afterwards
    DisplayMode mode;
    int clicks;
    long end_ms;  // -1: not checked
    bool period_view;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

void manual() { params.display_mode = Manual; }

class VizRunKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VizRunKeys, FollowTheTables) {
    const KeyCase& c = GetParam();
    VizEnd end = run_viz(c.script, c.setup);
    EXPECT_FALSE(end.time_limit);
    EXPECT_EQ(end.returned, c.returned);
    EXPECT_EQ(run.page_step, c.page_step);
    EXPECT_EQ(run.page_number, c.page_number);
    EXPECT_EQ(params.frame_delay_ms, c.delay);
    EXPECT_EQ(params.display_mode, c.mode);
    EXPECT_EQ(clicks(), c.clicks);
    if (c.end_ms >= 0) {
        EXPECT_EQ(static_cast<long>(headless.now_ms), c.end_ms);
    }
    EXPECT_EQ(run.show_period_values, c.period_view);
    // time and the sweep advance together
    const long double sweep = 200 * params.time_scale;
    EXPECT_NEAR(static_cast<double>(run.motion.time),
                static_cast<double>((run.page_number - 1) * sweep + (run.page_step - 1) * params.time_step), 1e-9);
    EXPECT_EQ(graphics.clipped_pixels, 0);
    EXPECT_EQ(graphics.unmapped_chars, 0);
}

const KeyCase key_cases[] = {
    // Auto mode
    {"EscStartsThenEnds", nullptr, "Esc wait:1510 Esc", true, 11, 1, 150, Auto, 0, 1510, false},
    {"PlusPausesAndMovesTheKnob", nullptr, "Space wait:500 '+' wait:1000", false, 5, 1, 145, Auto, 1, 1604, false},
    {"EnterResumes", nullptr, "Space wait:500 '+' Enter wait:1000 Esc", true, 12, 1, 145, Auto, 1, 1627, false},
    {"SpaceResumes", nullptr, "Space wait:500 '-' Space wait:1000 Esc", true, 12, 1, 155, Auto, 1, 1697, false},
    {"LetterResumes", nullptr, "Space wait:500 'x' wait:300 Esc", true, 7, 1, 150, Auto, 0, 906, false},
    {"F3SwitchesViewAndGoesOn", nullptr, "Space wait:500 F3 wait:500 Esc", true, 9, 1, 150, Auto, 0, 1208, true},
    {"F3TwiceBackToMotionView", nullptr, "Space wait:500 F3 wait:200 F3 wait:200 Esc", true, 9, 1, 150, Auto, 0, 1208,
     false},
    {"ArrowEndsTheRun", nullptr, "Space wait:500 Right", true, 5, 1, 150, Auto, 0, 604, false},
    {"F4EndsTheRun", nullptr, "Space wait:500 F4", true, 5, 1, 150, Auto, 0, 604, false},
    {"F2GoesManual", nullptr, "Space wait:500 F2 Enter", false, 6, 1, 150, Manual, 0, -1, false},
    {"F1HelpThenGoesOn", nullptr, "Space wait:500 F1 Down Enter Esc Esc wait:300 Esc", true, 7, 1, 150, Auto, 0, -1,
     false},
    {"PlusAtFullSpeedChangesNothing", [] { params.frame_delay_ms = 0; }, "Space wait:10 '+' Esc", true, 11, 1, 0, Auto,
     0, 10, false},
    {"MinusAtSlowestChangesNothing", [] { params.frame_delay_ms = 495; }, "Space wait:10 '-' Esc", true, 2, 1, 495,
     Auto, 0, 496, false},
    {"PauseIsTruncated", [] { params.frame_delay_ms = 452.5L; }, "Space wait:1000 Esc", true, 4, 1, 452.5L, Auto, 0,
     1359, false},
    {"FunctionKeyAtPromptLeavesScanCode", nullptr, "F1 wait:500 Esc", true, 5, 1, 150, Auto, 0, 604, false},
    {"PlusStepsDownToZero", [] { params.frame_delay_ms = 452.5L; }, "Space wait:1" + repeated("'+'", 92), false, 2, 1,
     0, Auto, 91, -1, false},
    {"MinusStepsUpTo495", [] { params.frame_delay_ms = 452.5L; }, "Space wait:1" + repeated("'-'", 10), false, 2, 1,
     495, Auto, 9, -1, false},
    // Manual mode
    {"EachEnterOnePoint", manual, "Space Enter Enter Enter", false, 5, 1, 150, Manual, 0, -1, false},
    {"F3ThenEnterPlotsTheNextPoint", manual, "Space F3 Enter", false, 3, 1, 150, Manual, 0, -1, true},
    {"F1ThenEnterPlotsTheNextPoint", manual, "Space F1 Esc Enter", false, 3, 1, 150, Manual, 0, -1, false},
    {"ArrowAndF4AreIgnored", manual, "Space Right F4 Home 'x' Enter", false, 3, 1, 150, Manual, 0, -1, false},
    {"EscEnds", manual, "Space Enter Esc", true, 3, 1, 150, Manual, 0, -1, false},
    {"PlusGoesAutoAndPauses", manual, "Space '+'", false, 2, 1, 145, Auto, 1, -1, false},
    {"PlusThenEnterRunsAuto", manual, "Space '+' Enter wait:1000 Esc", true, 9, 1, 145, Auto, 1, -1, false},
    {"PlusAtLimitStaysManual",
     [] {
         manual();
         params.frame_delay_ms = 0;
     },
     "Space '+' Enter", false, 3, 1, 0, Manual, 0, -1, false},
    {"MinusAtLimitStaysManual",
     [] {
         manual();
         params.frame_delay_ms = 495;
     },
     "Space '-'", false, 2, 1, 495, Manual, 0, -1, false},
    {"F2GoesAuto", manual, "Space F2 wait:300 Esc", true, 4, 1, 150, Auto, 0, -1, false},
    // a re-shown instant pending when the pause loop resumes in Auto mode
    // must not freeze the run
    {"AutoResumeAfterReshowAdvances",
     [] {
         manual();
         params.frame_delay_ms = 0;
     },
     "Space F3 '+' F2 '+' Enter wait:10 Esc", true, 12, 1, 0, Auto, 0, 12, true},
    {"FunctionKeyAtPromptIgnored", manual, "F1 Enter", false, 3, 1, 150, Manual, 0, -1, false},
    // a sweep of three points: Esc at its end is consumed, the run goes on
    {"EscAtSweepEndConsumed",
     [] {
         manual();
         params.time_scale = 0.0001L;
     },
     "Space Enter Enter Esc", false, 2, 2, 150, Manual, 0, -1, false},
    {"SecondEscEnds",
     [] {
         manual();
         params.time_scale = 0.0001L;
     },
     "Space Enter Enter Esc Esc", true, 2, 2, 150, Manual, 0, -1, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, VizRunKeys, ::testing::ValuesIn(key_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VizRunFlow, SweepEndsAtTwoSecondsAndTheNextStartsThere) {
    // 200 steps of 151 ms, the last point without a pause, then the first
    // point of sweep 2 at the same instant, as a dot at the left end.
    VizEnd end = run_viz("Space wait:30352 shot:second Esc");
    ASSERT_TRUE(end.returned);
    EXPECT_EQ(run.page_number, 2);
    const Pixels& s = shots.at("second");
    // x(2 s) = 0.5·cos(2·√20) → 60 − round(x·90) pixels below the top of the box
    const long double x2 = 0.5L * std::cos(2 * std::sqrt(20.0L));
    const int py = 217 + 60 - static_cast<int>(std::nearbyint(x2 * 90));
    for (int y = py - 1; y <= py + 1; ++y)
        for (int x = 67; x <= 69; ++x) EXPECT_EQ(px(s, x, y), 14) << x << "," << y;
    long yellow = 0;  // sweep 1 was wiped: only the new dot is left
    for (int y = 225; y < 330; ++y)
        for (int x = 71; x < 267; ++x) yellow += px(s, x, y) == 14;
    EXPECT_EQ(yellow, 0);
    // the time labels of sweep 1 then sweep 2 (right end of the displacement graph)
    std::vector<std::string> right_labels;
    for (const TextCall& t : recorded_texts)
        if (t.x == 18 + 263 && t.y == 217 + 67 && (right_labels.empty() || right_labels.back() != t.text))
            right_labels.push_back(t.text);
    ASSERT_EQ(right_labels.size(), 2u);
    EXPECT_NE(right_labels[0].find("2,00"), std::string::npos);
    EXPECT_NE(right_labels[1].find("4,00"), std::string::npos);
}

TEST(VizRunFlow, AKeyAtTheSweepsLastMillisecondIsReadAfterTheNextSweepsFirstPoint) {
    // The last point of sweep 1 is drawn 30201 ms after the start key; the
    // key that came then is read at the end of the step that draws sweep 2's
    // first point, which is left on the screen.
    const long double x2 = 0.5L * std::cos(2 * std::sqrt(20.0L));
    const int py = 217 + 60 - static_cast<int>(std::nearbyint(x2 * 90));
    for (const char* keys : {"Space wait:30201 Esc", "Space wait:30201 '+' '+' Esc", "Space wait:30201 F4"}) {
        SCOPED_TRACE(keys);
        VizEnd end = run_viz(keys);
        ASSERT_TRUE(end.returned);
        EXPECT_EQ(run.page_number, 2);
        EXPECT_EQ(run.page_step, 2);  // the first point drawn, time moved on to the second
        for (int y = py - 1; y <= py + 1; ++y)
            for (int x = 67; x <= 69; ++x) EXPECT_EQ(graphics.pixels[y][x], 14) << x << "," << y;
        const TextCall* time = last_text_at(321 + 206, 2 + 35);
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->text, "     2,00000");
    }
}

namespace {

// The displacement points of a Manual run, one per instant: the run asks
// for Enter after each, and the point is read then.
std::vector<int> points_x;
size_t instants_wanted = 0;
bool next_instant(bool block) {
    if (!block) return false;
    if (headless.key_asks > 1) points_x.push_back(run.graph_current[curve_x].x);  // not at the start prompt
    if (points_x.size() >= instants_wanted) return false;
    key_queue_push(key::enter);
    return true;
}

// Rounds to a 40-bit significand, ties away from zero.
long double forty_bits(long double x) {
    int e = 0;
    const long double f = std::frexp(x, &e);
    return std::ldexp(std::round(std::ldexp(f, 40)), e - 40);
}

}  // namespace

TEST(VizRunFlow, ATimeScaleCorrectedWithinItsLastDecimalIsStoredAndPlotsBy) {
    // Pairs that fit but for binary division: the correction reads as the
    // value shown, so no notice, but the 40-bit value it stores is what the
    // points are placed by, half-pixel ties included.
    const struct {
        long double time_scale;
        int count;
    } cases[] = {{0.01L, 50}, {0.001L, 50}, {0.005L, 50}, {0.02L, 100}, {0.001L, 100}, {0.0025L, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(c.time_scale)) + " / " + std::to_string(c.count));
        const long double dt = c.count / 100000.0L;
        const long double stored = forty_bits(std::nearbyint(200 * c.time_scale / dt) * dt / 200);
        points_x.clear();
        instants_wanted = 64;
        run_viz("", [&] {
            params.spring_constant = 1000;
            params.mass = 0.1L;
            params.time_step = dt;
            params.time_scale = c.time_scale;
            params.display_mode = Manual;
            ASSERT_FALSE(time_scale_fits(params));
            EXPECT_FALSE(correct_time_scale(params));  // no notice due
            EXPECT_EQ(headless.key_asks, 0u);
            EXPECT_TRUE(headless.tones.empty());
            EXPECT_EQ(params.time_scale, stored);
            headless.on_key_wanted = next_instant;
        });
        ASSERT_EQ(points_x.size(), instants_wanted);
        long double elapsed = 0;
        for (size_t i = 0; i < points_x.size(); ++i, elapsed += dt)
            EXPECT_EQ(points_x[i], 68 + static_cast<int>(std::nearbyint(elapsed / stored))) << "instant " << i + 1;
        // k 1000, m 0,1, 0,01 s/pixel over 0,0005 s: instant 31 is a tie that
        // the stored value puts on x 69
        if (c.time_scale == 0.01L && c.count == 50) {
            EXPECT_EQ(points_x[30], 69);
        }
    }
}

TEST(VizRunFlow, PlusMovesTheKnobAtOnceWhilePaused) {
    run_viz("Space wait:500 '+' shot:paused");
    const Pixels& s = shots.at("paused");
    int first = -1, last = -1;
    for (int x = 177; x <= 284; ++x)
        if (px(s, x, 123 + 30) != 7) {
            if (first < 0) first = x;
            last = x;
        }
    EXPECT_EQ(first, 2 + 174 + 71);
    EXPECT_EQ(last, 2 + 182 + 71);
    const TextCall* t = last_text_at(2 + 232, 123 + 47);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "71%");
}

TEST(VizRunFlow, TitleNamesTheRegime) {
    for (long double b : {0.0L, 0.00001L}) {
        run_viz("", [b] { params.friction = b; });
        const TextCall* t = last_text_at(320, 192);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text,
                  b == 0 ? "Gráficos do Movimento Harmônico Simples" : "Gráficos do Movimento Harmônico Amortecido");
        EXPECT_EQ(t->color, 1);
        EXPECT_EQ(last_text_at(321, 192)->color, 9);
    }
}

TEST(VizRunFlow, ManualReshowDoesNotMoveTime) {
    // F1 and F3 show the last instant again; the results get the same time.
    run_viz("Space Enter F3 F3 F1 Esc", manual);
    std::vector<std::string> times;
    for (const TextCall& t : recorded_texts)
        if (t.x == 321 + 206 && t.y == 2 + 35) times.push_back(t.text);
    ASSERT_EQ(times.size(), 5u);
    EXPECT_NE(times[0].find("0,00000"), std::string::npos);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NE(times[i].find("0,01000"), std::string::npos) << i;
}

TEST(VizRunFlow, AutoModeReadsTheKeyboardAtTheEndOfASweep) {
    // 200 * 1e-8 s over 0,01 s rounds to no step: every step ends a sweep.
    const auto one_point_sweeps = [] {
        params.time_scale = 0.00000001L;
        headless.time_limit_ms = 60'000;  // a minute of steps without a key read is a hang
    };
    for (const char* keys :
         {"Space wait:500 Esc", "Space wait:500 '+' Esc", "Space wait:500 F4", "Space wait:500 F2 F3 Esc"}) {
        SCOPED_TRACE(keys);
        VizEnd end = run_viz(keys, one_point_sweeps);
        EXPECT_TRUE(end.returned);
        // a re-shown instant right after a sweep end does not step back
        EXPECT_GE(run.page_step, 1);
        EXPECT_GE(run.motion.time, 0);
    }
}

// ---------------------------------------------------------------------------

namespace {

int help_frame_colour(const Pixels& s, int topic) {
    const int dy1[5] = {30, 55, 80, 105, 130};
    return px(s, 321 + 10, 2 + dy1[topic - 1]);
}

int selected_topic(const Pixels& s) {
    int sel = 0;
    for (int t = 1; t <= 5; ++t) {
        const int c = help_frame_colour(s, t);
        if (c == 1) {
            if (sel) return -1;  // two frames
            sel = t;
        } else if (c != 14) {
            return -2;
        }
    }
    return sel;
}

}  // namespace

TEST(VizHelpWindow, TopicMenuMovesCyclicallyAndReopensOnTeclas) {
    fresh_host(
        "shot:open Up shot:up Down shot:down Down Down Down Down shot:last Down shot:wrap "
        "'P' shot:p 'H' shot:h 'x' shot:x Up Esc shot:again Esc");
    params = default_parameters();
    init_graphics();
    show_graphics_help();
    EXPECT_EQ(selected_topic(shots.at("open")), 1);
    EXPECT_EQ(selected_topic(shots.at("up")), 5);
    EXPECT_EQ(selected_topic(shots.at("down")), 1);
    EXPECT_EQ(selected_topic(shots.at("last")), 5);
    EXPECT_EQ(selected_topic(shots.at("wrap")), 1);
    EXPECT_EQ(selected_topic(shots.at("p")), 2);
    EXPECT_EQ(selected_topic(shots.at("h")), 1);
    EXPECT_EQ(selected_topic(shots.at("x")), 1);
    // closed on "Erros"; the next opening selects "Teclas" again
    show_graphics_help();
    text_observer = nullptr;
    EXPECT_EQ(selected_topic(shots.at("again")), 1);
}

TEST(VizHelpWindow, PagesAndTheirKeys) {
    // Teclas page; an arrow closes the page with its 0 and moves with its scan
    // code; the Gráficos page has no help; Esc on a page closes only the page.
    fresh_host("Enter shot:teclas Down shot:moved Enter shot:graficos Esc shot:menu Esc");
    params = default_parameters();
    init_graphics();
    show_graphics_help();
    text_observer = nullptr;
    EXPECT_EQ(selected_topic(shots.at("moved")), 2);
    EXPECT_EQ(selected_topic(shots.at("menu")), 2);
    EXPECT_EQ(headless.next_word, headless.script.size());

    std::vector<std::string> page_lines;
    std::string no_help;
    for (const TextCall& t : recorded_texts) {
        if (t.x == 321 + 11 && t.color == 1) page_lines.push_back(t.text);
        if (t.x == 321 + 10 && t.y == 2 + 60 && t.color == 1) no_help = t.text;
    }
    EXPECT_EQ(page_lines,
              (std::vector<std::string>{
                  "F1 : Ajuda", "F2 : Alterna Modo de Exibição AUTO/MANUAL", "F3 : Alterna Janela de Resultados",
                  "+/- : Aumenta/Diminui Velocidade de Exibição", "Enter : No Modo de Exibição MANUAL, incrementa o",
                  "        intervalo de tempo (dt) ao tempo", "Esc : Volta à Janela de Menu Principal"}));
    EXPECT_EQ(no_help, "              * Não há ajuda *                 ");
    std::vector<std::string> titles;
    for (const TextCall& t : recorded_texts)
        if (t.x == 321 + 146 && t.y == 2 + 10) titles.push_back(t.text);
    // window, Teclas page, window, Gráficos page, window
    EXPECT_EQ(titles, (std::vector<std::string>{"Ajuda", "Teclas", "Ajuda", "Gráficos", "Ajuda"}));
    EXPECT_EQ(graphics.unmapped_chars, 0);
}

// ---------------------------------------------------------------------------
// Every text of the strip, the run title and the help window, drawn alone on
// an empty screen, must stay inside the box drawn for it.

namespace {

struct Box {
    int x1, y1, x2, y2;
    bool empty() const { return x2 < x1; }
};

Box ink_of(const TextCall& t) {
    graphics = GraphicsState{};
    init_graphics();
    set_text_style(t.font, t.direction, t.size);
    set_text_justify(t.h_justify, t.v_justify);
    set_color(15);
    out_text_xy(t.x, t.y, t.text);
    Box b{640, 480, -1, -1};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (graphics.pixels[y][x]) {
                b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
            }
    return b;
}

bool inside(const Box& ink, const Box& box) {
    return ink.empty() || (ink.x1 >= box.x1 && ink.y1 >= box.y1 && ink.x2 <= box.x2 && ink.y2 <= box.y2);
}

}  // namespace

TEST(VizTextsFit, StripTitleAndHelpTextsStayInTheirBoxes) {
    std::vector<TextCall> all;
    run_viz("Space wait:200 F2 F1 Enter Esc Down Enter Esc Esc F2 wait:200 '+' Esc", [] { params.frame_delay_ms = 0; });
    all.insert(all.end(), recorded_texts.begin(), recorded_texts.end());
    run_viz("Space", [] {
        params.friction = 1;
        params.frame_delay_ms = 495;
    });
    all.insert(all.end(), recorded_texts.begin(), recorded_texts.end());

    const int cx = 2, cy = 123, hx = 321, hy = 2;
    const std::map<std::string, Box> boxes = {
        // control strip: sections left of and right of the white dividers
        {"Pressione qualquer tecla para iniciar...", {cx, cy, cx + 316, cy + 57}},
        {"Modo de Exibição", {cx + 1, cy + 1, cx + 104, cy + 23}},
        {"AUTO", {cx + 105, cy + 5, cx + 140, cy + 15}},
        {"MANUAL", {cx + 105, cy + 5, cx + 140, cy + 15}},
        {"F1 - Ajuda", {cx + 1, cy + 25, cx + 81, cy + 57}},
        {"ESC - Sair", {cx + 82, cy + 25, cx + 144, cy + 57}},
        {"Velocidade de Exibição", {cx + 146, cy + 1, cx + 316, cy + 24}},
        {"-", {cx + 146, cy + 1, cx + 173, cy + 57}},
        {"+", {cx + 284, cy + 1, cx + 316, cy + 57}},
        {"Gráficos do Movimento Harmônico Simples", {2, 183, 638, 205}},
        {"Gráficos do Movimento Harmônico Amortecido", {2, 183, 638, 205}},
    };
    const int frame_dy1[5] = {30, 55, 80, 105, 130};
    const char* topics[5] = {"Teclas", "Gráficos", "Resultados", "Animação", "Erros"};
    int checked = 0;
    std::set<std::string> seen;
    for (const TextCall& t : all) {
        char key[64];
        std::snprintf(key, sizeof key, "%d %d %d %d %d %d %d ", t.x, t.y, t.font, t.direction, t.size, t.h_justify,
                      t.v_justify);
        if (!seen.insert(key + t.text).second) continue;
        Box box{};
        if (auto it = boxes.find(t.text); it != boxes.end()) {
            box = it->second;
        } else if (!t.text.empty() && t.text.back() == '%') {
            box = {cx + 200, cy + 38, cx + 250, cy + 48};
        } else if (t.x >= hx && t.y >= hy && t.y < 183 && t.x < hx + 300) {
            // the help window's face; a topic name of the menu inside its frame
            box = {hx, hy, hx + 316, hy + 178};
            for (int i = 0; i < 5; ++i)
                if (t.text == topics[i] && t.x <= hx + 22 && t.y == hy + frame_dy1[i] + 5)
                    box = {hx + 11, hy + frame_dy1[i] + 1, hx + 104, hy + frame_dy1[i] + 14};
        } else {
            continue;  // results, animation and graphs: checked with their panels
        }
        ++checked;
        const Box ink = ink_of(t);
        EXPECT_TRUE(inside(ink, box)) << '"' << t.text << "\" at " << t.x << "," << t.y << " ink (" << ink.x1 << ","
                                      << ink.y1 << ")-(" << ink.x2 << "," << ink.y2 << ") box (" << box.x1 << ","
                                      << box.y1 << ")-(" << box.x2 << "," << box.y2 << ")";
    }
    EXPECT_GT(checked, 0);
}

// ---------------------------------------------------------------------------
// Whole program: the shell reaches the run and gets it back.

TEST(VizRunProgram, EscBringsBackGraficosWithVisualizarHighlighted) {
    RunResult r = run_program("Enter Right Enter shot:prompt Space wait:500 Esc shot:back");
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    EXPECT_TRUE(r.shot("prompt").graphics);
    const ScreenShot& s = r.shot("back");
    ASSERT_FALSE(s.graphics);
    int row = 0, col = 0;
    for (int y = 1; y <= 25 && !row; ++y)
        for (int x = 1; x <= 71 && !row; ++x)
            if (s.text(x, y, 10) == "Visualizar") row = y, col = x;
    ASSERT_GT(row, 0);
    EXPECT_EQ(s.bg(col, row), 7);  // the highlight bar
    EXPECT_EQ(s.fg(col, row), 1);
    EXPECT_EQ(r.unmapped_chars, 0);
    EXPECT_EQ(r.clipped_pixels, 0);
}

TEST(VizRunProgram, ModeAndSpeedCarryIntoTheNextRun) {
    RunOptions o;
    o.record_texts = true;
    RunResult r = run_program("Enter Right Enter Space wait:500 '+' F2 Esc Enter Space", o);
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    // the texts of the second run's strip
    size_t second = 0;
    for (size_t i = 0; i < r.texts.size(); ++i)
        if (r.texts[i].text == "Pressione qualquer tecla para iniciar...") second = i;
    std::string mode, speed;
    for (size_t i = second; i < r.texts.size(); ++i) {
        if (r.texts[i].x == 125 && r.texts[i].y == 133) mode = r.texts[i].text;
        if (r.texts[i].x == 234 && r.texts[i].y == 170) speed = r.texts[i].text;
    }
    EXPECT_EQ(mode, "MANUAL");
    EXPECT_EQ(speed, "71%");
}

TEST(VizRunProgram, TinyTimeScaleIsCorrectedAndTheRunCanBeLeft) {
    // 1e-8 s/pixel shows as 0,00000 and made a sweep of no time
    RunResult r = run_program(
        "Space Right Down Enter S-Tab Home Del Del Del Del Del Del Del Del Del Del Del Del "
        "'0,00000001' Enter Esc Up Enter shot:notice Space Esc wait:2000 Esc shot:menu");
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    EXPECT_EQ(r.shot("notice").text(12, 12, 54), "* A Escala do Tempo foi corrigida para 0,00005 s/pixel");
    EXPECT_FALSE(r.shot("menu").graphics);  // Esc left the run
    EXPECT_LT(r.end_ms, 10'000u);
}

TEST(VizRunProgram, GraphicsFailureEndsWithStatusOne) {
    RunOptions o;
    o.graphics_fails = true;
    RunResult r = run_program("Enter Right Enter Space Space Space", o);
    ASSERT_EQ(r.end, RunResult::Exited) << r.crash;
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_FALSE(r.final.graphics);
}

// ---------------------------------------------------------------------------
// Random keys through whole runs, in a child process so that a crash or a
// hang is reported instead of taking the tests down.

namespace {

const char* const random_words[] = {
    "Enter", "Enter", "Enter", "Space", "Esc",  "Esc",     "'+'",      "'-'",       "'+'", "'-'",
    "F1",    "F2",    "F3",    "Up",    "Down", "Left",    "Right",    "Home",      "End", "F4",
    "F10",   "'a'",   "'H'",   "'P'",   "Tab",  "wait:50", "wait:400", "wait:2000",
};

const std::function<void()> parameter_sets[] = {
    [] {},
    [] {
        params.friction = 5;
        params.amplitude = -0.3L;
    },
    [] {
        params.friction = 89.4427L;
        params.start_time = 2;
    },
    [] {
        params.amplitude = 0;
        params.display_mode = Manual;
    },
    [] {
        params.start_time = 99999.99999L;
        params.frame_delay_ms = 0;
    },
    [] {
        params.time_scale = 0.0001L;
        params.frame_delay_ms = 497.5L;
    },  // 3 points a sweep
    [] {
        params.time_step = 0.00001L;
        params.time_scale = 0.00002L;
    },  // 401 points, 0.5 px each
    [] {
        params.friction = 0.000001L;
        params.phase_radians = pi_ld / 2;
        params.frame_delay_ms = 452.5L;
    },
    // values whose labels and results are wider than their places at the
    // usual form
    [] {
        params.spring_constant = 1000;
        params.mass = 0.000005L;
        params.amplitude = 100;
    },  // km/s
};

// Returns an empty text when every run behaved.
std::string random_runs(unsigned seed, int runs) {
    std::mt19937 rng(seed);
    for (int n = 0; n < runs; ++n) {
        std::string script;
        const int words = 20 + static_cast<int>(rng() % 200);
        std::vector<std::string> used;
        for (int i = 0; i < words; ++i) {
            const char* w = random_words[rng() % std::size(random_words)];
            script += std::string(w) + " ";
            used.push_back(w);
        }
        const bool carry = n > 0 && rng() % 2;  // mode and speed left by the last run
        const size_t set = rng() % std::size(parameter_sets);
        VizEnd end = run_viz(script, carry ? nullptr : parameter_sets[set], carry);
        const std::string where = "run " + std::to_string(n) + " seed " + std::to_string(seed) + ": ";
        if (end.time_limit) return where + "time limit";
        // Nothing leaves the screen: lines, bars, dots, the spring, the body
        // and every text.
        if (graphics.clipped_pixels != graphics.clipped_text_pixels) return where + "shapes outside the screen";
        if (graphics.clipped_text_pixels) return where + "text cut at the screen's edge";
        if (graphics.unmapped_chars) return where + "unmapped characters";
        if (params.frame_delay_ms < 0 || params.frame_delay_ms > 497.5L) return where + "pause out of range";
        if (end.returned) {
            // The run ends only on Esc or on an extended key other than F1-F3,
            // both of whose codes it has read.
            if (headless_codes_waiting() != 0) return where + "ended with a code left over";
            size_t i = headless.next_word;
            while (i > 0 && headless.script[i - 1].kind != ScriptWord::Key) --i;
            if (i == 0) return where + "ended without a key";
            const std::string& last = headless.script[i - 1].name;
            if (last == "Esc") continue;
            if (headless.script[i - 1].codes.size() == 2 && last != "F1" && last != "F2" && last != "F3") continue;
            return where + "ended on " + last;
        }
    }
    return {};
}

}  // namespace

TEST(VizRandomKeys, WholeRunsNeverCrashHangOrDrawOffScreen) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        const ChildEnd child = run_in_child(300, [seed](int fd) {
            const std::string fault = random_runs(seed, 150);
            write_all(fd, fault.data(), fault.size());
            _exit(fault.empty() ? 0 : 1);
        });
        EXPECT_EQ(child.fault(), "") << "seed " << seed << ": " << child.output;
    }
}

TEST(VizReplayTool, TextsFileListsEveryGraphicsText) {
    const std::string path = ::testing::TempDir() + "viz_texts.txt";
    const std::string cmd = std::string(QUIRTO_REPLAY) + " --out " + ::testing::TempDir() + " --texts " + path +
                            " Enter Right Enter Space > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> lines;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) lines.emplace_back(buf);
    std::fclose(f);
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line + "\n") != lines.end();
    };
    // x y font direction size h-justify v-justify colour "text"
    EXPECT_TRUE(has("320 192 2 0 5 1 1 1 \"Gráficos do Movimento Harmônico Simples\""));
    EXPECT_TRUE(has("154 146 2 0 4 1 1 14 \"Pressione qualquer tecla para iniciar...\""));
    EXPECT_TRUE(has("234 170 0 0 1 1 0 14 \"70%\""));
    EXPECT_TRUE(has("125 133 2 0 4 1 1 14 \"AUTO\""));
}
