// The whole program at the edges of the values the dialogs accept: time
// scales far below the help's minimum, and the amplitude, spring constant,
// mass and start time at their limits. Sweeps end on the right end of the
// time axis, and every number reads whole, a wide one reaching out of its
// box on the left and leaving nothing behind when it changes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "model/model.h"
#include "params/params.h"

namespace {

struct Box {
    int x1, y1, x2, y2;
    bool holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    bool holds(const TextExtent& e) const { return !e.empty && holds(e.x1, e.y1) && holds(e.x2, e.y2); }
};

// The graph boxes, frames included: the wipe at a sweep's end clears them.
const Box graph_boxes[4] = {{18, 217, 312, 335}, {18, 347, 312, 470}, {327, 217, 621, 335}, {327, 347, 621, 470}};
const Box graphs_panel{2, 183, 637, 477};
const Box results_panel{321, 2, 637, 180};

// A result value box, edges included, from its offsets in the results panel.
Box value_box(int dx1, int dy1, int dx2, int dy2) { return {321 + dx1, 2 + dy1, 321 + dx2, 2 + dy2}; }
const Box time_box = value_box(110, 27, 210, 47);
const Box motion_boxes[] = {time_box,
                            value_box(20, 67, 120, 87),
                            value_box(20, 107, 120, 127),
                            value_box(20, 147, 120, 167),
                            value_box(160, 67, 273, 87),
                            value_box(160, 107, 273, 127),
                            value_box(160, 147, 273, 167)};
const Box period_boxes[] = {time_box, value_box(20, 77, 120, 97), value_box(20, 127, 120, 147),
                            value_box(150, 77, 250, 97), value_box(150, 127, 250, 147)};

bool in_any(const std::vector<Box>& boxes, int x, int y) {
    for (const Box& b : boxes)
        if (b.holds(x, y)) return true;
    return false;
}

std::string field(const std::string& text) { return " Home" + deletes(14) + " '" + text + "' Enter"; }

// A number as the run writes one ("  -12,50", "-3,16E8"): its value and the
// half of its last digit's unit that its rounding may hide.
struct Number {
    long double value, slack;
};
bool read_number(const std::string& text, Number& n) {
    std::string s = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    const size_t comma = s.find(',');
    if (s.empty() || comma == std::string::npos) return false;
    const size_t e = s.find('E');
    const int decimals = static_cast<int>((e == std::string::npos ? s.size() : e) - comma - 1);
    const int exponent = e == std::string::npos ? 0 : std::stoi(s.substr(e + 1));
    s[comma] = '.';
    size_t used = 0;
    n.value = std::stold(s, &used);
    if (used != s.size()) return false;
    n.slack = 0.5L * std::pow(10.0L, exponent - decimals) * (1 + 1e-12L) + std::fabs(n.value) * 1e-15L;
    return true;
}

::testing::AssertionResult reads_as(const TextCall& t, long double expected) {
    Number n{};
    if (!read_number(t.text, n)) return ::testing::AssertionFailure() << '"' << t.text << "\" is not a number";
    if (std::fabs(n.value - expected) <= n.slack) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << '"' << t.text << "\" at " << t.x << "," << t.y << " reads "
                                         << static_cast<double>(n.value) << ", not " << static_cast<double>(expected);
}

// The first text drawn at (x, y) in colour 15.
const TextCall* first_at(const std::vector<TextCall>& texts, int x, int y) {
    for (const TextCall& t : texts)
        if (t.x == x && t.y == y && t.color == 15) return &t;
    return nullptr;
}

// ---------------------------------------------------------------------------

struct TinyScale {
    const char* count;  // time step, in hundred-thousandths of a second
    const char* scale;  // time scale typed, s/pixel
    int steps;          // of one sweep, once corrected
};

TEST(VizLimits, EverySweepEndsOnTheAxisRightEndAtTinyTimeScales) {
    const TinyScale cases[] = {
        {"1", "0,000000075", 2},   // 1,5 steps: 3 points 133 pixels apart, before
        {"1", "0,0000000251", 1},  // 0,502 steps: 2 points 398 pixels apart, before
        {"1", "0,00000263", 53},   // 52,6 steps: the last point at 202, before
        {"2", "0,000000075", 1},   // 0,75 steps
        {"3", "0,0000013", 9},     // 8,67 steps, which five decimals of a sweep see too
        {"7", "0,0000001", 1},     // less than half a step
        {"1", "0,0000013", 26},    // whole
        {"1", "0,00001", 200},     // the help's minimum
    };
    for (const TinyScale& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " / " + c.scale);
        // Manual mode: one point per Enter; the key read at the sweep's end
        // is where its last point shows
        const std::string script = "Esc Down Enter Home" + deletes(20) + " '" + c.count +
                                   "' Enter Esc Up Right Down Enter Space Tab Tab" + field(c.scale) +
                                   " Esc Up Enter shot:prompt Space" + repeated("Enter", c.steps) +
                                   " shot:end Space shot:next Esc";
        RunResult r = run_program(script);
        ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
        const ScreenShot& prompt = r.shot("prompt");
        const ScreenShot& end = r.shot("end");
        ASSERT_TRUE(prompt.graphics);
        ASSERT_TRUE(end.graphics);
        EXPECT_EQ(r.clipped_pixels, 0);
        // Over a sweep this short the body barely moves: the displacement
        // trace runs along the upper mark (row 232) and ends in a dot on the
        // axis's right end (268), with nothing further right.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(end.pixel(268 + dx, 232 + dy), 14) << dx << "," << dy;
        for (int y = 218; y < 270; ++y)
            for (int x = 270; x < 312; ++x) ASSERT_NE(end.pixel(x, y), 14) << x << "," << y;
        // the next sweep starts on the wiped graphs at the left end
        EXPECT_EQ(r.shot("next").pixel(68, 232), 14);
        EXPECT_NE(r.shot("next").pixel(268, 232), 14);
        // nothing was drawn on the graphs panel outside the boxes
        std::vector<Box> boxes(std::begin(graph_boxes), std::end(graph_boxes));
        for (int y = graphs_panel.y1; y <= graphs_panel.y2; ++y)
            for (int x = graphs_panel.x1; x <= graphs_panel.x2; ++x)
                if (!in_any(boxes, x, y)) {
                    ASSERT_EQ(end.pixel(x, y), prompt.pixel(x, y)) << x << "," << y;
                }
    }
}

struct Limits {
    const char* amplitude;
    const char* spring;
    const char* mass;
    const char* start;
    long double a, k, m, t0;
};

TEST(VizLimits, LabelsAndValuesReadWholeAtTheLimits) {
    const Limits cases[] = {
        {"100", "1000", "0,00001", "0", 100, 1000, 0.00001L, 0},
        {"-100", "1000", "0,0000000001", "99999,99999", -100, 1000, 0.0000000001L, 99999.99999L},
        {"0,00001", "0,00001", "100", "99999,99999", 0.00001L, 0.00001L, 100, 99999.99999L},
    };
    for (const Limits& c : cases) {
        SCOPED_TRACE(std::string(c.amplitude) + " " + c.spring + " " + c.mass + " " + c.start);
        RunOptions o;
        o.record_texts = true;
        const std::string script = "Esc Enter" + field(c.amplitude) + " Enter" + field(c.spring) + field(c.mass) +
                                   " Esc Down Enter Tab" + field(c.start) +
                                   " Esc Right Enter shot:prompt Enter wait:2000 F3 wait:500 shot:end Esc";
        RunResult r = run_program(script, o);
        ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
        EXPECT_EQ(r.clipped_pixels, 0);

        // What the program shows, from the values as the model gives them.
        params = default_parameters();
        params.amplitude = c.a;
        params.spring_constant = c.k;
        params.mass = c.m;
        params.start_time = c.t0;
        OscillatorConstants k{};
        compute_constants(params, k);
        MotionState m{};
        m.time = c.t0;
        evaluate_motion(params, k, m);

        const long double scales[4] = {std::fabs(c.a), k.velocity_scale, k.acceleration_scale, k.energy_scale};
        for (int g = 0; g < 4; ++g) {
            const int gx = graph_boxes[g].x1, gy = graph_boxes[g].y1;
            const TextCall* top = first_at(r.texts, gx + 49, gy + 16);
            ASSERT_NE(top, nullptr);
            EXPECT_TRUE(reads_as(*top, scales[g]));
            if (g == 3) continue;
            const TextCall* bottom = first_at(r.texts, gx + 49, gy + 105);
            ASSERT_NE(bottom, nullptr);
            EXPECT_TRUE(reads_as(*bottom, -scales[g]));
            const TextCall* left = first_at(r.texts, gx + 49, gy + 67);
            ASSERT_NE(left, nullptr);
            EXPECT_TRUE(reads_as(*left, c.t0));
        }
        const struct {
            int dx, dy;
            long double value;
        } results[] = {{206, 35, m.time},
                       {116, 75, m.position},
                       {116, 115, m.velocity},
                       {116, 155, m.acceleration},
                       {269, 75, m.mechanical_energy},
                       {269, 115, m.potential_energy},
                       {269, 155, m.kinetic_energy},
                       {116, 85, k.period},
                       {116, 135, k.frequency},
                       {246, 85, k.angular_frequency}};
        for (const auto& v : results) {
            const TextCall* t = first_at(r.texts, 321 + v.dx, 2 + v.dy);
            ASSERT_NE(t, nullptr) << v.dx << "," << v.dy;
            EXPECT_TRUE(reads_as(*t, v.value));
        }

        // Every number of the run, each time it was drawn, lies inside a
        // graph box or a value box but for its left end, which may reach out
        // of it; it keeps its fixed-point form where the screen holds it.
        std::vector<Box> boxes(std::begin(graph_boxes), std::end(graph_boxes));
        boxes.insert(boxes.end(), std::begin(motion_boxes), std::end(motion_boxes));
        boxes.insert(boxes.end(), std::begin(period_boxes), std::end(period_boxes));
        for (const TextCall& t : r.texts) {
            Number n{};
            if (!read_number(t.text, n)) continue;
            bool inside = false;
            for (const Box& b : boxes)
                inside = inside || (!t.ink.empty && b.holds(t.ink.x2, t.ink.y1) && b.holds(t.ink.x2, t.ink.y2));
            EXPECT_TRUE(inside) << '"' << t.text << "\" at " << t.x << "," << t.y;
            EXPECT_GE(t.ink.x1, 0) << t.text;
            if (t.text.find('E') != std::string::npos) {
                EXPECT_LT(t.x, 100) << t.text;
            }
        }
    }
}

TEST(VizLimits, NoPixelOfAnEarlierValueIsLeftOutsideItsBox) {
    // Texts that reach out of their boxes and change, several sweeps long,
    // at full speed: results that jump at every step (the acceleration over
    // the panel and the control strip beside it), and from the largest
    // start time the time labels of every sweep, beside the left graphs'
    // boxes and between the graphs.
    const std::string full_speed = " Esc Right Down Enter Tab" + field("100") + " Esc Up Enter";
    const struct {
        const char* name;
        std::string values;
        int reaches_left_of;  // some text's ink starts left of this column
    } cases[] = {
        {"wide results", "Esc Enter" + field("100") + " Enter" + field("1000") + field("0,00001"), 321},
        {"wide time labels", "Esc Down Enter Tab" + field("99999,99999"), 18},
    };
    // the running control strip, from a run with the default values
    RunResult plain = run_program("Esc Right Enter Enter wait:500 shot:end Esc");
    ASSERT_EQ(plain.end, RunResult::ScriptEnded) << plain.crash;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions o;
        o.record_texts = true;
        RunResult r = run_program(c.values + full_speed + " shot:prompt Enter wait:6000 shot:end Esc", o);
        ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
        const ScreenShot& prompt = r.shot("prompt");
        const ScreenShot& end = r.shot("end");

        // Outside the boxes, only the ink of the texts drawn last at each
        // place may differ from the screen before the run.
        std::vector<Box> boxes(std::begin(graph_boxes), std::end(graph_boxes));
        boxes.insert(boxes.end(), std::begin(motion_boxes), std::end(motion_boxes));
        std::vector<Box> last_ink;
        std::set<std::pair<int, int>> places;
        bool reaches_out = false;
        for (size_t i = r.texts.size(); i-- > 0;) {
            const TextCall& t = r.texts[i];
            Number n{};
            if (t.ink.empty || !places.insert({t.x, t.y}).second || !read_number(t.text, n)) continue;
            last_ink.push_back({t.ink.x1, t.ink.y1, t.ink.x2, t.ink.y2});
            reaches_out = reaches_out || t.ink.x1 < c.reaches_left_of;
        }
        EXPECT_TRUE(reaches_out);
        for (const Box& area : {graphs_panel, results_panel})
            for (int y = area.y1; y <= area.y2; ++y)
                for (int x = area.x1; x <= area.x2; ++x)
                    if (!in_any(boxes, x, y) && !in_any(last_ink, x, y)) {
                        ASSERT_EQ(end.pixel(x, y), prompt.pixel(x, y)) << x << "," << y;
                    }
        // the strip's "+" beside the results panel
        for (int y = 124; y <= 180; ++y)
            for (int x = 286; x <= 319; ++x)
                if (!in_any(last_ink, x, y)) {
                    ASSERT_EQ(end.pixel(x, y), plain.shot("end").pixel(x, y)) << x << "," << y;
                }
    }
}

}  // namespace
