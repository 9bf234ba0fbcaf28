// The browser host: keys, clock, tones and presentation through the page's
// own JavaScript layer (web/host.js). The program runs as one long call of
// main; ASYNCIFY lets the waits below hand control back to the browser, and
// the page's frame loop copies the screen whenever the browser draws.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "access/announcer.h"
#include "access/json.h"
#include "access/screen_model.h"
#include "access/taps.h"
#include "access/text_view.h"
#include "hosts/changed_areas.h"
#include "hosts/cursor_blink.h"
#include "hosts/pause_pacing.h"
#include "hosts/web/host_web.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/host.h"
#include "machine/key_queue.h"
#include "machine/preferences.h"
#include "machine/render.h"
#include "machine/text.h"

// The waits. Each returns to the browser and resumes the program later.
EM_JS(void, web_wait_key, (), { Asyncify.handleSleep(function(wake) { Module.page.wait_key(wake); }); });
// After ms milliseconds of timer (0: as soon as pending events are handled,
// without the timer's minimum step).
EM_JS(void, web_sleep, (double ms), { Asyncify.handleSleep(function(wake) { Module.page.sleep(ms, wake); }); });
// Never resumes: the end of the program.
EM_JS(void, web_halt, (), { Asyncify.handleSleep(function(wake){}); });
EM_JS(void, web_sound, (int hz), { Module.page.sound(hz); });
EM_JS(void, web_no_sound, (), { Module.page.no_sound(); });
EM_JS(void, web_ended, (int status), { Module.page.ended(status); });
EM_JS(int, web_can_draw, (), { return Module.page.can_draw() ? 1 : 0; });
// What the screen says, for the page's live regions (web/a11y.js).
EM_JS(void, web_announce, (const char* text, int length, int assertive),
      { Module.page.announce(text, length, assertive); });

namespace {

bool waiting_for_key;
bool ended;
double last_yield_ms;
uint64_t instants;
// When the last instants were shown (page ms), for the speed figures.
constexpr int instant_log_size = 16384;
double instant_log[instant_log_size];
double instant_copy[instant_log_size];

// Longest stretch the program may compute without letting the browser
// handle keys and frames; a step at full speed only polls the keyboard.
constexpr double yield_interval_ms = 4.0;
// Browser timers fire late by a few ms: a delay sleeps on the timer up to
// this margin before its end, then finishes on the clock.
constexpr double timer_margin_ms = 5.0;
constexpr double spin_ms = 1.0;

// The frame the page shows, as RGBA bytes, and what it was made from, so an
// unchanged screen costs a comparison and no copy.
uint32_t frame[frame_width * frame_height];
ConsoleCell shown_cells[console_rows][console_cols];
uint8_t shown_pixels[graphics_height][graphics_width];
int shown_cursor_col, shown_cursor_row;
int shown_kind = -1;  // 0 text without cursor, 1 text with cursor, 2 graphics

double now() { return emscripten_get_now(); }
int64_t us_of(double ms) { return static_cast<int64_t>(ms * 1000.0); }

PausePacing pacing;

// Where a run's time goes, for the speed figures (page ms): the program's
// own work between pauses and how much of it the program was held up, the
// pauses, the browser's turns inside them (frames, keys), the conversion
// of changes for the canvas, and the number of pauses.
enum Spent { between_pauses, held_up, in_pauses, browser_in_pauses, converting, pauses_taken, spent_kinds };
double spent[spent_kinds];
bool in_pause;

void yield_now() {
    const double t = now();
    web_sleep(0);
    last_yield_ms = now();
    if (in_pause) spent[browser_in_pauses] += last_yield_ms - t;
}

bool screen_unchanged(int kind) {
    // a blink of a cursor that does not show changes no pixel
    if (kind != shown_kind && kind + shown_kind == 1 && !cursor_shows()) kind = shown_kind;
    if (kind != shown_kind) return false;
    if (kind == 2) return std::memcmp(shown_pixels, graphics.pixels, sizeof shown_pixels) == 0;
    return std::memcmp(shown_cells, console.cells, sizeof shown_cells) == 0 &&
           (kind == 0 || (shown_cursor_col == console.cursor_col && shown_cursor_row == console.cursor_row));
}

// The parts of the frame the last web_render changed: their count, then x,
// y, width and height of each.
constexpr int max_changed_rects = 64;
int changed_rects[1 + 4 * max_changed_rects];

void set_one_changed_rect(int x, int y, int w, int h) {
    changed_rects[0] = 1;
    changed_rects[1] = x;
    changed_rects[2] = y;
    changed_rects[3] = w;
    changed_rects[4] = h;
}

// palette_argb is 0xAARRGGBB; the canvas wants the bytes R, G, B, A.
constexpr uint32_t rgba_of(uint32_t p) { return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16); }

// Rows first..last, chunks c0..c1 of the graphics screen into the frame and
// into what the page shows, and onto the list of changed parts.
void take_graphics_area(int first, int last, int c0, int c1) {
    static uint32_t palette_rgba[16];
    if (!palette_rgba[0])
        for (int i = 0; i < 16; ++i) palette_rgba[i] = rgba_of(palette_argb[i]);
    const int x0 = c0 * change_chunk_px, n = (c1 - c0 + 1) * change_chunk_px;
    for (int y = first; y <= last; ++y) {
        const uint8_t* in = graphics.pixels[y] + x0;
        uint32_t* out = frame + y * frame_width + x0;
        for (int x = 0; x < n; ++x) out[x] = palette_rgba[in[x] & 0x0F];
        std::memcpy(shown_pixels[y] + x0, in, static_cast<size_t>(n));
    }
    int* r = changed_rects + 1 + 4 * changed_rects[0]++;
    r[0] = x0;
    r[1] = first;
    r[2] = n;
    r[3] = last - first + 1;
}

// The graphics screen's changes since it was last shown, into the frame: a
// slow device cannot afford the whole screen sixty times a second. False
// when nothing changed.
bool render_graphics_changes() {
    // Rows with no change between two changed ones are taken in with them
    // when the gap is small; so are chunks between changed chunks.
    constexpr ChangeJoins joins{
        .rows = 4, .chunks = 2, .max_areas = max_changed_rects, .band_room = most_runs_per_band(2)};
    changed_rects[0] = 0;
    return for_each_changed_area(graphics.pixels, shown_pixels, joins, take_graphics_area) > 0;
}

// The current screen into the 640x480 frame (the text screen stretched to
// 4:3 as the desktop window shows it) when it changed since the last call:
// the frame's height then, or 0 when nothing changed.
int render_changes(int cursor_on) {
    const int kind = graphics.active ? 2 : (cursor_on ? 1 : 0);
    if (kind == 2 && shown_kind == 2) return render_graphics_changes() ? frame_height : 0;
    if (screen_unchanged(kind)) return 0;
    shown_kind = kind;
    set_one_changed_rect(0, 0, frame_width, frame_height);
    if (kind == 2) {
        std::memcpy(shown_pixels, graphics.pixels, sizeof shown_pixels);
    } else {
        std::memcpy(shown_cells, console.cells, sizeof shown_cells);
        shown_cursor_col = console.cursor_col;
        shown_cursor_row = console.cursor_row;
    }
    render_frame(frame, kind == 1);
    for (uint32_t& p : frame) p = rgba_of(p);
    return frame_height;
}

}  // namespace

extern "C" {

// Called by the page for every key with a code of its own.
EMSCRIPTEN_KEEPALIVE void web_push_key(int code) {
    if (!ended) key_queue_push(static_cast<uint8_t>(code));
}

// Called by the page for every extended key, with its scan code.
EMSCRIPTEN_KEEPALIVE void web_push_extended(int scan) {
    if (!ended) key_queue_push_extended(static_cast<uint8_t>(scan));
}

// Called by the page whenever a Unicode character is typed; false when code
// page 860 has no code for it (the page then leaves the key to the browser).
EMSCRIPTEN_KEEPALIVE int web_push_char(int code_point) {
    const int b = unicode_to_cp860(static_cast<char32_t>(code_point));
    if (b <= 0) return 0;
    web_push_key(b);
    return 1;
}

// Renders the screen's changes into the frame (render_changes), for the
// page's frame loop; the parts changed are in web_changed_rects.
EMSCRIPTEN_KEEPALIVE int web_render(int cursor_on) {
    const double t = now();
    const int height = render_changes(cursor_on);
    spent[converting] += now() - t;
    return height;
}

EMSCRIPTEN_KEEPALIVE const uint32_t* web_frame() { return frame; }

// The screen at its own size, as the replay tool's shots show it (the text
// screen at 640x400 without its cursor, the graphics screen at 640x480),
// into web_screen_image(), for the page's picture of it; returns its height.
uint32_t screen_image[frame_width * frame_height];
EMSCRIPTEN_KEEPALIVE int web_render_screen_image() {
    int height = text_pixel_height;
    if (graphics.active) {
        render_graphics_screen(screen_image);
        height = frame_height;
    } else {
        render_text_screen(screen_image, false);
    }
    for (int i = 0; i < frame_width * height; ++i) screen_image[i] = rgba_of(screen_image[i]);
    return height;
}
EMSCRIPTEN_KEEPALIVE const uint32_t* web_screen_image() { return screen_image; }
EMSCRIPTEN_KEEPALIVE const int* web_changed_rects() { return changed_rects; }

// Whether the screen shown has a blinking cursor (the text screen only).
EMSCRIPTEN_KEEPALIVE int web_cursor_blinks() { return graphics.active ? 0 : 1; }

// Whether the program waits for a key with none typed ahead: the screen
// then stays as it is until the next key.
EMSCRIPTEN_KEEPALIVE int web_idle() { return waiting_for_key && key_queue_empty() ? 1 : 0; }

// Instants the visualization has shown, for the speed figures.
EMSCRIPTEN_KEEPALIVE double web_instants() { return static_cast<double>(instants); }

// The page times of the last instants shown, oldest first, into
// web_instant_copy(); returns how many.
EMSCRIPTEN_KEEPALIVE int web_instant_times() {
    const int n = static_cast<int>(std::min<uint64_t>(instants, instant_log_size));
    for (int i = 0; i < n; ++i) instant_copy[i] = instant_log[(instants - n + i) % instant_log_size];
    return n;
}
EMSCRIPTEN_KEEPALIVE const double* web_instant_copy() { return instant_copy; }

// Where the time went since the program started (page ms, see Spent): the
// program's work between pauses and how much of it was the program held
// up, the pauses, the browser's turns inside them, the conversion for the
// canvas, then the number of pauses.
EMSCRIPTEN_KEEPALIVE const double* web_time_spent() { return &spent[between_pauses]; }

}  // extern "C"

void host_wait_key() {
    announce_screen();         // what the screen says, before the wait for the key that answers it
    pause_key_waited(pacing);  // the wait for a key is no work of the program's
    waiting_for_key = true;
    while (key_queue_empty()) web_wait_key();
    waiting_for_key = false;
    last_yield_ms = now();
}

// A run at full speed asks after every 1 ms pause; the pauses let the
// browser in, where its time (keys, frames) hides inside them, so this does
// only when no pause has for a while.
void host_poll_keys() {
    if (now() - last_yield_ms >= 4 * yield_interval_ms) yield_now();
}

// A frame on a slow device takes several times a full-speed step's 1 ms
// pause, and a busy or throttled CPU stops the page's thread for a
// millisecond or more at a time: the pauses catch up on both.
void host_delay_ms(long ms) {
    const double start = now();
    const int64_t start_us = us_of(start);
    const double work = pacing.pause_ended_us < 0 ? pause_catch_up_within_us : start - pacing.pause_ended_us / 1000.0;
    if (work < pause_catch_up_within_us / 1000.0) spent[between_pauses] += work;
    const int64_t held = pause_held_up_us(pacing, start_us);
    spent[held_up] += static_cast<double>(held) / 1000.0;
    in_pause = true;
    const double due =
        static_cast<double>(pause_due_us(pacing, start_us, static_cast<int64_t>(ms) * 1000, held)) / 1000.0;
    if (start - last_yield_ms >= yield_interval_ms) yield_now();
    // A wake-up by message or timer comes a round trip late, and more so
    // on a slow device: the last millisecond is watched on the clock.
    for (;;) {
        const double left = due - now();
        if (left <= spin_ms) break;
        web_sleep(left > 2 * timer_margin_ms ? left - timer_margin_ms : 0);
        last_yield_ms = now();
    }
    double t = now();
    while (t < due) t = now();
    pause_ended(pacing, us_of(due), us_of(t));
    in_pause = false;
    spent[in_pauses] += t - start;
    ++spent[pauses_taken];
}

void host_sound(int hz) { web_sound(hz); }

void host_no_sound() { web_no_sound(); }

bool host_graphics_available() { return web_can_draw() != 0; }

void host_mode_changed() {}

void host_count_instant() { instant_log[instants++ % instant_log_size] = now(); }

void host_exit(int status) {
    web_no_sound();
    ended = true;
    key_queue_clear();
    web_ended(status);
    for (;;) web_halt();
}

void web_host_start() { last_yield_ms = now(); }

void host_announce(const char* utf8, bool assertive) {
    web_announce(utf8, static_cast<int>(std::strlen(utf8)), assertive ? 1 : 0);
}

// What the current screen means, for the page (web/a11y.js): the model as
// JSON, the screen as lines of text, the results as one sentence, and the
// keys a tap stands for. Each answer is left in access_text, its length
// returned.
namespace {
char access_text[16384];
uint8_t tap_codes[32];
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* web_access_text() { return access_text; }
EMSCRIPTEN_KEEPALIVE int web_model_json() { return model_json(access_text, sizeof access_text); }
EMSCRIPTEN_KEEPALIVE int web_screen_lines() { return screen_text_lines(access_text, sizeof access_text); }
EMSCRIPTEN_KEEPALIVE int web_results_text() { return model_results_text(access_text, sizeof access_text); }
EMSCRIPTEN_KEEPALIVE int web_numeric_entry() { return model_numeric_entry() ? 1 : 0; }
// The codes of a tap at cell (col, row) (col 0: the graphics screen) in
// web_tap_codes(); their count.
EMSCRIPTEN_KEEPALIVE int web_tap(int col, int row) {
    return tap_keys(graphics.active ? 0 : col, row, tap_codes, sizeof tap_codes);
}
EMSCRIPTEN_KEEPALIVE const uint8_t* web_tap_codes() { return tap_codes; }
// "Cores" and "Leitura" as the page keeps them (the palette from the next
// visualization on); what is in force, a lesson's "cores" included.
EMSCRIPTEN_KEEPALIVE void web_set_preferences(int palette, int reading) {
    if (palette >= 0 && palette < palette_count) preferences.palette = static_cast<Palette>(palette);
    if (reading == 0 || reading == 1) preferences.reading = static_cast<StepReading>(reading);
}
EMSCRIPTEN_KEEPALIVE int web_palette() { return static_cast<int>(preferences.palette); }
EMSCRIPTEN_KEEPALIVE int web_reading() { return static_cast<int>(preferences.reading); }
}  // extern "C"
