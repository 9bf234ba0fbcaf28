// The browser host: keys, clock, tones and presentation through the page's
// own JavaScript layer (web/host.js). The program runs as one long call of
// main; ASYNCIFY lets the waits below hand control back to the browser, and
// the page's frame loop copies the screen whenever the browser draws.
#include <emscripten.h>

#include <cstdint>
#include <cstring>

#include "platform/console.h"
#include "platform/cp860.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/host_web.h"
#include "platform/render.h"

// The waits. Each returns to the browser and resumes the program later.
EM_JS(void, web_wait_key, (), {
    Asyncify.handleSleep(function(wake) { Module.quirto.wait_key(wake); });
});
// After ms milliseconds of timer (0: as soon as pending events are handled,
// without the timer's minimum step).
EM_JS(void, web_sleep, (double ms), {
    Asyncify.handleSleep(function(wake) { Module.quirto.sleep(ms, wake); });
});
// Never resumes: the end of the program.
EM_JS(void, web_halt, (), {
    Asyncify.handleSleep(function(wake) {});
});
EM_JS(void, web_sound, (int hz), { Module.quirto.sound(hz); });
EM_JS(void, web_no_sound, (), { Module.quirto.no_sound(); });
EM_JS(void, web_ended, (int status), { Module.quirto.ended(status); });
EM_JS(int, web_can_draw, (), { return Module.quirto.can_draw() ? 1 : 0; });

namespace {

// Keys typed and not yet read, as DOS codes.
constexpr int key_capacity = 256;
uint8_t keys[key_capacity];
int key_head, key_count;

bool waiting_for_key;
bool ended;
double start_ms;
double last_yield_ms;
uint64_t instants;

// Longest stretch the program may compute without letting the browser
// handle keys and frames; a step at full speed only polls the keyboard.
constexpr double yield_interval_ms = 4.0;
// Browser timers fire late by a few ms: a delay sleeps on the timer up to
// this margin before its end, then finishes on the clock.
constexpr double timer_margin_ms = 5.0;

// The frame the page shows, as RGBA bytes, and what it was made from, so an
// unchanged screen costs a comparison and no copy.
uint32_t frame[frame_width * frame_height];
ConsoleCell shown_cells[console_rows][console_cols];
uint8_t shown_pixels[graphics_height][graphics_width];
int shown_cursor_col, shown_cursor_row;
int shown_kind = -1;  // 0 text without cursor, 1 text with cursor, 2 graphics

double now() { return emscripten_get_now(); }

void yield_now() {
    web_sleep(0);
    last_yield_ms = now();
}

// Whether the cursor's underline shows on its cell: not where the cell's
// colours are the same (the row the program parks it on between screens).
bool cursor_shows() {
    const int col = console.cursor_col - 1, row = console.cursor_row - 1;
    if (col < 0 || col >= console_cols || row < 0 || row >= console_rows) return false;
    const uint8_t attr = console.cells[row][col].attr;
    return (attr & 0x0F) != ((attr >> 4) & 0x07);
}

bool screen_unchanged(int kind) {
    // a blink of a cursor that does not show changes no pixel
    if (kind != shown_kind && kind + shown_kind == 1 && !cursor_shows()) kind = shown_kind;
    if (kind != shown_kind) return false;
    if (kind == 2) return std::memcmp(shown_pixels, graphics.pixels, sizeof shown_pixels) == 0;
    return std::memcmp(shown_cells, console.cells, sizeof shown_cells) == 0 &&
           (kind == 0 || (shown_cursor_col == console.cursor_col && shown_cursor_row == console.cursor_row));
}

// palette_argb is 0xAARRGGBB; the canvas wants the bytes R, G, B, A.
void to_rgba(int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t p = frame[i];
        frame[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
}

}  // namespace

extern "C" {

// Called by the page for every key: one DOS code at a time (an extended
// key is 0, then its scan code). A full buffer drops the key, as a PC does.
EMSCRIPTEN_KEEPALIVE void web_push_key(int code) {
    if (ended || key_count == key_capacity) return;
    keys[(key_head + key_count) % key_capacity] = static_cast<uint8_t>(code);
    ++key_count;
}

// Called by the page whenever a Unicode character is typed; false when code
// page 860 has no code for it (the page then leaves the key to the browser).
EMSCRIPTEN_KEEPALIVE int web_push_char(int code_point) {
    const int b = unicode_to_cp860(static_cast<char32_t>(code_point));
    if (b <= 0) return 0;
    web_push_key(b);
    return 1;
}

// Renders the current screen into the 640x480 frame (the text screen
// stretched to 4:3 as the desktop window shows it) when it changed since
// the last call. Returns the frame's height then, or 0 when nothing changed.
EMSCRIPTEN_KEEPALIVE int web_render(int cursor_on) {
    const int kind = graphics.active ? 2 : (cursor_on ? 1 : 0);
    if (screen_unchanged(kind)) return 0;
    shown_kind = kind;
    if (kind == 2) {
        std::memcpy(shown_pixels, graphics.pixels, sizeof shown_pixels);
    } else {
        std::memcpy(shown_cells, console.cells, sizeof shown_cells);
        shown_cursor_col = console.cursor_col;
        shown_cursor_row = console.cursor_row;
    }
    render_frame(frame, kind == 1);
    to_rgba(frame_width * frame_height);
    return frame_height;
}

EMSCRIPTEN_KEEPALIVE const uint32_t* web_frame() { return frame; }

// Whether the screen shown has a blinking cursor (the text screen only).
EMSCRIPTEN_KEEPALIVE int web_cursor_blinks() { return graphics.active ? 0 : 1; }

// Whether the program waits for a key with none typed ahead: the screen
// then stays as it is until the next key.
EMSCRIPTEN_KEEPALIVE int web_idle() { return waiting_for_key && key_count == 0 ? 1 : 0; }

// Instants the visualization has shown, for the speed figures.
EMSCRIPTEN_KEEPALIVE double web_instants() { return static_cast<double>(instants); }

}  // extern "C"

int host_read_key() {
    waiting_for_key = true;
    while (key_count == 0) web_wait_key();
    waiting_for_key = false;
    last_yield_ms = now();
    const int c = keys[key_head];
    key_head = (key_head + 1) % key_capacity;
    --key_count;
    return c;
}

bool host_key_pressed() {
    if (now() - last_yield_ms >= yield_interval_ms) yield_now();
    return key_count > 0;
}

void host_delay_ms(long ms) {
    const double due = now() + static_cast<double>(ms);
    for (;;) {
        const double left = due - now();
        if (left <= 0) break;
        web_sleep(left > 2 * timer_margin_ms ? left - timer_margin_ms : 0);
    }
    last_yield_ms = now();
}

uint64_t host_now_ms() { return static_cast<uint64_t>(now() - start_ms); }

void host_sound(int hz) { web_sound(hz); }

void host_no_sound() { web_no_sound(); }

bool host_graphics_available() { return web_can_draw() != 0; }

void host_mode_changed() {}

void host_count_instant() { ++instants; }

void host_exit(int status) {
    web_no_sound();
    ended = true;
    key_count = 0;
    web_ended(status);
    for (;;) web_halt();
}

void web_host_start() {
    start_ms = now();
    last_yield_ms = start_ms;
}
