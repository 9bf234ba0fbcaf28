// The rules every host keeps alike: where the cursor shows and when it
// blinks, which rows and areas changed, and how late and held-up pauses are
// caught up on.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/changed_areas.h"
#include "hosts/changed_rows.h"
#include "hosts/cursor_blink.h"
#include "hosts/headless/headless.h"
#include "hosts/pause_pacing.h"
#include "machine/console.h"
#include "machine/graphics.h"

namespace {

class CursorRule : public ::testing::Test {
  protected:
    void SetUp() override { headless_reset({}); }
    void TearDown() override { headless_reset({}); }
};

}  // namespace

TEST_F(CursorRule, ShowsOnlyOnATextCellOfTwoColours) {
    struct Case {
        int col, row;
        uint8_t attr;
        bool graphics;
        bool shows;
    };
    const Case cases[] = {
        {5, 5, 0x1F, false, true},    // white on blue
        {5, 5, 0x77, false, false},   // light grey on light grey: the parked cursor
        {5, 5, 0xF7, false, false},   // the blink bit is not a colour of its own
        {5, 5, 0x78, false, true},    // dark grey on light grey
        {5, 5, 0x1F, true, false},    // the graphics screen has no cursor
        {81, 5, 0x1F, false, false},  // off the screen
        {5, 26, 0x1F, false, false}, {0, 5, 0x1F, false, false},
    };
    for (const Case& c : cases) {
        console_reset();
        if (c.col >= 1 && c.col <= console_cols && c.row >= 1 && c.row <= console_rows)
            console.cells[c.row - 1][c.col - 1].attr = c.attr;
        console.cursor_col = c.col;
        console.cursor_row = c.row;
        graphics.active = c.graphics;
        EXPECT_EQ(cursor_shows(), c.shows) << c.col << "," << c.row << " attr " << int(c.attr);
    }
}

TEST(CursorBlink, HalvesOfTheSameLength) {
    const uint64_t half = cursor_blink_half_period_ms;
    EXPECT_TRUE(cursor_blink_on(0));
    EXPECT_TRUE(cursor_blink_on(half - 1));
    EXPECT_FALSE(cursor_blink_on(half));
    EXPECT_FALSE(cursor_blink_on(2 * half - 1));
    EXPECT_TRUE(cursor_blink_on(2 * half));
    // the next turn is strictly later, even exactly at a turn
    EXPECT_EQ(next_cursor_blink_us(0), half * 1000);
    EXPECT_EQ(next_cursor_blink_us(half * 1000 - 1), half * 1000);
    EXPECT_EQ(next_cursor_blink_us(half * 1000), 2 * half * 1000);
}

TEST(ChangedRows, NarrowsToTheFirstAndLastChangedRow) {
    constexpr int rows = 6, width = 4;
    struct Case {
        const char* changed;  // one letter a row: x changed
        int first, last;      // first > last: none
    };
    const Case cases[] = {
        {"......", 1, 0}, {"x.....", 0, 0}, {".....x", 5, 5}, {".x..x.", 1, 4}, {"xxxxxx", 0, 5}, {"..x...", 2, 2},
    };
    for (const Case& c : cases) {
        uint8_t now[rows][width] = {}, before[rows][width] = {};
        for (int r = 0; r < rows; ++r)
            if (c.changed[r] == 'x') now[r][width - 1] = 1;  // the last byte only: the whole row is compared
        int first = 0, last = rows - 1;
        changed_rows(&now[0][0], &before[0][0], width, first, last);
        if (c.first > c.last) {
            EXPECT_GT(first, last) << c.changed;
        } else {
            EXPECT_EQ(first, c.first) << c.changed;
            EXPECT_EQ(last, c.last) << c.changed;
        }
        const uint8_t zeros[rows][width] = {};
        EXPECT_EQ(std::memcmp(before, zeros, sizeof before), 0) << "before is the caller's to copy";
    }
}

TEST(PausePacing, ALatePauseShortensTheNextOneSoonAfter) {
    PausePacing p;
    EXPECT_EQ(pause_due_us(p, 1000, 1000), 2000);  // nothing owed at first
    pause_ended(p, 2000, 2300);                    // 300 us late
    EXPECT_EQ(pause_due_us(p, 2300, 1000), 3000);  // the next one makes up for it
    EXPECT_EQ(pause_due_us(p, 2300 + pause_catch_up_within_us, 1000),
              2300 + pause_catch_up_within_us + 700);  // still soon
    EXPECT_EQ(pause_due_us(p, 2301 + pause_catch_up_within_us, 1000),
              2301 + pause_catch_up_within_us + 1000);     // a new start
    pause_ended(p, 10000, 10000 + 3 * pause_max_late_us);  // far too late: only the most is made up
    EXPECT_EQ(p.late_us, pause_max_late_us);
    EXPECT_EQ(pause_due_us(p, 10000 + 3 * pause_max_late_us, 1000), 10000 + 2 * pause_max_late_us + 1000);
    // owing more than the pause and the clock: due at once, never before 0
    pause_ended(p, 0, pause_max_late_us);
    EXPECT_EQ(pause_due_us(p, pause_max_late_us, 1000), pause_max_late_us + 1000 - pause_max_late_us);
    EXPECT_EQ(pause_due_us(PausePacing{.late_us = 5000, .late_at_us = 0}, 100, 1000), 0);
}

namespace {

uint8_t area_now[graphics_height][graphics_width], area_was[graphics_height][graphics_width];

struct AreaCase {
    const char* name;
    std::vector<std::pair<int, int>> pixels;  // x, y changed
    ChangeJoins joins;
    std::string areas;  // "rows first-last chunks c0-c1; ..."
};

}  // namespace

TEST(ChangedAreas, BandsOfNearbyRowsCutIntoRunsOfNearbyChunks) {
    const ChangeJoins near{.rows = 4, .chunks = 2, .max_areas = 64, .band_room = most_runs_per_band(2)};
    const ChangeJoins nearer{.rows = 4, .chunks = 1, .max_areas = 64, .band_room = most_runs_per_band(1)};
    const ChangeJoins two_areas{.rows = 4, .chunks = 0, .max_areas = 2, .band_room = 2};
    const AreaCase cases[] = {
        {"nothing", {}, near, ""},
        {"one pixel", {{100, 50}}, near, "50-50 3-3;"},
        {"last pixel", {{639, 479}}, near, "479-479 19-19;"},
        {"rows three apart join", {{0, 10}, {0, 14}}, near, "10-14 0-0;"},
        {"rows four apart do not", {{0, 10}, {0, 15}}, near, "10-10 0-0;15-15 0-0;"},
        {"chunks two apart join", {{0, 0}, {96, 0}}, near, "0-0 0-3;"},
        {"unless the host joins fewer", {{0, 0}, {96, 0}}, nearer, "0-0 0-0;0-0 3-3;"},
        {"a band's chunks from all its rows", {{0, 0}, {320, 2}}, near, "0-2 0-0;0-2 10-10;"},
        {"no room: the rest whole",
         {{0, 0}, {320, 0}, {0, 100}, {0, 200}},
         two_areas,
         "0-0 0-0;0-0 10-10;100-200 0-19;"},
    };
    for (const AreaCase& c : cases) {
        std::memset(area_now, 0, sizeof area_now);
        std::memset(area_was, 0, sizeof area_was);
        for (const auto& [x, y] : c.pixels) area_now[y][x] = 1;
        std::string got;
        const int n = for_each_changed_area(area_now, area_was, c.joins, [&](int first, int last, int c0, int c1) {
            got += std::to_string(first) + "-" + std::to_string(last) + " " + std::to_string(c0) + "-" +
                   std::to_string(c1) + ";";
            for (int y = first; y <= last; ++y)
                std::memcpy(area_was[y] + c0 * change_chunk_px, area_now[y] + c0 * change_chunk_px,
                            static_cast<size_t>((c1 - c0 + 1) * change_chunk_px));
        });
        EXPECT_EQ(got, c.areas) << c.name;
        EXPECT_EQ(n, static_cast<int>(std::count(got.begin(), got.end(), ';'))) << c.name;
        EXPECT_EQ(std::memcmp(area_now, area_was, sizeof area_now), 0) << c.name << ": every change taken";
    }
}

TEST(PausePacing, HeldUpWorkBeyondTheUsualIsMadeUp) {
    PausePacing p;
    EXPECT_EQ(pause_held_up_us(p, 1000), 0);  // no pause yet
    pause_ended(p, 1000, 1000);
    // the usual work is learnt a microsecond at a time
    EXPECT_EQ(pause_held_up_us(p, 1000 + 50), 0);
    EXPECT_EQ(p.usual_work_us, 50);
    pause_ended(p, 2000, 2000);
    EXPECT_EQ(pause_held_up_us(p, 2000 + 40), 0);
    EXPECT_EQ(p.usual_work_us, 49);
    // well beyond twice the usual work and the margin: held up
    pause_ended(p, 3000, 3000);
    const int64_t held = pause_held_up_us(p, 3000 + 2000);
    EXPECT_EQ(p.usual_work_us, 50);
    EXPECT_EQ(held, 2000 - 50);
    EXPECT_EQ(pause_due_us(p, 5000, 1000, held), 5000 + 1000 - held);
    // together with a late end, at most the most a pause makes up
    pause_ended(p, 100000, 100000 + 40000);
    EXPECT_EQ(pause_due_us(p, 140000, 1000, 30000), 140000 + 1000 - pause_max_late_us);
    // a wait for a key is no work of the program's
    pause_key_waited(p);
    EXPECT_EQ(pause_held_up_us(p, 142000), 0);
    // nor is a stretch as long as a new start
    pause_ended(p, 200000, 200000);
    EXPECT_EQ(pause_held_up_us(p, 200000 + pause_catch_up_within_us), 0);
}
