// The rules every host keeps alike: where the cursor shows and when it
// blinks, which rows changed, and how late pauses are caught up on.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/changed_rows.h"
#include "platform/console.h"
#include "platform/cursor_blink.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/pause_pacing.h"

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
