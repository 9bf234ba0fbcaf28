// Turning cells and colour indexes into the pixels a host shows: glyph bits,
// the underline cursor, the 4:3 stretch of the text screen and the scaling
// of the logical screen into a window.
#include <gtest/gtest.h>

#include <vector>

#include "hosts/headless/headless.h"
#include "machine/console.h"
#include "machine/fonts.h"
#include "machine/graphics.h"
#include "machine/render.h"

namespace {

// The text screen at its own size, before any stretch: one value per pixel, row after row, each
// text_pixel_width long.
std::vector<uint32_t> text_pixels(bool cursor) {
    std::vector<uint32_t> px(static_cast<size_t>(text_pixel_width) * text_pixel_height);
    render_text_screen(px.data(), cursor);
    return px;
}

// Each cell covers 8 by 16 pixels, so row 2, column 5 starts at pixel row 32, column 40.
TEST(RenderText, GlyphBitsInForegroundOnBackground) {
    headless_reset({});
    // The low four bits of the attribute are the foreground, 14, and the high ones the background,
    // 1.
    console.cells[2][5] = {'A', 0x1E};  // yellow on blue
    const std::vector<uint32_t> px = text_pixels(false);
    const uint8_t* glyph = text_glyph('A');
    int lit = 0;
    for (int gy = 0; gy < 16; ++gy)
        for (int gx = 0; gx < 8; ++gx) {
            // The top bit of a glyph byte is its leftmost pixel.
            const bool on = glyph[gy] & (0x80 >> gx);
            lit += on;
            ASSERT_EQ(px[(2 * 16 + gy) * text_pixel_width + 5 * 8 + gx], on ? palette_argb[14] : palette_argb[1])
                << gx << "," << gy;
        }
    EXPECT_GT(lit, 10);                                                       // a real glyph, not a blank stand-in
    EXPECT_EQ(px[(2 * 16 + 8) * text_pixel_width + 6 * 8], palette_argb[0]);  // the next cell keeps its own colours
}

TEST(RenderText, CursorIsAnUnderlineInItsCellsForeground) {
    // The colour is the low half of the attribute. With 0x77 it equals the background, so the
    // underline is drawn but cannot be seen.
    const struct {
        uint8_t attr;
        int colour;  // of the underline
    } cases[] = {{0x70, 0}, {0x77, 7}, {0x1F, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attr));
        headless_reset({});
        // The cursor counts from 1 and the cells from 0: column 1, row 24 is cells[23][0]. A blank
        // there leaves the underline as the only foreground in the cell.
        console.cells[23][0] = {' ', c.attr};
        console.cursor_col = 1;
        console.cursor_row = 24;
        const std::vector<uint32_t> off = text_pixels(false), on = text_pixels(true);
        for (int y = 0; y < text_pixel_height; ++y)
            for (int x = 0; x < text_pixel_width; ++x) {
                const size_t i = static_cast<size_t>(y) * text_pixel_width + x;
                const bool underline = x < 8 && (y == 23 * 16 + 13 || y == 23 * 16 + 14);
                ASSERT_EQ(on[i], underline ? palette_argb[c.colour] : off[i]) << x << "," << y;
            }
    }
}

// A saved picture holds colour indexes: every pixel's index is the colour
// the window shows there, for every character in every attribute (the
// blink bit left out, as the window leaves it).
TEST(RenderText, IndexesAreThePixelsColours) {
    headless_reset({});
    for (int row = 0; row < console_rows; ++row)
        for (int col = 0; col < console_cols; ++col)
            console.cells[row][col] = {static_cast<uint8_t>(row * console_cols + col),
                                       static_cast<uint8_t>((row * console_cols + col) * 7)};
    const std::vector<uint32_t> px = text_pixels(false);
    std::vector<uint8_t> indexes(px.size());
    render_text_indexes(indexes.data());
    for (size_t i = 0; i < px.size(); ++i) {
        ASSERT_LT(indexes[i], 16) << i;
        ASSERT_EQ(palette_argb[indexes[i]], px[i]) << "x " << i % text_pixel_width << ", y " << i / text_pixel_width;
    }
}

TEST(RenderFrame, TextScreenStretchesToFourByThreeWithoutLosingALine) {
    headless_reset({});
    // Glyphs change along both directions and the background changes with each row, so a line
    // taken from the wrong place shows up.
    for (int r = 0; r < console_rows; ++r)
        for (int col = 0; col < console_cols; ++col)
            console.cells[r][col] = {static_cast<uint8_t>(0xB0 + (r + col) % 3), static_cast<uint8_t>(r % 8 << 4 | 15)};
    const std::vector<uint32_t> text = text_pixels(false);
    std::vector<uint32_t> frame(static_cast<size_t>(frame_width) * frame_height);
    render_frame(frame.data(), false);
    // Counts how often each text line is used in the frame.
    std::vector<int> shown(text_pixel_height, 0);
    for (int y = 0; y < frame_height; ++y) {
        const int ty = text_row_of_frame_row(y);
        ASSERT_GE(ty, 0);
        ASSERT_LT(ty, text_pixel_height);
        ++shown[ty];
        for (int x = 0; x < frame_width; ++x)
            ASSERT_EQ(frame[static_cast<size_t>(y) * frame_width + x],
                      text[static_cast<size_t>(ty) * text_pixel_width + x])
                << x << "," << y;
    }
    // The 400 text lines fill 480 frame rows, so 80 of them appear twice and 320 once; a count of
    // 0 would be a lost line.
    for (int ty = 0; ty < text_pixel_height; ++ty) EXPECT_TRUE(shown[ty] == 1 || shown[ty] == 2) << ty;
}

// A blink or a typed digit renders only its rows: those rows come out as a
// whole render gives them, the cursor's underline included, and every
// other logical row is left as it was.
TEST(RenderFrame, SomeTextRowsRenderAsTheWholeScreenDoesAndTouchNothingElse) {
    headless_reset({});
    for (int r = 0; r < console_rows; ++r)
        for (int col = 0; col < console_cols; ++col)
            console.cells[r][col] = {static_cast<uint8_t>('A' + (r + col) % 26), static_cast<uint8_t>(r % 8 << 4 | 14)};
    console.cursor_row = 13;  // text row 12
    console.cursor_col = 7;
    std::vector<uint32_t> whole(static_cast<size_t>(frame_width) * frame_height);
    render_frame(whole.data(), true);
    // The first row, the cursor's row alone, the cursor's row with its neighbours, the last row,
    // and the whole screen. Both ends are included.
    const struct { int first, last; } cases[] = {{0, 0}, {12, 12}, {11, 13}, {24, 24}, {0, 24}};
    for (const auto& c : cases) {
        // The fill value marks pixels that were not drawn, so a write outside the rows asked for
        // is seen.
        std::vector<uint32_t> some(whole.size(), 0x12345678u);
        render_frame_text_rows(some.data(), true, c.first, c.last);
        for (int y = 0; y < frame_height; ++y) {
            // A frame row is traced back to its text line and then to its row of cells. A line
            // shown twice thus belongs to one row both times.
            const int row = text_row_of_frame_row(y) / 16;
            const bool asked = row >= c.first && row <= c.last;
            for (int x = 0; x < frame_width; ++x) {
                const size_t i = static_cast<size_t>(y) * frame_width + x;
                ASSERT_EQ(some[i], asked ? whole[i] : 0x12345678u)
                    << c.first << ".." << c.last << " at " << x << "," << y;
            }
        }
    }
}

TEST(RenderFrame, GraphicsScreenIsOnePixelPerPixel) {
    headless_reset({});
    init_graphics();
    // The colour differs between neighbours both across and down, so a picture shifted by one
    // pixel fails.
    for (int y = 0; y < graphics_height; ++y)
        for (int x = 0; x < graphics_width; ++x) graphics.pixels[y][x] = static_cast<uint8_t>((x + 3 * y) % 16);
    std::vector<uint32_t> frame(static_cast<size_t>(frame_width) * frame_height);
    // The cursor is asked for on purpose: the comparison below leaves no room for one.
    render_frame(frame.data(), true);  // no cursor on the graphics screen
    for (int y = 0; y < graphics_height; ++y)
        for (int x = 0; x < graphics_width; ++x)
            ASSERT_EQ(frame[static_cast<size_t>(y) * frame_width + x], palette_argb[(x + 3 * y) % 16]);
}

TEST(RenderWindow, LayoutKeepsFourByThreeCentred) {
    // The tighter side decides. 1000x600 is bound by its height: 600*4/3 is 800 wide, with 100
    // left at each side. 700x900 is bound by its width: 525 high, and half of the remaining 375
    // rounds down to 187.
    const struct {
        int win_w, win_h, x0, y0, w, h;
    } cases[] = {
        {1280, 960, 0, 0, 1280, 960}, {640, 480, 0, 0, 640, 480},       {1000, 600, 100, 0, 800, 600},
        {700, 900, 0, 187, 700, 525}, {1920, 1080, 240, 0, 1440, 1080}, {321, 240, 0, 0, 320, 240},
    };
    // One layout serves all the sizes in turn, so nothing from an earlier size may survive in the
    // parts checked.
    static FrameLayout layout;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.win_w << "x" << c.win_h);
        layout_frame(layout, c.win_w, c.win_h);
        EXPECT_EQ(layout.x0, c.x0);
        EXPECT_EQ(layout.y0, c.y0);
        EXPECT_EQ(layout.w, c.w);
        EXPECT_EQ(layout.h, c.h);
        // nearest neighbour: each window column shows the logical column under
        // its centre, and a larger window shows every logical column
        for (int i = 0; i < layout.w; ++i) {
            // In whole numbers, (i + 1/2) * frame_width / w. At 1280 wide, columns 0 and 1 both
            // show logical column 0, and column 2 shows 1.
            ASSERT_EQ(layout.src_col[i], (2 * i + 1) * frame_width / (2 * layout.w));
            if (i > 0) {
                // A step of more than 1 skips a logical column, allowed only when the window
                // picture is narrower. At 320 wide the columns shown are 1, 3, 5 and so on, a step
                // of 2.
                ASSERT_LE(layout.src_col[i] - layout.src_col[i - 1], layout.w >= frame_width ? 1 : 2);
            }
        }
        // The far edges are reached: at 320 wide the last column gives 639*640/640, which is 639.
        EXPECT_EQ(layout.src_col[layout.w - 1], frame_width - 1);
        EXPECT_EQ(layout.src_row[layout.h - 1], frame_height - 1);
    }
}

TEST(RenderWindow, ScalingTouchesOnlyTheRowsAsked) {
    static FrameLayout layout;
    const int w = 1000, h = 600;
    layout_frame(layout, w, h);  // 800x600 at x 100
    std::vector<uint32_t> frame(static_cast<size_t>(frame_width) * frame_height);
    // Each pixel holds its own position: x is below 1024, so it fits under y's shift by 10.
    for (int y = 0; y < frame_height; ++y)
        for (int x = 0; x < frame_width; ++x)
            frame[static_cast<size_t>(y) * frame_width + x] = 0xFF000000u | (y << 10 | x);
    // No frame pixel can be 1, since they all have the top byte set, so a 1 left in the window
    // means it was not written.
    std::vector<uint32_t> window(static_cast<size_t>(w) * h, 1);
    int row0 = -1, rows = -1;
    // The window's row length is given in bytes, four per pixel. The two results start at -1 to
    // show that the call sets them.
    scale_frame_rows(layout, frame.data(), 100, 119, window.data(), w * 4, &row0, &rows);
    EXPECT_EQ(row0, 125);  // logical rows 100-119 land on window rows 125-149 at 1.25x
    EXPECT_EQ(rows, 25);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const uint32_t got = window[static_cast<size_t>(j) * w + i];
            // The picture covers columns 100 to 899; the bars beside it must stay untouched even
            // on the rows that are drawn.
            const bool inside = j >= row0 && j < row0 + rows && i >= 100 && i < 900;
            if (!inside) {
                ASSERT_EQ(got, 1u) << i << "," << j;
                continue;
            }
            // The source tables count from the picture's corner, not the window's, hence the 100
            // taken off; the picture starts at window row 0, so j needs no such step.
            const int lx = layout.src_col[i - 100], ly = layout.src_row[j];
            ASSERT_EQ(got, frame[static_cast<size_t>(ly) * frame_width + lx]) << i << "," << j;
        }
}

}  // namespace

namespace {

// The desktop host scales the graphics screen from its colour indexes; that
// must show what scaling its rendered frame shows, at every window size.
TEST(RenderWindow, GraphicsFromIndexesEqualsGraphicsFromFrame) {
    // Both ways must agree on the rows they report as well as on the pixels.
    headless_reset({});
    init_graphics();
    for (int y = 0; y < graphics_height; ++y)
        for (int x = 0; x < graphics_width; ++x) graphics.pixels[y][x] = static_cast<uint8_t>((x / 3 + y * 7) % 16);
    std::vector<uint32_t> frame(static_cast<size_t>(frame_width) * frame_height);
    render_frame(frame.data(), false);
    static FrameLayout layout;
    // Enlarged, one to one, with bars at the sides, and shrunk with bars above and below.
    const int sizes[][2] = {{1280, 960}, {640, 480}, {1000, 600}, {333, 777}};
    for (const auto& sz : sizes) {
        SCOPED_TRACE(::testing::Message() << sz[0] << "x" << sz[1]);
        layout_frame(layout, sz[0], sz[1]);
        // Both windows start out equal, so the comparison at the end covers the margins too: a
        // stray write by only one of the two shows.
        std::vector<uint32_t> a(static_cast<size_t>(sz[0]) * sz[1], 0), b = a;
        int r0a, na, r0b, nb;
        scale_frame_rows(layout, frame.data(), 0, frame_height - 1, a.data(), sz[0] * 4, &r0a, &na);
        scale_graphics_rows(layout, 0, frame_height - 1, b.data(), sz[0] * 4, &r0b, &nb);
        EXPECT_EQ(r0a, r0b);
        EXPECT_EQ(na, nb);
        // All logical rows were asked for, so the whole height of the picture must be drawn.
        EXPECT_EQ(na, layout.h);
        EXPECT_TRUE(a == b);
    }
}

}  // namespace
