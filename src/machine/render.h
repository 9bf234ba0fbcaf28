// Turns the console's cells and the graphics surface's colour indexes into
// pixels; shared by every host.
#pragma once
#include <cstdint>

constexpr int text_pixel_width = 640;   // 80 cells of 8 pixels
constexpr int text_pixel_height = 400;  // 25 cells of 16 pixels

// 0xFFRRGGBB of the 16 colours.
extern const uint32_t palette_argb[16];

// The text screen at 640x400; with cursor_visible, the cursor as an
// underline in the foreground colour of its cell.
void render_text_screen(uint32_t* out, bool cursor_visible);

// The graphics screen at 640x480.
void render_graphics_screen(uint32_t* out);

// The text screen at 640x400 as colour indexes (0-15), one byte a pixel,
// without the cursor: what a saved picture of it holds.
void render_text_indexes(uint8_t* out);

constexpr int frame_width = 640;  // what a host shows: the 4:3 logical screen
constexpr int frame_height = 480;

// Text screen row (0-399) shown on logical row y (0-479) when the text
// screen is stretched to 4:3: the row under the centre of y.
constexpr int text_row_of_frame_row(int y) { return (2 * y + 1) * text_pixel_height / (2 * frame_height); }

// The screen in force at 640x480: the graphics screen, or the text screen
// stretched to 4:3 (with the cursor when cursor_visible).
void render_frame(uint32_t* out, bool cursor_visible);
// Only the logical rows of the text screen's rows first_row..last_row (0-24).
void render_frame_text_rows(uint32_t* out, bool cursor_visible, int first_row, int last_row);

// Where the logical screen lands in a window: scaled to fit with its 4:3
// kept, centred, nearest neighbour.
constexpr int max_window_side = 8192;
struct FrameLayout {
    int x0, y0, w, h;                  // the scaled screen inside the window
    int16_t src_col[max_window_side];  // logical column under each scaled column
    int16_t src_row[max_window_side];  // logical row under each scaled row
};
void layout_frame(FrameLayout& layout, int window_w, int window_h);

// Scales the logical rows first..last of frame (640x480) into a window's
// 32-bit pixels (pitch in bytes); returns the window rows written as
// *row0 and *rows.
void scale_frame_rows(const FrameLayout& layout, const uint32_t* frame, int first, int last, uint32_t* window,
                      int pitch, int* row0, int* rows);

// The same from the graphics screen's colour indexes, with no 640x480
// frame in between.
void scale_graphics_rows(const FrameLayout& layout, int first, int last, uint32_t* window, int pitch, int* row0,
                         int* rows);

// The window area a scaling wrote.
struct WindowArea {
    int x, y, w, h;
};

// The graphics screen's logical rows first..last and columns
// col_first..col_last into a window's 32-bit pixels: what a present of
// scattered changes hands over.
void scale_graphics_area(const FrameLayout& layout, int first, int last, int col_first, int col_last, uint32_t* window,
                         int pitch, WindowArea* area);
