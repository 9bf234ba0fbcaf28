// The visualization's drawings in-process on the graphics surface: graph
// frames, labels and traces, the spring-mass animation and the results panel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "machine/graphics.h"
#include "model/model.h"
#include "params/params.h"
#include "support.h"
#include "viz/viz_internal.h"

namespace {

// A reference, not a copy: what record_text appends shows here at once, and clearing this empties
// the shared list.
std::vector<TextCall>& drawn = recorded_texts;  // the texts the drawing calls wrote

// x comes first here although the surface is stored by rows. The coordinates are the screen's own,
// whatever the viewport, and are not range-checked.
int px(int x, int y) { return graphics.pixels[y][x]; }

// A pixel is one byte, so memset can set the colour. Tests fill with a colour they do not expect
// from the drawing, such as 3, to tell untouched pixels from those wiped to 7.
void fill_screen(int c) { std::memset(graphics.pixels, c, sizeof graphics.pixels); }

void fill_rect(int x1, int y1, int x2, int y2, int c) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) graphics.pixels[y][x] = static_cast<uint8_t>(c);
}

// Texts without their leading blanks, as they read on the screen.
std::string trimmed(const std::string& s) { return s.substr(s.find_first_not_of(' ')); }

// Gives each test the same start. The run's constants and motion are written by hand instead of
// computed, so the drawings are checked apart from the model. params, run and the graphics surface
// are globals that outlive a test, which is why SetUp sets them again each time.
class VizDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        headless_reset({});
        init_graphics();
        params = default_parameters();
        run = RunState{};
        // The constants of the default parameters.
        const long double w = std::sqrt(20.0L);
        // Stiffness over mass is 200 / 10 = 20, so w is √20, about 4.47214 rad/s. That makes the
        // period 1.40496 s and the frequency 0.71176 Hz, the numbers the results panel is expected
        // to show.
        run.constants.natural_angular_frequency = w;
        run.constants.angular_frequency = w;
        run.constants.period = 2 * pi_ld / w;
        run.constants.frequency = w / (2 * pi_ld);
        // The full scales for an amplitude of 0.5 m: w·A = 2.236 m/s, w²·A = 20 · 0.5 = 10 m/s²,
        // and k·A²/2 = 200 · 0.25 / 2 = 25 J.
        run.constants.velocity_scale = w * 0.5L;
        run.constants.acceleration_scale = 10;
        run.constants.energy_scale = 25;
        // In order: time, position, velocity, acceleration, mechanical, potential and kinetic
        // energy, force. The body is at +A, so the force is -200 · 0.5 = -100 N. The velocity is a
        // negative zero, which the panel must show without a minus sign.
        run.motion = {0, 0.5L, -0.0L, -10, 25, 25, 0, -100};
        // Emptied before the observer is attached, so a test's list holds only the texts its own
        // body draws.
        drawn.clear();
        text_observer = record_text;
    }
    void TearDown() override {
        text_observer = nullptr;
        // These two make every test of the fixture fail as well when its drawing leaves clipped
        // pixels or unmapped characters counted.
        EXPECT_EQ(graphics.clipped_pixels, 0);
        EXPECT_EQ(graphics.unmapped_chars, 0);
    }
};

// A graph's box by its left, top, width and height; its last column and row are gx + w and gy + h.
// zy is the row of the time axis. The motion curves need room on both sides of zero: marks at 15
// and 105, axis midway at 60. The energies have one mark at 15 and their axis 95 pixels below it,
// at 110.
struct Graph {
    int gx, gy, w, h;
    bool energy;
    int zy() const { return gy + (energy ? 110 : 60); }
};
// Displacement, velocity, acceleration, energies: down the left column, then down the right one.
// The tests index titles and labels by this order.
const Graph graph_boxes[4] = {
    {18, 217, 294, 118, false}, {18, 347, 294, 123, false}, {327, 217, 294, 118, false}, {327, 347, 294, 123, true}};

// ---------------------------------------------------------------- graphs

using VizDrawGraphs = VizDraw;

TEST_F(VizDrawGraphs, FramesWipeEachBoxAndDrawAxesMarksAndTicks) {
    fill_screen(3);
    draw_graph_frames();
    for (const Graph& g : graph_boxes) {
        // Packs the corner into one number: 18217 in a failure means the box at 18, 217.
        SCOPED_TRACE(g.gx * 1000 + g.gy);
        const int x2 = g.gx + g.w, y2 = g.gy + g.h, zy = g.zy();
        // sunken frame: dark top and left, white bottom and right
        EXPECT_EQ(px(g.gx, g.gy), 8);
        // The top right and bottom left corners belong to the dark sides, so the white sides are
        // first looked for one pixel further on.
        EXPECT_EQ(px(x2, g.gy), 8);
        EXPECT_EQ(px(g.gx, y2), 8);
        EXPECT_EQ(px(x2, y2), 15);
        EXPECT_EQ(px(x2, g.gy + 1), 15);
        EXPECT_EQ(px(g.gx + 1, y2), 15);
        // nothing outside the box; the inside is wiped to light grey
        EXPECT_EQ(px(g.gx - 1, g.gy), 3);
        EXPECT_EQ(px(x2 + 1, y2), 3);
        EXPECT_EQ(px(g.gx, g.gy - 1), 3);
        EXPECT_EQ(px(g.gx, y2 + 1), 3);
        EXPECT_EQ(px(g.gx + 100, g.gy + 30), 7);
        EXPECT_EQ(px(g.gx + 100, y2 - 2), 7);
        // value axis over the whole height (the unit ends on it at the top),
        // time axis over the whole width
        for (int y = g.gy + 12; y < y2; ++y) ASSERT_EQ(px(g.gx + 50, y), 15) << y;
        for (int x = g.gx + 1; x <= g.gx + 260; ++x) ASSERT_EQ(px(x, zy), 15) << x;
        // full-scale marks, four pixels long; the energies have only the upper one
        EXPECT_EQ(px(g.gx + 53, g.gy + 15), 15);
        EXPECT_EQ(px(g.gx + 54, g.gy + 15), 7);
        // For the motion graphs this is the lower mark, 45 pixels below the axis. In the energies
        // graph the same row lies five pixels above the axis and must stay grey.
        EXPECT_EQ(px(g.gx + 53, g.gy + 105), g.energy ? 7 : 15);
        // ticks every 20 pixels, long ones at 5 and 10
        for (int i = 1; i <= 10; ++i) {
            // Ticks count from the value axis at gx + 50, so the tenth is at gx + 250, ten pixels
            // short of the axis's end. At the default 0.01 s per pixel, the long ticks stand at 1
            // s and 2 s.
            const int x = g.gx + 50 + 20 * i;
            const bool long_tick = i == 5 || i == 10;
            EXPECT_EQ(px(x, zy - 1), 15) << i;
            EXPECT_EQ(px(x, zy + 1), 15) << i;
            // Three rows away is where the two kinds differ: a long tick still shows there, a
            // short one has ended.
            EXPECT_EQ(px(x, zy - 3), long_tick ? 15 : 7) << i;
            EXPECT_EQ(px(x, zy + 3), long_tick ? 15 : 7) << i;
            EXPECT_EQ(px(x, zy - 4), 7) << i;
            EXPECT_EQ(px(x + 1, zy - 1), 7) << i;
        }
    }
}

TEST_F(VizDrawGraphs, FrameTextsUnitsTimeAxisAndEnergyLegend) {
    draw_graph_frames();
    // Each text is written in dark grey and again one pixel to the right in its bright colour,
    // which leaves a dark left edge. The list is compared by index, so the drawing order counts
    // too. The legend uses the colours of its curves: 14 for EM, 12 for Ep, 10 for Ec.
    const std::vector<std::pair<std::string, std::vector<int>>> expected = {
        // text, x, y, colour
        {"m", {67, 221, 8}},     {"t(s)", {312, 281, 8}}, {"m", {68, 221, 14}},     {"t(s)", {313, 281, 14}},
        {"m/s", {67, 351, 8}},   {"t(s)", {312, 411, 8}}, {"m/s", {68, 351, 14}},   {"t(s)", {313, 411, 14}},
        {"m/s²", {376, 221, 8}}, {"t(s)", {621, 281, 8}}, {"m/s²", {377, 221, 14}}, {"t(s)", {622, 281, 14}},
        {"EM", {368, 392, 8}},   {"Ep", {368, 412, 8}},   {"Ec", {368, 432, 8}},    {"J", {376, 351, 8}},
        {"t(s)", {621, 461, 8}}, {"EM", {369, 392, 14}},  {"t(s)", {622, 461, 14}}, {"J", {377, 351, 14}},
        {"Ep", {369, 412, 12}},  {"Ec", {369, 432, 10}}};
    // An ASSERT, because with more texts than expected the loop below would read past the end of
    // the list.
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].text, expected[i].first);
        EXPECT_EQ(drawn[i].x, expected[i].second[0]);
        EXPECT_EQ(drawn[i].y, expected[i].second[1]);
        EXPECT_EQ(drawn[i].color, expected[i].second[2]);
        EXPECT_EQ(drawn[i].font, font_stroked);
        EXPECT_EQ(drawn[i].size, 5);
        EXPECT_EQ(drawn[i].h_justify, justify_right);
        EXPECT_EQ(drawn[i].v_justify, justify_vcentre);
    }
}

TEST_F(VizDrawGraphs, TitlesRedOverDarkRedAboveTheBoxes) {
    draw_graph_titles();
    const char* titles[4] = {"Deslocamento", "Velocidade", "Aceleração", "Energias"};
    ASSERT_EQ(drawn.size(), 8u);
    // The whole set of titles is drawn in colour 12 and then the whole set again in 4, one pixel
    // to the left, hence the index pass * 4 + i. The second pass is centred: 147 is half the box's
    // width of 294.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 4; ++i) {
            const TextCall& d = drawn[static_cast<size_t>(pass * 4 + i)];
            EXPECT_EQ(d.text, titles[i]);
            EXPECT_EQ(d.x, graph_boxes[i].gx + (pass == 0 ? 148 : 147));
            EXPECT_EQ(d.y, graph_boxes[i].gy - 3);
            EXPECT_EQ(d.color, pass == 0 ? 12 : 4);
            EXPECT_EQ(d.size, 4);
            EXPECT_EQ(d.h_justify, justify_centre);
            EXPECT_EQ(d.v_justify, justify_bottom);
        }
}

// One setting of the parameters and the labels it must give. Pages count sweeps from 1, and a
// sweep is 200 pixels wide, so it starts at start_time + (page - 1) · 200 · time_scale. With start
// 2, scale 0.02 and page 3 that is 2 + 2 · 4 = 10 s, its end 14 s and its middle 12 s.
struct LabelCase {
    long double amplitude, start_time, time_scale;
    int64_t page;
    const char* scale[4];  // full scale of each graph
    const char* times[3];  // left, right, middle
    // the left graphs' left label, where the screen's edge would cut the
    // fixed-point text
    const char* left_edge_time = nullptr;
};

TEST_F(VizDrawGraphs, LabelsShowFullScalesAndTheTimesOfTheSweep) {
    // The billionth page starts at 999999999 · 2 = 1999999998 s, which rounds to 2,0000000E9 when
    // only eight digits fit. The last case's start, 99999.99999, rounds up to 100000,00 at two
    // decimals.
    const LabelCase cases[] = {
        {0.5L, 0, 0.01L, 1, {"0,50", "2,24", "10,00", "25,00"}, {"0,00", "2,00", "1,00"}},
        {0.5L, 0, 0.01L, 2, {"0,50", "2,24", "10,00", "25,00"}, {"2,00", "4,00", "3,00"}},
        {-0.5L, 0, 0.01L, 1, {"0,50", "2,24", "10,00", "25,00"}, {"0,00", "2,00", "1,00"}},
        {0, 0, 0.01L, 1, {"0,00", "0,00", "0,00", "0,00"}, {"0,00", "2,00", "1,00"}},
        {0.5L, 2, 0.02L, 3, {"0,50", "2,24", "10,00", "25,00"}, {"10,00", "14,00", "12,00"}},
        // a long run: the left labels reach out of their boxes in their
        // fixed-point form; only where the screen's edge would cut one is it
        // a mantissa and a power of ten, with every digit that fits
        {0.5L,
         0,
         0.01L,
         1000000000,
         {"0,50", "2,24", "10,00", "25,00"},
         {"1999999998,00", "2000000000,00", "1999999999,00"},
         "2,0000000E9"},
        // from the largest start time on: whole, reaching out of the box
        {0.5L, 99999.99999L, 0.01L, 1, {"0,50", "2,24", "10,00", "25,00"}, {"100000,00", "100002,00", "100001,00"}},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.amplitude) * 1000 + static_cast<double>(c.page));
        params.amplitude = c.amplitude;
        params.start_time = c.start_time;
        params.time_scale = c.time_scale;
        // The scales depend on the amplitude's size, not its sign, so -0.5 must give the same
        // labels as 0.5. They are set by hand, since changing params alone leaves run.constants as
        // it was.
        const long double a = std::fabs(c.amplitude);
        run.constants.velocity_scale = std::sqrt(20.0L) * a;
        run.constants.acceleration_scale = 20 * a;
        run.constants.energy_scale = 100 * a * a;
        drawn.clear();
        graphics.clipped_pixels = graphics.clipped_text_pixels = 0;
        draw_graph_labels(c.page);
        // Seven full-scale labels, two for each motion graph and one for the energies, and twelve
        // times, three for each of the four graphs.
        ASSERT_EQ(drawn.size(), 19u);
        for (size_t j = 0; j < drawn.size(); ++j) {
            // The graph is found from the drawing index: 0 to 5 are pairs of motion marks, 6 is
            // the energies' mark, and from 7 on the times go round the four graphs. Index 12 gives
            // (12 - 7) % 4 = 1, the velocity.
            const TextCall& d = drawn[j];
            // on the screen, and inside the box but for its left end, which
            // may reach out of it
            const Graph& g = graph_boxes[j < 6 ? j / 2 : j == 6 ? 3 : (j - 7) % 4];
            EXPECT_FALSE(d.ink.empty);
            EXPECT_GE(d.ink.x1, 0) << d.text;
            EXPECT_GE(d.ink.x2, g.gx) << d.text;
            EXPECT_LE(d.ink.x2, g.gx + g.w) << d.text;
            EXPECT_GE(d.ink.y1, g.gy) << d.text;
            EXPECT_LE(d.ink.y2, g.gy + g.h) << d.text;
            EXPECT_EQ(d.color, 15);
            EXPECT_EQ(d.size, 4);
            EXPECT_EQ(d.h_justify, justify_right);
            EXPECT_EQ(d.v_justify, justify_vcentre);
            // The texts come padded with blanks to at least twelve characters, so the comparisons
            // below trim them first.
            EXPECT_GE(d.text.size(), 12u);
        }
        // k follows the drawing order: the full-scale labels graph by graph, then the left times
        // of all four graphs, then the right ones, then the middle ones.
        size_t k = 0;
        for (int i = 0; i < 4; ++i) {
            const Graph& g = graph_boxes[i];
            EXPECT_EQ(trimmed(drawn[k].text), c.scale[i]);
            EXPECT_EQ(drawn[k].x, g.gx + 49);
            EXPECT_EQ(drawn[k].y, g.gy + 16);
            ++k;
            if (g.energy) continue;
            // At amplitude zero the lower label must read 0,00 and not -0,00.
            const std::string minus = std::string(c.amplitude == 0 ? "" : "-") + c.scale[i];
            EXPECT_EQ(trimmed(drawn[k].text), minus);
            EXPECT_EQ(drawn[k].x, g.gx + 49);
            EXPECT_EQ(drawn[k].y, g.gy + 105);
            ++k;
        }
        // Offsets from the box's left edge in drawing order, which is left, right, middle. The
        // texts are right-justified, so 49 makes them end just before the value axis at 50.
        const int slot_x[3] = {49, 263, 164};
        for (int t = 0; t < 3; ++t)
            for (int i = 0; i < 4; ++i, ++k) {
                const Graph& g = graph_boxes[i];
                const bool at_edge = t == 0 && g.gx < 100 && c.left_edge_time;
                EXPECT_EQ(trimmed(drawn[k].text), at_edge ? c.left_edge_time : c.times[t]) << t << " " << i;
                EXPECT_EQ(drawn[k].x, g.gx + slot_x[t]);
                EXPECT_EQ(drawn[k].y, g.gy + (g.energy ? 116 : 67));
            }
        // the three time labels of a graph stay apart: left, middle, right
        for (size_t i = 0; i < 4; ++i) {
            // By that order 7 to 10 are the left times, 11 to 14 the right ones and 15 to 18 the
            // middle ones.
            EXPECT_LT(drawn[7 + i].ink.x2, drawn[15 + i].ink.x1);
            EXPECT_LT(drawn[15 + i].ink.x2, drawn[11 + i].ink.x1);
        }
    }
}

TEST_F(VizDrawGraphs, ATimeLabelOutOfItsBoxLeavesNothingBehindWhenItChanges) {
    // 9999998,00 and then 10000000,00 at the left end of a sweep: both reach
    // out of the right graphs' boxes, between the graphs, with other digits
    // there. The second sweep's screen is that of its labels drawn alone.
    params.time_scale = 0.01L;
    // fill_screen changes only pixels, so this call goes with it wherever the test wants a start
    // free of earlier labels: here because of previous tests, and below because of the two sweeps
    // just drawn.
    forget_outside_ink();
    auto sweep = [](int64_t page) {
        draw_graph_frames();
        draw_graph_labels(page);
    };
    fill_screen(7);
    sweep(5000000);
    sweep(5000001);
    // Copied before the reference is drawn over the same surface. The rows lie one after another,
    // so pixel (x, y) is at y * graphics_width + x.
    std::vector<uint8_t> after(&graphics.pixels[0][0], &graphics.pixels[0][0] + sizeof graphics.pixels);
    fill_screen(7);
    forget_outside_ink();
    sweep(5000001);
    // Guards the test itself: unless some left label of the right graphs really starts before
    // column 327, equal screens would prove nothing about ink outside a box.
    bool out_of_box = false;
    for (const TextCall& t : drawn) out_of_box = out_of_box || (t.x == 327 + 49 && t.ink.x1 < 327);
    EXPECT_TRUE(out_of_box);
    for (int y = 0; y < graphics_height; ++y)
        for (int x = 0; x < graphics_width; ++x)
            ASSERT_EQ(after[static_cast<size_t>(y) * graphics_width + static_cast<size_t>(x)], px(x, y))
                << x << "," << y;
}

// The displacement dot's centre column on row y, or -1.
int dot_column(int y, int colour) {
    // A dot is known by three neighbouring pixels of its colour, and the leftmost match wins, so
    // the row must hold no older dot. The range takes in the left graphs' sweep, columns 68 to
    // 268.
    for (int x = 60; x < 320; ++x)
        if (px(x - 1, y) == colour && px(x, y) == colour && px(x + 1, y) == colour) return x;
    return -1;
}

void expect_dot(int x, int y, int colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(px(x + dx, y + dy), colour) << x << "," << y;
    // The pixels two columns away must differ, so a wider blot or a level line does not pass for a
    // dot. Those above and below are left unchecked, because a steep segment may join the dot
    // there.
    EXPECT_NE(px(x - 2, y), colour) << x << "," << y;
    EXPECT_NE(px(x + 2, y), colour) << x << "," << y;
}

TEST_F(VizDrawGraphs, FirstPointOfASweepIsADotPerCurve) {
    draw_graph_frames();
    // A thick line is set first so that the check at the end means something: plotting must leave
    // the thickness at 1.
    set_line_style(solid_line, 0, 3);
    // advance_graph_points turns the motion into pixel coordinates in run, and plot_graph_points
    // draws from them, so they are called in this order with the same step. Step 1 begins a sweep
    // and gives dots.
    advance_graph_points(run.motion, run.constants, 0, 1);
    plot_graph_points(1);
    // Elapsed time 0 falls on the value axes, 18 + 50 = 68 and 327 + 50 = 377. Full scale is 45
    // pixels for the motion curves and 95 for the energies: 277 - 45 = 232 and 457 - 95 = 362.
    expect_dot(68, 232, 14);   // x on the upper full-scale mark
    expect_dot(68, 407, 14);   // v = 0 on the time axis
    expect_dot(377, 322, 14);  // a = -10 on the lower mark
    expect_dot(377, 362, 12);  // Ep drawn over EM at full scale
    expect_dot(377, 457, 10);  // Ec = 0
    EXPECT_EQ(graphics.thickness, 1);
}

TEST_F(VizDrawGraphs, LaterPointsAreSegmentsAndTheSweepEndsWithDots) {
    draw_graph_frames();
    advance_graph_points(run.motion, run.constants, 0, 1);
    plot_graph_points(1);
    // 0.25 m is 22.5 pixels above the axis: 22, halves to even
    MotionState m = {0.01L, 0.25L, 0, 0, 25, 6.25L, 18.75L, 0};
    // 0.01 s at 0.01 s per pixel moves the point one column, from 68 to 69, and 22 pixels above
    // the axis is row 277 - 22 = 255.
    advance_graph_points(m, run.constants, 0.01L, 2);
    plot_graph_points(2);
    EXPECT_EQ(px(69, 255), 14);
    EXPECT_EQ(px(70, 255), 7);  // a segment, not a dot
    // Between the first dot and the new point exactly one of the two columns is lit on each row,
    // so the segment has no gap and is one pixel thick.
    for (int y = 235; y <= 254; ++y) EXPECT_EQ((px(68, y) == 14) + (px(69, y) == 14), 1) << y;
    // the energies: EM flat at full scale, Ep and Ec coloured, from the dots
    EXPECT_EQ(px(378, 362), 14);
    EXPECT_EQ(px(378, 457 - 24), 12);  // 6.25 J: 23.75 px
    EXPECT_EQ(px(378, 457 - 71), 10);  // 18.75 J: 71.25 px
    // The curves checked here end in single pixels until this call, which turns each of those ends
    // into a 3 by 3 dot.
    mark_sweep_end();
    expect_dot(69, 255, 14);
    expect_dot(378, 433, 12);
    expect_dot(378, 386, 10);
    EXPECT_EQ(graphics.thickness, 1);
}

TEST_F(VizDrawGraphs, PixelCoordinatesRoundHalvesToEven) {
    // time: 0.5 s per pixel; displacement: 1 m per pixel
    params.time_scale = 0.5L;
    params.amplitude = 45;
    // In pixels the times are 0, 0.5, 1.5, 2.5 and 3.5, which round to 0, 0, 2, 2 and 4 and give
    // columns 68, 68, 70, 70 and 72. Likewise 1.5 m and 2.5 m both rise two pixels, to row 275.
    // The last two cases reach the sweep's end at both full scales.
    struct Case {
        long double elapsed, x;
        int column, row;
    } cases[] = {
        {0, 0, 68, 277},     {0.25L, 0, 68, 277}, {0.75L, 0, 70, 277},  {1.25L, 0, 70, 277},
        {1.75L, 0, 72, 277}, {0, 1.5L, 68, 275},  {0, 2.5L, 68, 275},   {0, -0.5L, 68, 277},
        {0, -1.5L, 68, 279}, {100, 45, 268, 232}, {100, -45, 268, 322},
    };
    for (const Case& c : cases) {
        // Wiped for every case, since dot_column would otherwise find a dot left by an earlier
        // one.
        fill_screen(7);
        MotionState m = run.motion;
        m.position = c.x;
        advance_graph_points(m, run.constants, c.elapsed, 1);
        plot_graph_points(1);
        EXPECT_EQ(dot_column(c.row, 14), c.column) << static_cast<double>(c.elapsed) << " " << static_cast<double>(c.x);
    }
}

TEST_F(VizDrawGraphs, AmplitudeZeroAndNegativeAmplitude) {
    params.amplitude = 0;
    // Values and full scales are all zero now, so a plain quotient would be 0 / 0. The points must
    // fall on the axes instead.
    run.constants = {};
    run.motion = {};
    draw_graph_frames();
    advance_graph_points(run.motion, run.constants, 0, 1);
    plot_graph_points(1);
    expect_dot(68, 277, 14);
    expect_dot(68, 407, 14);
    expect_dot(377, 277, 14);
    expect_dot(377, 457, 10);  // the three energies on the axis, Ec last

    // -A: the body starts at the lower full-scale mark
    params.amplitude = -0.5L;
    run.constants.velocity_scale = std::sqrt(20.0L) * 0.5L;
    run.constants.acceleration_scale = 10;
    run.constants.energy_scale = 25;
    // At -A the acceleration and the force turn positive, 10 and 100, while the full scales stay
    // positive. So the displacement starts on its lower mark, 277 + 45 = 322, and the acceleration
    // on its upper one, 277 - 45 = 232.
    run.motion = {0, -0.5L, 0, 10, 25, 25, 0, 100};
    draw_graph_frames();
    advance_graph_points(run.motion, run.constants, 0, 1);
    plot_graph_points(1);
    expect_dot(68, 322, 14);
    expect_dot(377, 232, 14);
}

TEST_F(VizDrawGraphs, DampedEnergiesFallAndAddUpWithinAPixel) {
    params.friction = 2;
    // Here the constants and the motion come from the model, because friction changes both.
    compute_constants(params, run.constants);
    const int zy = 347 + 110;
    int last_em = 0;
    for (int64_t step = 1; step <= 201; ++step) {
        // Step 1 is time zero, so step 201 is at 2 s, the full 200 pixels of one sweep.
        run.motion.time = (step - 1) * params.time_step;
        evaluate_motion(params, run.constants, run.motion);
        advance_graph_points(run.motion, run.constants, run.motion.time, step);
        // Rows grow downwards, so a height is the axis row minus the point's row.
        const int em = zy - run.graph_current[curve_em].y;
        const int ep = zy - run.graph_current[curve_ep].y;
        const int ec = zy - run.graph_current[curve_ec].y;
        SCOPED_TRACE(step);
        if (step == 1) {
            EXPECT_EQ(em, 95);  // on the full-scale mark
        } else {
            // Equal heights are allowed, as a step may lose less than a pixel of energy.
            EXPECT_LE(em, last_em);
        }
        // The three heights are rounded separately, each by half a pixel at most. Whole numbers
        // with a total error of up to 1.5 can differ by no more than one.
        EXPECT_LE(std::abs(ep + ec - em), 1);
        EXPECT_GE(ep, 0);
        EXPECT_GE(ec, 0);
        // the motion curves stay between the full-scale marks
        for (int c : {curve_x, curve_v, curve_a}) {
            const int top = (c == curve_a ? 217 : c == curve_v ? 347 : 217) + 15;
            EXPECT_GE(run.graph_current[c].y, top);
            EXPECT_LE(run.graph_current[c].y, top + 90);
        }
        last_em = em;
    }
    // e^-0.4 is about 0.67, which leaves some 64 of the 95 pixels, under the bound of 285 / 4 = 71
    // in whole numbers.
    EXPECT_LT(last_em, 95 * 3 / 4);  // 2 s at b/m = 0.2 1/s: e^-0.4
}

TEST_F(VizDrawGraphs, HalfPixelStepsAdvanceByZeroOrOnePixel) {
    // 0.02 s per pixel, 0.01 s per step: 401 points over 4 s
    params.time_scale = 0.02L;
    long double elapsed = 0;
    for (int64_t step = 1; step <= 401; ++step) {
        advance_graph_points(run.motion, run.constants, elapsed, step);
        if (step == 1) {
            EXPECT_EQ(run.graph_current[curve_x].x, 68);
        } else {
            // Every other step falls on a half pixel, and halves go to even: 0.5 becomes 0, but
            // 1.5 and 2.5 both become 2. So the advances are 0 or 1 without simply alternating.
            const int advance = run.graph_current[curve_x].x - run.graph_previous[curve_x].x;
            EXPECT_TRUE(advance == 0 || advance == 1) << step;
        }
        EXPECT_EQ(run.graph_current[curve_v].x, run.graph_current[curve_x].x);
        // 309 is the distance between the two columns of graphs, 327 - 18, so all the curves share
        // one time position.
        for (int c : {curve_a, curve_em, curve_ep, curve_ec})
            EXPECT_EQ(run.graph_current[c].x, run.graph_current[curve_x].x + 309);
        elapsed += params.time_step;
    }
    EXPECT_EQ(run.graph_current[curve_x].x, 268);  // the right end of the axis
}

// ------------------------------------------------------------- animation

using VizDrawAnimation = VizDraw;

// The moving parts as they must look, drawn from their vertices.
void draw_expected_spring(const std::vector<std::pair<int, int>>& vertices, int body_left) {
    // Wipes the strip the body moves in, then draws the body, 31 columns wide with both ends
    // counted, and the spring over it. The floor marks come last because they reach up to row 83,
    // inside the strip just wiped. They stand at 170 and 72 pixels either side, under the body's
    // centre (body_left + 15) at rest and at both extremes.
    fill_rect(34, 55, 292, 85, 7);
    fill_rect(body_left, 55, body_left + 30, 85, 8);
    set_color(8);
    set_line_style(solid_line, 0, 1);
    for (size_t i = 1; i < vertices.size(); ++i)
        line(vertices[i - 1].first, vertices[i - 1].second, vertices[i].first, vertices[i].second);
    for (int x : {242, 170, 98}) line(x, 87, x, 83);
}

TEST_F(VizDrawAnimation, SpringAndBodyAtRestAndAtBothExtremes) {
    // The first two vertices are fixed at the wall. The others stretch or close up with the body,
    // zigzagging between rows 62 and 78 around the centre row 70, and the last one lies inside the
    // body.
    struct Case {
        long double position;
        std::vector<std::pair<int, int>> vertices;
        int body_left;
    } cases[] = {
        {0,
         {{32, 70},
          {42, 70},
          {47, 62},
          {57, 78},
          {69, 62},
          {79, 78},
          {91, 62},
          {101, 78},
          {113, 62},
          {123, 78},
          {135, 62},
          {146, 78},
          {152, 70},
          {157, 70}},
         155},
        {0.5L,
         {{32, 70},
          {42, 70},
          {51, 62},
          {69, 78},
          {87, 62},
          {105, 78},
          {123, 62},
          {141, 78},
          {159, 62},
          {177, 78},
          {195, 62},
          {214, 78},
          {224, 70},
          {229, 70}},
         227},
        {-0.5L,
         {{32, 70},
          {42, 70},
          {44, 62},
          {47, 78},
          {52, 62},
          {55, 78},
          {60, 62},
          {63, 78},
          {68, 62},
          {71, 78},
          {76, 62},
          {79, 78},
          {81, 70},
          {86, 70}},
         83},
    };
    static uint8_t actual[graphics_height][graphics_width];
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.position));
        fill_screen(3);
        run.motion.position = c.position;
        set_line_style(solid_line, 0, 3);
        draw_spring_and_body();
        EXPECT_EQ(graphics.thickness, 1);
        // Saved because the expected picture is drawn on this same surface.
        std::memcpy(actual, graphics.pixels, sizeof actual);
        fill_screen(3);
        draw_expected_spring(c.vertices, c.body_left);
        // Counts every wrong pixel but describes only the first five, so a shifted drawing does
        // not flood the report.
        int wrong = 0;
        for (int y = 0; y < graphics_height; ++y)
            for (int x = 0; x < graphics_width; ++x)
                if (actual[y][x] != graphics.pixels[y][x] && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(actual[y][x]) << ", expected "
                                  << int(graphics.pixels[y][x]);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(VizDrawAnimation, BodyPositionScalesAndRoundsHalvesToEven) {
    // The body travels 72 pixels each way from column 155, so an amplitude of 72 makes one metre
    // one pixel. Then 1.5 and 2.5 both move it two pixels, to 157, and 0.5 does not move it.
    struct Case {
        long double amplitude, position;
        int body_left;
    } cases[] = {
        {72, 0.5L, 155},    {72, 1.5L, 157},    {72, 2.5L, 157}, {72, -0.5L, 155},
        {72, -1.5L, 153},   {-0.5L, 0.5L, 227},  // a negative amplitude follows the sign of the position
        {-0.5L, -0.5L, 83}, {0, 0, 155},         // no amplitude: the centre
    };
    for (const Case& c : cases) {
        fill_screen(3);
        params.amplitude = c.amplitude;
        run.motion.position = c.position;
        draw_spring_and_body();
        const int left = c.body_left;
        // Row 56 is inside the body, rows 55 to 85, but above the spring, whose highest row is 62.
        // So only the body's edges and the wiped strip can show there.
        EXPECT_EQ(px(left, 56), 8) << static_cast<double>(c.position);
        EXPECT_EQ(px(left + 30, 56), 8) << static_cast<double>(c.position);
        EXPECT_EQ(px(left - 1, 56), 7) << static_cast<double>(c.position);
        EXPECT_EQ(px(left + 31, 56), 7) << static_cast<double>(c.position);
    }
}

TEST_F(VizDrawAnimation, BodyAtRestIsDrawnOnlyAtTheStartTime) {
    // The limit for being at rest lies between 0.00004 and 0.00006 m on either side of zero. Below
    // it the drawing is skipped, unless the time equals the start time, so that a still body
    // appears once.
    struct Case {
        long double amplitude, position, time, start;
        bool drawn;
    } cases[] = {
        {0, 0, 0, 0, true},
        {0, 0, 0.01L, 0, false},
        {0, 0, 2, 2, true},
        {0.5L, 0.00004L, 0.5L, 0, false},
        {0.5L, -0.00004L, 0.5L, 0, false},
        {0.5L, 0.00006L, 0.5L, 0, true},
        {0.5L, 0.00004L, 0, 0, true},
    };
    for (const Case& c : cases) {
        fill_screen(3);
        params.amplitude = c.amplitude;
        params.start_time = c.start;
        run.motion.position = c.position;
        run.motion.time = c.time;
        draw_spring_and_body();
        // This point lies in the strip, to the right of a body at the centre: 7 shows that the
        // strip was redrawn, 3 that it was left alone.
        EXPECT_EQ(px(250, 60), c.drawn ? 7 : 3)
            << static_cast<double>(c.position) << " at " << static_cast<double>(c.time);
    }
}

TEST_F(VizDrawAnimation, StaticPanelAndFrictionLabel) {
    struct Case {
        long double friction;
        // A negative zero still counts as no friction, while a value as small as 1e-9 counts as
        // friction.
        const char* label;
    } cases[] = {{0, "Sem Atrito"}, {-0.0L, "Sem Atrito"}, {1e-9L, "Com Atrito"}, {3, "Com Atrito"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        params.friction = c.friction;
        fill_screen(0);
        drawn.clear();
        set_line_style(solid_line, 0, 3);
        draw_animation_panel();
        EXPECT_EQ(graphics.thickness, 1);
        // The label goes through run.text_buf, the buffer format_value fills as well, so it can be
        // read here only until the next formatted text.
        EXPECT_STREQ(run.text_buf, c.label);
        ASSERT_EQ(drawn.size(), 6u);
        // In drawing order, compared by index: the title in 9 and again in 1 one pixel to the
        // left, the names of the three floor marks at the marks' own columns, and the friction
        // label.
        const struct {
            const char* text;
            int x, y, colour, size, h;
        } expected[] = {{"Sistema Corpo-Mola", 155, 12, 9, 6, justify_centre},
                        {"Sistema Corpo-Mola", 154, 12, 1, 6, justify_centre},
                        {"X=+Xm", 242, 104, 1, 4, justify_centre},
                        {"X=0", 170, 104, 1, 4, justify_centre},
                        {"X=-Xm", 98, 104, 1, 4, justify_centre},
                        {c.label, 314, 92, 4, 4, justify_right}};
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(drawn[i].text, expected[i].text);
            EXPECT_EQ(drawn[i].x, expected[i].x);
            EXPECT_EQ(drawn[i].y, expected[i].y);
            EXPECT_EQ(drawn[i].color, expected[i].colour);
            EXPECT_EQ(drawn[i].size, expected[i].size);
            EXPECT_EQ(drawn[i].h_justify, expected[i].h);
            EXPECT_EQ(drawn[i].v_justify, justify_vcentre);
        }
    }
    // wall and floor three pixels thick
    for (int x = 31; x <= 33; ++x) EXPECT_EQ(px(x, 60), 8);
    EXPECT_EQ(px(34, 60), 7);
    for (int y = 86; y <= 88; ++y) EXPECT_EQ(px(150, y), 8);
    EXPECT_EQ(px(150, 85), 7);
    // hatching: wall from (22, 47) to (32, 37); floor from (102, 87) to (92, 97)
    EXPECT_EQ(px(22, 47), 8);
    // Hatching lines slope at 45 degrees, so x + y is constant along each: 69 on the wall's, which
    // holds (27, 42), and 189 on the floor's, which holds (100, 89) while (101, 89) is just beside
    // it.
    EXPECT_EQ(px(27, 42), 8);
    EXPECT_EQ(px(100, 89), 8);
    EXPECT_EQ(px(92, 97), 8);
    EXPECT_EQ(px(101, 89), 7);
    // the label's background hides the hatching
    for (int y = 89; y <= 97; ++y)
        for (int x = 254; x <= 316; ++x) ASSERT_NE(px(x, y), 8) << x << "," << y;
    EXPECT_EQ(px(253, 91), 8);  // hatching just left of it
}

// --------------------------------------------------------------- results

using VizDrawResults = VizDraw;

struct FormatCase {
    long double value;
    unsigned width, decimals;
    const char* text;
};

TEST_F(VizDrawResults, FormatValueRoundsAndUsesADecimalComma) {
    // The width is a minimum: 1000000000,50 keeps its thirteen characters with a width of 5.
    // Halves go away from zero here, so 0.125 gives 0,13, unlike the pixel coordinates. A negative
    // zero loses its sign, but -0.000001 keeps it although only zeros are left to show.
    const FormatCase cases[] = {
        {0.5L, 12, 5, "     0,50000"},        {-0.25L, 12, 5, "    -0,25000"},
        {-12.345678L, 12, 5, "   -12,34568"}, {0.125L, 12, 2, "        0,13"},
        {-0.125L, 12, 2, "       -0,13"},     {-0.0L, 12, 5, "     0,00000"},
        {-0.000001L, 12, 5, "    -0,00000"},  {1000000000.5L, 5, 2, "1000000000,50"},
    };
    for (const FormatCase& c : cases) {
        format_value(c.value, c.width, c.decimals, LabelSlot::TextOnly);
        EXPECT_STREQ(run.text_buf, c.text);
    }
    // TextOnly fills the buffer and draws nothing.
    EXPECT_TRUE(drawn.empty());
}

TEST_F(VizDrawResults, FormatValueDrawsAtItsSlot) {
    // Slots are offsets from the run's origin, and round numbers make them easy to read off:
    // FullScaleTop at 149, 66 is 49 right and 16 down, as in the graph labels.
    run.origin_x = 100;
    run.origin_y = 50;
    using enum LabelSlot;
    // The time slots of the motion graphs lie 67 below the origin and those of the energies 116,
    // each a few pixels under its own time axis at 60 or 110.
    const struct {
        LabelSlot slot;
        int x, y;  // x < 0: nothing drawn
    } cases[] = {{FullScaleTop, 149, 66},    {FullScaleBottom, 149, 155}, {TextOnly, -1, 0},
                 {MotionTimeLeft, 149, 117}, {MotionTimeRight, 363, 117}, {MotionTimeMiddle, 264, 117},
                 {EnergyTimeLeft, 149, 166}, {EnergyTimeRight, 363, 166}, {EnergyTimeMiddle, 264, 166}};
    for (const auto& c : cases) {
        drawn.clear();
        format_value(2.5L, 12, 2, c.slot);
        EXPECT_STREQ(run.text_buf, "        2,50");
        if (c.x < 0) {
            EXPECT_TRUE(drawn.empty()) << static_cast<int>(c.slot);
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u) << static_cast<int>(c.slot);
        EXPECT_EQ(drawn[0].x, c.x) << static_cast<int>(c.slot);
        EXPECT_EQ(drawn[0].y, c.y) << static_cast<int>(c.slot);
        EXPECT_EQ(drawn[0].text, "        2,50");
    }
}

// One quantity of the panel: its label, unit, value box corners and value position, relative to
// the panel's origin at 321, 2. vx is the box's right edge less 4, the point where the
// right-justified digits end.
struct Row {
    const char* label;
    int lx, ly;
    const char* unit;
    int ux, uy, bx1, by1, bx2, by2, vx, vy;
};
const Row time_row = {"Tempo", 61, 35, "s", 215, 37, 110, 27, 210, 47, 206, 35};
// The rows of each view are in drawing order, and the tests find texts by that index, so a row
// added or moved here shifts the expectations that follow it.
const std::vector<Row> motion_view = {time_row,
                                      {"Posição", 21, 57, "m", 125, 77, 20, 67, 120, 87, 116, 75},
                                      {"Velocidade", 21, 97, "m/s", 125, 117, 20, 107, 120, 127, 116, 115},
                                      {"Aceleração", 21, 137, "m/s²", 125, 157, 20, 147, 120, 167, 116, 155},
                                      {"Energia Mecânica", 161, 57, "J", 277, 77, 160, 67, 273, 87, 269, 75},
                                      {"Energia Potencial", 161, 97, "J", 277, 117, 160, 107, 273, 127, 269, 115},
                                      {"Energia Cinética", 161, 137, "J", 277, 157, 160, 147, 273, 167, 269, 155}};
const std::vector<Row> period_view = {time_row,
                                      {"Período", 21, 67, "s", 125, 87, 20, 77, 120, 97, 116, 85},
                                      {"Freqüência", 21, 117, "Hz", 125, 137, 20, 127, 120, 147, 116, 135},
                                      {"Freqüência Angular", 151, 67, "rad/s", 255, 87, 150, 77, 250, 97, 246, 85},
                                      {"Força", 151, 117, "N", 255, 137, 150, 127, 250, 147, 246, 135}};

// Checks the sunken frame, dark but for its bottom and right sides. With face it also checks the
// blue fill just inside; the update test leaves that out and looks at its own mark instead.
void expect_value_box(const Row& r, bool face) {
    const int x1 = 321 + r.bx1, y1 = 2 + r.by1, x2 = 321 + r.bx2, y2 = 2 + r.by2;
    SCOPED_TRACE(r.label);
    EXPECT_EQ(px(x1, y1), 8);
    EXPECT_EQ(px(x2, y1), 8);
    EXPECT_EQ(px(x1, y2), 8);
    EXPECT_EQ(px(x2, y2), 15);
    EXPECT_EQ(px(x2, y1 + 1), 15);
    EXPECT_EQ(px(x1 + 1, y2), 15);
    if (face) {
        EXPECT_EQ(px(x1 + 2, y1 + 2), 1);
    }
}

TEST_F(VizDrawResults, PanelDrawsTheSelectedViewWithEmptyBoxes) {
    for (bool period : {false, true}) {
        SCOPED_TRACE(period);
        run.show_period_values = period;
        const std::vector<Row>& rows = period ? period_view : motion_view;
        fill_screen(0);
        drawn.clear();
        draw_results_panel();
        EXPECT_EQ(run.origin_x, 321);
        EXPECT_EQ(run.origin_y, 2);
        // Two for the title, then three passes of labels and one of units: 30 texts for the seven
        // rows of the motion view, 22 for the five of the period view.
        ASSERT_EQ(drawn.size(), 2 + 4 * rows.size());
        EXPECT_EQ(drawn[0].text, "Resultados");
        EXPECT_EQ(drawn[0].x, 423);
        EXPECT_EQ(drawn[0].color, 9);
        EXPECT_EQ(drawn[1].x, 422);
        EXPECT_EQ(drawn[1].y, 12);
        EXPECT_EQ(drawn[1].color, 1);
        EXPECT_EQ(drawn[1].size, 6);
        EXPECT_EQ(drawn[1].h_justify, justify_left);
        EXPECT_EQ(drawn[1].v_justify, justify_vcentre);
        size_t k = 2;
        // All the labels are drawn at shift 0, then all at 1, both in grey, then all at 2 in
        // yellow, so the last copy keeps a two-pixel shadow on its left.
        for (int shift = 0; shift <= 2; ++shift)
            for (const Row& r : rows) {
                const TextCall& d = drawn[k++];
                EXPECT_EQ(d.text, r.label);
                EXPECT_EQ(d.x, 321 + r.lx + shift);
                EXPECT_EQ(d.y, 2 + r.ly);
                EXPECT_EQ(d.color, shift == 2 ? 14 : 8);
                EXPECT_EQ(d.font, font_stroked);
                EXPECT_EQ(d.size, 5);
                EXPECT_EQ(d.h_justify, justify_left);
            }
        for (const Row& r : rows) {
            const TextCall& d = drawn[k++];
            EXPECT_EQ(d.text, r.unit);
            EXPECT_EQ(d.x, 321 + r.ux);
            EXPECT_EQ(d.y, 2 + r.uy);
            EXPECT_EQ(d.color, 1);
            EXPECT_EQ(d.font, font_bitmap);
            EXPECT_EQ(d.size, 1);
        }
        for (const Row& r : rows) expect_value_box(r, true);
    }
    // the period view replaced the motion view: no kinetic-energy box left
    EXPECT_EQ(px(321 + 200, 2 + 160), 7);
}

TEST_F(VizDrawResults, UpdateWritesTheValuesAndClearsOnlyChangingBoxes) {
    struct Case {
        bool period;
        long double friction;
    } cases[] = {{false, 0}, {false, 0.1L}, {true, 0}};
    for (const Case& c : cases) {
        // Reads 0 for the motion view, 1 for the same with friction and 10 for the period view.
        SCOPED_TRACE(c.period * 10 + (c.friction != 0));
        run.show_period_values = c.period;
        // Only the parameter changes; the motion and the constants stay those of the fixture, so
        // the same numbers are expected with friction.
        params.friction = c.friction;
        draw_results_panel();
        // The marks are set in screen coordinates, so the panel's origin, 321 and 2, is added to
        // the box's corner, and then three pixels to get inside the frame.
        const std::vector<Row>& rows = c.period ? period_view : motion_view;
        // a mark in every face, where no digit is drawn
        for (const Row& r : rows) graphics.pixels[2 + r.by1 + 3][321 + r.bx1 + 3] = 3;
        drawn.clear();
        const uint64_t before = headless.now_ms;
        update_results();
        // An update must move the host's clock by exactly one millisecond.
        EXPECT_EQ(headless.now_ms - before, 1u);

        const std::vector<const char*> motion_texts = {"     0,00000", "     0,50000", "     0,00000", "   -10,00000",
                                                       "    25,00000", "    25,00000", "     0,00000"};
        const std::vector<const char*> period_texts = {"     0,00000", "     1,40496", "     0,71176", "     4,47214",
                                                       "  -100,00000"};
        const std::vector<const char*>& texts = c.period ? period_texts : motion_texts;
        ASSERT_EQ(drawn.size(), 2 * rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            SCOPED_TRACE(r.label);
            // Each value is written in light grey one pixel to the left and then in white at its
            // place, before the next row's value.
            for (int pass = 0; pass < 2; ++pass) {
                const TextCall& d = drawn[2 * i + static_cast<size_t>(pass)];
                EXPECT_EQ(d.text, texts[i]);
                EXPECT_EQ(d.x, 321 + r.vx - 1 + pass);
                EXPECT_EQ(d.y, 2 + r.vy);
                EXPECT_EQ(d.color, pass == 0 ? 7 : 15);
                EXPECT_EQ(d.size, 5);
                EXPECT_EQ(d.h_justify, justify_right);
                EXPECT_EQ(d.v_justify, justify_vcentre);
            }
            // constants keep their face; so does the energy of a run without friction
            const bool kept = c.period ? (i >= 1 && i <= 3) : (i == 4 && c.friction == 0);
            // A surviving mark shows that the box was not wiped. Rows 1 to 3 of the period view
            // are period, frequency and angular frequency, which stay the same through a run; time
            // and force change. Row 4 of the motion view is the mechanical energy, constant only
            // without friction. Rewriting the same digits needs no wipe, whereas changed digits
            // would pile up on the old ones.
            EXPECT_EQ(px(321 + r.bx1 + 3, 2 + r.by1 + 3), kept ? 3 : 1);
            expect_value_box(r, false);
        }
    }
}

}  // namespace
