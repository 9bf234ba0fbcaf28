// The text console on the headless host: windows, cursor, clearing, line
// deletion, wrapping, text mode and the two codes of an extended key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "machine/console.h"
#include "script.h"
#include "support.h"

namespace {

class ConsoleOps : public ::testing::Test {
  protected:
    void SetUp() override { headless_reset({}); }

    // Fills the whole screen with one character in one attribute, so that
    // anything an operation leaves untouched stays visible.
    static void fill_screen(char ch, uint8_t attr) {
        for (auto& row : console.cells)
            for (auto& cell : row) cell = {static_cast<uint8_t>(ch), attr};
    }
    static std::string row_text(int row, int from, int to) {
        std::string s;
        for (int c = from; c <= to; ++c) s += static_cast<char>(ch_at(console.cells, c, row));
        return s;
    }
};

TEST_F(ConsoleOps, PositionsAreRelativeToTheWindow) {
    set_window(10, 5, 20, 7);
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 1);
    goto_xy(3, 2);
    EXPECT_EQ(console.cursor_col, 12);
    EXPECT_EQ(console.cursor_row, 6);
    EXPECT_EQ(where_x(), 3);
    write_text("ab");
    EXPECT_EQ(row_text(6, 12, 13), "ab");
    EXPECT_EQ(where_x(), 5);
    // a position outside the window leaves the cursor where it is
    goto_xy(12, 1);
    goto_xy(1, 4);
    goto_xy(0, 1);
    EXPECT_EQ(where_x(), 5);
    EXPECT_EQ(where_y(), 2);
    // the whole screen again
    set_window(1, 1, 80, 25);
    goto_xy(80, 25);
    EXPECT_EQ(where_x(), 80);
    EXPECT_EQ(where_y(), 25);
}

TEST_F(ConsoleOps, InvalidWindowsAreIgnored) {
    set_window(10, 5, 20, 7);
    const int bad[][4] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25},
                          {1, 1, 80, 26}, {21, 5, 20, 7}, {10, 8, 20, 7}};
    for (const auto& w : bad) {
        set_window(w[0], w[1], w[2], w[3]);
        EXPECT_EQ(console.win_left, 10) << w[0] << "," << w[1] << "," << w[2] << "," << w[3];
        EXPECT_EQ(console.win_top, 5);
        EXPECT_EQ(console.win_right, 20);
        EXPECT_EQ(console.win_bottom, 7);
    }
}

TEST_F(ConsoleOps, WritesWrapAndScrollInsideTheWindowOnly) {
    fill_screen('.', 0x07);
    set_window(10, 5, 13, 6);  // 4 columns, 2 rows
    text_background(1);
    text_color(14);
    write_text("ABCDEFGHIJ");
    // the ninth character no longer fits: the window scrolled up one row
    EXPECT_EQ(row_text(5, 9, 14), ".EFGH.");
    EXPECT_EQ(row_text(6, 9, 14), ".IJ  .");
    EXPECT_TRUE(
        attr_is(console.cells, 13, 6, colours(Yellow, Blue)));  // the row scrolled in is blank in the current colours
    EXPECT_EQ(row_text(4, 9, 14), "......");
    EXPECT_EQ(row_text(7, 9, 14), "......");
    EXPECT_EQ(where_x(), 3);
    EXPECT_EQ(where_y(), 2);
    // a line break on the window's last row scrolls too
    write_text("\nK");
    EXPECT_EQ(row_text(5, 10, 13), "IJ  ");
    EXPECT_EQ(row_text(6, 10, 13), "K   ");
    EXPECT_EQ(where_x(), 2);
}

TEST_F(ConsoleOps, LastCellOfTheScreenScrollsTheScreen) {
    goto_xy(80, 24);
    write_text("x");
    EXPECT_EQ(console.cursor_col, 1);
    EXPECT_EQ(console.cursor_row, 25);
    goto_xy(80, 25);
    write_char('y');
    EXPECT_EQ(console.cells[23][79].ch, 'y');  // moved up with the screen
    EXPECT_EQ(console.cells[22][79].ch, 'x');
    EXPECT_EQ(console.cursor_col, 1);
    EXPECT_EQ(console.cursor_row, 25);
}

TEST_F(ConsoleOps, ClearScreenInAOneRowWindowBlanksThatRowOnly) {
    fill_screen('#', 0x4E);
    set_window(5, 10, 30, 10);
    goto_xy(7, 1);
    text_background(2);
    text_color(15);
    clear_screen();
    EXPECT_EQ(row_text(10, 4, 31), "#" + std::string(26, ' ') + "#");
    for (int c = 5; c <= 30; ++c) EXPECT_TRUE(attr_is(console.cells, c, 10, colours(White, Green)));
    EXPECT_TRUE(attr_is(console.cells, 4, 10, colours(Yellow, Red)));
    EXPECT_EQ(row_text(9, 1, 80), std::string(80, '#'));
    EXPECT_EQ(row_text(11, 1, 80), std::string(80, '#'));
    EXPECT_EQ(console.cursor_col, 5);
    EXPECT_EQ(console.cursor_row, 10);
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 1);
}

TEST_F(ConsoleOps, ClearToEndOfLineStopsAtTheWindowEdge) {
    fill_screen('#', 0x07);
    set_window(11, 3, 40, 8);
    goto_xy(5, 2);
    text_background(4);
    clear_to_eol();
    EXPECT_EQ(row_text(4, 11, 41), "####" + std::string(26, ' ') + "#");
    EXPECT_TRUE(attr_is(console.cells, 15, 4, colours(LightGrey, Red)));
    EXPECT_TRUE(attr_is(console.cells, 41, 4, colours(LightGrey, Black)));
    EXPECT_EQ(where_x(), 5);  // the cursor does not move
    EXPECT_EQ(where_y(), 2);
    // at the window's last column only that cell
    goto_xy(30, 3);
    clear_to_eol();
    EXPECT_EQ(row_text(5, 39, 41), "# #");
}

TEST_F(ConsoleOps, DeleteLineMovesLowerRowsUpInsideTheWindow) {
    for (int r = 1; r <= 25; ++r) {
        goto_xy(1, r);
        text_background(r % 8);
        write_text(std::string(r == 25 ? 79 : 80, static_cast<char>('A' + r - 1)));
    }
    // row 25 of the whole screen: it becomes blank in the current background,
    // nothing else moves
    text_background(0);
    text_color(7);
    goto_xy(1, 25);
    delete_line();
    EXPECT_EQ(row_text(25, 1, 80), std::string(80, ' '));
    for (int c = 1; c <= 80; ++c) EXPECT_TRUE(attr_is(console.cells, c, 25, colours(LightGrey, Black)));
    EXPECT_EQ(row_text(24, 1, 80), std::string(80, 'X'));
    EXPECT_EQ(where_y(), 25);
    // a row inside a window: only the window's part of the rows below moves
    set_window(3, 2, 6, 5);
    goto_xy(2, 2);
    text_background(1);
    delete_line();
    EXPECT_EQ(row_text(2, 1, 8), "BBBBBBBB");
    EXPECT_EQ(row_text(3, 1, 8), "CCDDDDCC");
    EXPECT_EQ(row_text(4, 1, 8), "DDEEEEDD");
    EXPECT_EQ(row_text(5, 1, 8), "EE    EE");
    EXPECT_TRUE(attr_is(console.cells, 3, 5, colours(LightGrey, Blue)));
    EXPECT_EQ(row_text(6, 1, 8), "FFFFFFFF");
}

TEST_F(ConsoleOps, TextModeRestoresTheWholeScreenAndTheStartColours) {
    const uint8_t start = console.attr;
    set_window(5, 5, 20, 10);
    text_background(4);
    text_color(14);
    write_text("texto");
    text_mode(console_start_mode);
    EXPECT_EQ(console_mode(), console_start_mode);
    EXPECT_EQ(console.win_left, 1);
    EXPECT_EQ(console.win_top, 1);
    EXPECT_EQ(console.win_right, 80);
    EXPECT_EQ(console.win_bottom, 25);
    EXPECT_EQ(console.attr, start);
    clear_screen();
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            ASSERT_EQ(console.cells[r - 1][c - 1].ch, ' ') << c << "," << r;
            ASSERT_TRUE(attr_is(console.cells, c, r, console_start_attr));
        }
    write_text("\n\n");
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 3);
}

TEST_F(ConsoleOps, ColoursKeepTheirRanges) {
    text_background(7);
    text_color(15);
    EXPECT_EQ(console.attr, 0x7F);
    text_background(12);  // backgrounds are 0-7
    EXPECT_EQ(console.attr, 0x4F);
    text_color(16 + 2);
    EXPECT_EQ(console.attr, 0x42);
}

TEST_F(ConsoleOps, TextIsStoredAsCodePage860) {
    write_text("ção←→↑↓ÃÊ│░");
    const std::vector<uint8_t> expected = {0x87, 0x84, 'o', 27, 26, 24, 25, 0x8E, 0x89, 0xB3, 0xB0};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(console.cells[0][i].ch, expected[i]) << i;
    EXPECT_EQ(where_x(), static_cast<int>(expected.size()) + 1);
    EXPECT_EQ(console.unmapped_chars, 0);
    write_text("€ñ");  // the euro sign has no code page 860 code
    EXPECT_EQ(console.unmapped_chars, 1);
    EXPECT_EQ(console.cells[0][expected.size()].ch, '?');
    EXPECT_EQ(console.cells[0][expected.size() + 1].ch, 0xA4);
    // write_char takes the byte as it is
    write_char(0x85);
    EXPECT_EQ(console.cells[0][expected.size() + 2].ch, 0x85);
}

TEST(ConsoleKeys, ExtendedKeysArriveAsTwoReads) {
    headless_reset(script_of("Up Down Left Right F1 S-Tab Enter 'a'"));
    const int expected[][2] = {{0, 72}, {0, 80}, {0, 75}, {0, 77}, {0, 59}, {0, 15}};
    for (const auto& k : expected) {
        EXPECT_TRUE(key_pressed());
        EXPECT_TRUE(key_pressed());  // asking consumes nothing
        EXPECT_EQ(read_key(), k[0]);
        EXPECT_TRUE(key_pressed());  // the scan code waits
        EXPECT_EQ(read_key(), k[1]);
    }
    EXPECT_EQ(read_key(), 13);
    EXPECT_EQ(read_key(), 'a');
}

TEST(ConsoleKeys, DelaysAdvanceTheClockAndTonesAreLogged) {
    headless_reset({});
    sound(440);
    delay_ms(120);
    no_sound();
    delay_ms(0);
    delay_ms(-5);  // nothing to wait
    sound(880);
    delay_ms(30);
    no_sound();
    EXPECT_EQ(headless.now_ms, 150u);
    ASSERT_EQ(headless.tones.size(), 2u);
    EXPECT_EQ(headless.tones[0].start_ms, 0u);
    EXPECT_EQ(headless.tones[0].hz, 440);
    EXPECT_EQ(headless.tones[0].duration_ms, 120u);
    EXPECT_EQ(headless.tones[1].start_ms, 120u);
    EXPECT_EQ(headless.tones[1].duration_ms, 30u);
}

}  // namespace
