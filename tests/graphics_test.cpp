// The graphics surface: viewports and clipping, the exact pixels of lines,
// rectangles against bars, and the current point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "hosts/headless/headless.h"
#include "machine/graphics.h"

namespace {

using Pixel = std::pair<int, int>;  // x, y in screen coordinates
using PixelSet = std::set<Pixel>;

// Every test starts from a freshly opened graphics mode and compares the set of lit pixels, read
// back from the global surface, with a set built by plain arithmetic. Sets ignore order and double
// painting, so only coverage is compared; a colour has to be checked on graphics.pixels itself.
class GraphicsOps : public ::testing::Test {
  protected:
    // The surface is global, so the reset keeps one test's drawing and settings out of the next. A
    // fatal failure here makes the framework skip the test body.
    void SetUp() override {
        headless_reset({});
        init_graphics();
        ASSERT_EQ(graph_result(), 0);
    }

    // Every pixel that is not black.
    static PixelSet drawn() {
        PixelSet s;
        // Shapes have to be drawn in a colour other than 0 to be seen here. The array is indexed
        // row first, while a Pixel holds x first.
        for (int y = 0; y < graphics_height; ++y)
            for (int x = 0; x < graphics_width; ++x)
                if (graphics.pixels[y][x] != 0) s.insert({x, y});
        return s;
    }
    // Both corners are included, so box(100, 60, 199, 60) is a row of 100 pixels. Corners in the
    // wrong order give an empty set.
    static PixelSet box(int x1, int y1, int x2, int y2) {
        PixelSet s;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) s.insert({x, y});
        return s;
    }
    // Clears the pixels only: viewport, colours, line style, current point and the clipped_pixels
    // count stay as they were.
    static void wipe() {
        for (auto& row : graphics.pixels) std::fill(std::begin(row), std::end(row), 0);
    }
};

TEST_F(GraphicsOps, ClippingViewportKeepsDrawingInside) {
    set_viewport(100, 50, 199, 149, true);
    set_fill_style(solid_fill, 4);
    bar(-20, -20, 300, 300);  // viewport-relative
    EXPECT_EQ(drawn(), box(100, 50, 199, 149));
    wipe();
    set_color(2);
    line(-50, 10, 500, 10);
    EXPECT_EQ(drawn(), box(100, 60, 199, 60));
    EXPECT_EQ(graphics.clipped_pixels, 0);  // clipped by the viewport, not by the screen
}

TEST_F(GraphicsOps, ViewportWithoutClippingOnlyMovesTheOrigin) {
    set_viewport(100, 50, 199, 149, false);
    set_fill_style(solid_fill, 4);
    // With the origin at 100,50 this becomes 80 to 250 by 40 to 55, past the viewport's left,
    // right and top edges.
    bar(-20, -10, 150, 5);
    EXPECT_EQ(drawn(), box(80, 40, 250, 55));
    set_viewport(0, 0, get_max_x(), get_max_y(), false);
    wipe();
    bar(3, 4, 3, 4);
    EXPECT_EQ(drawn(), box(3, 4, 3, 4));
}

TEST_F(GraphicsOps, ScreenEdgesAlwaysClip) {
    set_fill_style(solid_fill, 9);
    set_color(14);
    for (bool clip : {false, true}) {
        SCOPED_TRACE(clip ? "clip on" : "clip off");
        wipe();
        // The count runs on across shapes, so it is zeroed before each group that is measured.
        graphics.clipped_pixels = 0;
        set_viewport(600, 440, 639, 479, clip);
        bar(30, 30, 59, 49);  // reaches past the bottom-right corner
        line(-700, 35, 700, 35);
        PixelSet expected = box(630, 470, 639, 479);
        // The line runs from x -100 to 1300 on row 475. Without clipping it fills the whole row,
        // with clipping only the part from the viewport's left edge at 600.
        for (int x = clip ? 600 : 0; x < graphics_width; ++x) expected.insert({x, 475});
        EXPECT_EQ(drawn(), expected);
        // off the screen counts, clipping or not; off the viewport does not
        EXPECT_EQ(graphics.clipped_pixels, 30L * 20 - 100 + 1401 - 640);
        graphics.clipped_pixels = 0;
        set_viewport(0, 0, 639, 479, clip);
        bar(-5, -5, 2, 1);
        line(639, -3, 639, 481);
        line(-10, 20, 10, 0);
        plot_pixel(640, 0, 1);
        EXPECT_EQ(graphics.pixels[0][0], 9);
        // The first bar painted this corner 9, so 14 shows that the vertical line reached the last
        // row.
        EXPECT_EQ(graphics.pixels[479][639], 14);
        EXPECT_EQ(graphics.clipped_pixels, 8L * 7 - 3 * 2 + 5 + 10 + 1);
    }
}

TEST_F(GraphicsOps, InvalidViewportIsRefused) {
    set_viewport(10, 10, 20, 20, true);
    graph_result();
    // One fault each: a negative left edge, right and bottom edges one past the last pixel, then
    // left beyond right and top beyond bottom.
    const int bad[][4] = {{-1, 0, 10, 10}, {0, 0, 640, 10}, {0, 0, 10, 480}, {20, 0, 10, 10}, {0, 20, 10, 10}};
    for (const auto& v : bad) {
        set_viewport(v[0], v[1], v[2], v[3], true);
        EXPECT_NE(graph_result(), 0);
        // A refused call must leave the earlier viewport in force.
        EXPECT_EQ(graphics.vp_x1, 10);
        EXPECT_EQ(graphics.vp_y2, 20);
    }
    EXPECT_EQ(graph_result(), 0);  // reading the result resets it
}

TEST_F(GraphicsOps, ClearViewportFillsItWithTheBackgroundColour) {
    set_fill_style(solid_fill, 1);
    bar(0, 0, 639, 479);
    set_viewport(32, 53, 290, 83, true);
    set_bk_color(7);
    clear_viewport();
    set_viewport(0, 0, get_max_x(), get_max_y(), true);
    int grey = 0;
    for (int y = 0; y < graphics_height; ++y)
        for (int x = 0; x < graphics_width; ++x) {
            const bool inside = x >= 32 && x <= 290 && y >= 53 && y <= 83;
            // The fatal form stops at the first wrong pixel instead of reporting thousands.
            ASSERT_EQ(graphics.pixels[y][x], inside ? 7 : 1) << x << "," << y;
            grey += inside;
        }
    // Both edges count: 290 - 32 + 1 = 259 columns and 83 - 53 + 1 = 31 rows.
    EXPECT_EQ(grey, 259 * 31);
}

// Lines of thickness 1 whose ideal course never passes half-way between two
// pixels: exactly the pixel nearest to it in every column (or row, for a
// steep line), both end points included, in either direction.
TEST_F(GraphicsOps, ThinLinesHitTheNearestPixelsAndBothEnds) {
    const int lines[][4] = {
        {10, 10, 10, 10}, {5, 7, 25, 7}, {8, 3, 8, 40},    {0, 0, 30, 30},          {40, 0, 10, 30},
        {0, 0, 5, 2},     {0, 0, 2, 5},  {100, 50, 3, 11}, {20, 300, 619, 301 + 3}, {7, 9, 12, 470},
    };
    set_color(15);
    for (const auto& l : lines) {
        for (bool reversed : {false, true}) {
            wipe();
            // Only the call swaps the ends; the expected set is always built from the unswapped
            // ones, so both directions must light the same pixels.
            const int x1 = reversed ? l[2] : l[0], y1 = reversed ? l[3] : l[1];
            const int x2 = reversed ? l[0] : l[2], y2 = reversed ? l[1] : l[3];
            line(x1, y1, x2, y2);
            PixelSet expected;
            const int dx = l[2] - l[0], dy = l[3] - l[1];
            if (std::abs(dx) >= std::abs(dy)) {
                for (int i = 0; i <= std::abs(dx); ++i) {
                    const int x = l[0] + (dx < 0 ? -i : i);
                    // dx is 0 here only for the single point, where the division would give NaN.
                    const double y = dx == 0 ? l[1] : l[1] + static_cast<double>(dy) * (x - l[0]) / dx;
                    expected.insert({x, static_cast<int>(std::lround(y))});
                }
            } else {
                // Steep lines get one pixel per row: 0,0 to 2,5 has x at 0.4 per row, which rounds
                // to 0, 0, 1, 1, 2, 2.
                for (int i = 0; i <= std::abs(dy); ++i) {
                    const int y = l[1] + (dy < 0 ? -i : i);
                    const double x = l[0] + static_cast<double>(dx) * (y - l[1]) / dy;
                    expected.insert({static_cast<int>(std::lround(x)), y});
                }
            }
            EXPECT_EQ(drawn(), expected) << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
        }
    }
}

TEST_F(GraphicsOps, ThickLinesAreThreePixelsAcross) {
    set_color(8);
    set_line_style(solid_line, 0, 3);
    line(30, 35, 30, 85);  // the wall of the animation
    // The extra width goes one pixel to each side; the ends are not lengthened.
    EXPECT_EQ(drawn(), box(29, 35, 31, 85));
    wipe();
    line(30, 85, 309, 85);  // its floor
    EXPECT_EQ(drawn(), box(30, 84, 309, 86));
    set_line_style(solid_line, 0, 1);
    wipe();
    line(30, 85, 309, 85);
    EXPECT_EQ(drawn(), box(30, 85, 309, 85));
}

TEST_F(GraphicsOps, RectangleCoversExactlyTheBorderOfTheBar) {
    // Corners come in several orders, and some boxes shrink to a line, a single pixel or a 2 by 2
    // square that is all border.
    const int corners[][4] = {
        {10, 20, 110, 70}, {110, 70, 10, 20}, {110, 20, 10, 70}, {5, 5, 5, 40},
        {5, 5, 40, 5},     {9, 9, 9, 9},      {0, 0, 639, 479},  {200, 100, 201, 101},
    };
    for (const auto& c : corners) {
        SCOPED_TRACE(::testing::Message() << c[0] << "," << c[1] << "," << c[2] << "," << c[3]);
        wipe();
        set_fill_style(solid_fill, 3);
        bar(c[0], c[1], c[2], c[3]);
        const PixelSet filled = drawn();
        const int x1 = std::min(c[0], c[2]), x2 = std::max(c[0], c[2]);
        const int y1 = std::min(c[1], c[3]), y2 = std::max(c[1], c[3]);
        EXPECT_EQ(filled, box(x1, y1, x2, y2));
        wipe();
        set_color(12);
        rectangle(c[0], c[1], c[2], c[3]);
        PixelSet border;
        for (const Pixel& p : filled)
            if (p.first == x1 || p.first == x2 || p.second == y1 || p.second == y2) border.insert(p);
        EXPECT_EQ(drawn(), border);
    }
}

TEST_F(GraphicsOps, LineToDrawsFromTheCurrentPointAndMovesIt) {
    set_color(10);
    move_to(10, 10);
    EXPECT_EQ(get_x(), 10);
    EXPECT_EQ(get_y(), 10);
    EXPECT_TRUE(drawn().empty());  // moving draws nothing
    line_to(20, 10);
    line_to(20, 15);
    EXPECT_EQ(get_x(), 20);
    EXPECT_EQ(get_y(), 15);
    PixelSet expected = box(10, 10, 20, 10);
    for (const Pixel& p : box(20, 10, 20, 15)) expected.insert(p);
    EXPECT_EQ(drawn(), expected);
    // line, rectangle and bar leave the current point alone
    line(100, 100, 120, 130);
    rectangle(1, 1, 5, 5);
    bar(7, 7, 8, 8);
    EXPECT_EQ(get_x(), 20);
    EXPECT_EQ(get_y(), 15);
    // the current point is viewport-relative
    set_viewport(300, 200, 400, 300, true);
    // It was 20 before, so setting a viewport also puts the current point back at the origin.
    EXPECT_EQ(get_x(), 0);
    wipe();
    move_to(5, 5);
    line_to(5, 7);
    EXPECT_EQ(drawn(), box(305, 205, 305, 207));
}

TEST_F(GraphicsOps, StateAndModes) {
    EXPECT_TRUE(graphics.active);
    EXPECT_EQ(get_max_x(), 639);
    EXPECT_EQ(get_max_y(), 479);
    // 21 is past the 16 colours and wraps to 5.
    set_color(16 + 5);
    EXPECT_EQ(graphics.color, 5);
    close_graphics();
    EXPECT_FALSE(graphics.active);
    headless_reset({});
    // Set after the reset and before init_graphics, so that the opening itself fails.
    headless.graphics_fails = true;
    init_graphics();
    EXPECT_NE(graph_result(), 0);
    EXPECT_FALSE(graphics.active);
}

}  // namespace
