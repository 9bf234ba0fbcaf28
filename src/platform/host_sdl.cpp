// The desktop host: one SDL2 window showing the 4:3 logical screen, the
// keyboard as DOS key codes, a square-wave tone and a real clock.
#include "platform/host_sdl.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp860.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/icon.h"
#include "platform/key_queue.h"
#include "platform/render.h"

namespace {

constexpr const char* window_title = "PROGRAMA QUIRTO 1.0";
constexpr uint64_t frame_interval_us = 16667;  // presents at most ~60 times a second
constexpr uint64_t blink_half_period_ms = 267;  // cursor on, then off, for this long each

SDL_Window* window;
uint32_t frame[frame_width * frame_height];

timespec start_time;  // CLOCK_MONOTONIC when the host started
uint64_t last_present_us;
bool presented_once;
bool present_wanted;  // a wait skipped a present for the rate limit, or the window needs one
bool shown_cursor_on;

// Tone: the audio callback reads these.
bool audio_tried;
SDL_AudioDeviceID audio_device;
int audio_rate;
std::atomic<int> tone_hz{0};
double tone_phase;  // audio thread only

// QUIRTO_STATS=1
bool stats_wanted;
uint64_t frames_presented;
uint64_t instants_shown, first_instant_us, last_instant_us;
uint64_t first_present_us;
uint64_t present_calls, present_total_us, present_max_us;  // time spent presenting
uint64_t delay_over_total_us, delays_timed;  // how late the pauses end

uint64_t now_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    const int64_t us = static_cast<int64_t>(t.tv_sec - start_time.tv_sec) * 1000000 +
                       (static_cast<int64_t>(t.tv_nsec) - start_time.tv_nsec) / 1000;
    return static_cast<uint64_t>(std::max<int64_t>(us, 0));
}

// Sleeps to shortly before the end, then watches the clock: a sleeping
// thread wakes tens of microseconds late, which a full-speed run (a 1 ms
// pause per step) would pay at every step.
void sleep_until_us(uint64_t target_us) {
    constexpr uint64_t spin_us = 150;
    if (target_us > spin_us) {
        const uint64_t wake_us = target_us - spin_us;
        timespec t = start_time;
        t.tv_sec += static_cast<time_t>(wake_us / 1000000u);
        t.tv_nsec += static_cast<long>(wake_us % 1000000u) * 1000;
        if (t.tv_nsec >= 1000000000L) {
            t.tv_nsec -= 1000000000L;
            ++t.tv_sec;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
        }
    }
    while (now_us() < target_us) {
    }
}

bool cursor_phase_on(uint64_t us) { return (us / 1000 / blink_half_period_ms) % 2 == 0; }

uint64_t next_blink_us(uint64_t us) {
    const uint64_t half = blink_half_period_ms * 1000;
    return (us / half + 1) * half;
}

// The cursor shows only on the text screen, and not on a cell whose
// colours are the same (the row the program parks it on between screens):
// there its blink changes no pixel and needs no wake-up.
bool cursor_matters() {
    if (graphics.active) return false;
    const int col = console.cursor_col - 1, row = console.cursor_row - 1;
    if (col < 0 || col >= console_cols || row < 0 || row >= console_rows) return false;
    const uint8_t attr = console.cells[row][col].attr;
    return (attr & 0x0F) != ((attr >> 4) & 0x07);
}

// The window shows the logical screen scaled to fit with its aspect kept,
// nearest neighbour, black bars where the window is wider or taller. The
// host scales into the window surface itself and hands over only the rows
// that changed, so a cursor blink costs a few rows, not a frame.
uint32_t shown[frame_width * frame_height];  // the text frame as last handed over
uint8_t shown_indexes[graphics_height][graphics_width];  // the graphics screen as last handed over
bool full_redraw = true;                    // the window lost its contents or changed size
FrameLayout layout;
const SDL_Surface* laid_out_surface;  // the surface the layout was made for
int laid_out_w, laid_out_h;
std::vector<uint32_t> converted;  // scaled pixels when the surface is not 32-bit RGB

bool surface_is_xrgb(const SDL_Surface* s) {
    return s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000 && s->format->Gmask == 0x0000FF00 &&
           s->format->Bmask == 0x000000FF;
}

// Scales the logical rows first..last, columns col_first..col_last, into
// the surface, from the graphics screen's indexes or from the text frame;
// returns the window area written.
SDL_Rect scale_rows(SDL_Surface* surf, int first, int last, bool from_graphics, int col_first = 0,
                    int col_last = frame_width - 1) {
    const bool direct = surface_is_xrgb(surf);
    if (!direct) converted.resize(static_cast<size_t>(surf->w) * surf->h);
    uint32_t* out = direct ? static_cast<uint32_t*>(surf->pixels) : converted.data();
    const int pitch = direct ? surf->pitch : surf->w * 4;
    WindowArea a{layout.x0, 0, layout.w, 0};
    if (from_graphics)
        scale_graphics_area(layout, first, last, col_first, col_last, out, pitch, &a);
    else
        scale_frame_rows(layout, shown, first, last, out, pitch, &a.y, &a.h);
    if (!direct) {
        const size_t skip = static_cast<size_t>(a.y) * surf->w + a.x;
        SDL_ConvertPixels(a.w, a.h, SDL_PIXELFORMAT_ARGB8888, converted.data() + skip, surf->w * 4,
                          surf->format->format,
                          static_cast<uint8_t*>(surf->pixels) + static_cast<size_t>(a.y) * surf->pitch +
                              static_cast<size_t>(a.x) * surf->format->BytesPerPixel,
                          surf->pitch);
    }
    return SDL_Rect{a.x, a.y, a.w, a.h};
}

// The rows first..last (in and out) that differ between now and before,
// each row_bytes long; copies them into before. first > last: none.
void changed_rows(const uint8_t* now, uint8_t* before, size_t row_bytes, int& first, int& last) {
    while (first <= last && std::memcmp(now + first * row_bytes, before + first * row_bytes, row_bytes) == 0)
        ++first;
    while (last >= first && std::memcmp(now + last * row_bytes, before + last * row_bytes, row_bytes) == 0)
        --last;
}

void present_now();

// A cursor blink hands over a few rows while the program waits for a key.
// Through SDL the host would then also wait for the X server's answer: a
// second wake-up per blink. On X11 such a small change goes to the server
// directly, and nothing waits for it.
struct {
    bool tried, ok;
    Display* display;
    Window win;
    GC gc;
    Visual* visual;
    int depth;
} x11;

bool put_rows_unwaited(SDL_Surface* surf, const SDL_Rect& r) {
    if (!x11.tried) {
        x11.tried = true;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        XWindowAttributes a;
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
            x11.display = info.info.x11.display;
            x11.win = info.info.x11.window;
            if (XGetWindowAttributes(x11.display, x11.win, &a) && a.depth == 24 && a.visual->red_mask == 0xFF0000 &&
                a.visual->green_mask == 0x00FF00 && a.visual->blue_mask == 0x0000FF) {
                x11.visual = a.visual;
                x11.depth = a.depth;
                x11.gc = XCreateGC(x11.display, x11.win, 0, nullptr);
                x11.ok = x11.gc != nullptr;
            }
        }
    }
    if (!x11.ok || !surface_is_xrgb(surf)) return false;
    XImage* img = XCreateImage(x11.display, x11.visual, static_cast<unsigned>(x11.depth), ZPixmap, 0,
                               static_cast<char*>(surf->pixels), static_cast<unsigned>(surf->w),
                               static_cast<unsigned>(surf->h), 32, surf->pitch);
    if (!img) return false;
    const uint32_t one = 1;
    img->byte_order = *reinterpret_cast<const uint8_t*>(&one) ? LSBFirst : MSBFirst;  // the surface's own order
    XPutImage(x11.display, x11.win, x11.gc, img, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
              static_cast<unsigned>(r.h));
    img->data = nullptr;  // the surface's pixels are SDL's
    XDestroyImage(img);
    XFlush(x11.display);
    return true;
}

// What a present has cost lately (window size, screen, machine), so that a
// pause hands one over only when it has room for it.
uint64_t recent_present_us = 500;
uint64_t present_cost_us() { return recent_present_us; }

void present() {
    const uint64_t t0 = now_us();
    present_now();
    const uint64_t spent = now_us() - t0;
    recent_present_us = (7 * recent_present_us + spent) / 8;
    ++present_calls;
    present_total_us += spent;
    present_max_us = std::max(present_max_us, spent);
}

void present_now() {
    const uint64_t t = now_us();
    shown_cursor_on = cursor_phase_on(t);
    last_present_us = t;
    present_wanted = false;
    const bool from_graphics = graphics.active;
    if (!from_graphics) render_frame(frame, cursor_matters() && shown_cursor_on);

    SDL_Surface* surf = SDL_GetWindowSurface(window);
    if (!surf) return;
    int first = 0, last = frame_height - 1;
    // a surface of another size than the layout's is a resize whose event
    // has not been seen yet
    if (surf != laid_out_surface || surf->w != laid_out_w || surf->h != laid_out_h) full_redraw = true;
    if (full_redraw) {
        layout_frame(layout, surf->w, surf->h);
        laid_out_surface = surf;
        laid_out_w = surf->w;
        laid_out_h = surf->h;
        SDL_FillRect(surf, nullptr, SDL_MapRGB(surf->format, 0, 0, 0));
    } else if (from_graphics) {
        changed_rows(&graphics.pixels[0][0], &shown_indexes[0][0], graphics_width, first, last);
    } else {
        changed_rows(reinterpret_cast<const uint8_t*>(frame), reinterpret_cast<uint8_t*>(shown),
                     sizeof(uint32_t) * frame_width, first, last);
    }
    if (first > last) return;  // the window already shows this
    if (from_graphics && !full_redraw) {
        // A full-speed run changes scattered places (the spring, values,
        // labels, curve points): runs of changed rows are cut into spans of
        // changed columns, and only those are scaled and handed over.
        constexpr int max_rects = 64, joined_gap = 4, chunk = 32, chunks = graphics_width / chunk;
        SDL_Rect rects[max_rects];
        int n = 0;
        if (SDL_MUSTLOCK(surf)) SDL_LockSurface(surf);
        for (int y = first; y <= last;) {
            if (n + chunks > max_rects) {  // no room for another run's spans: whole rows for the rest
                std::memcpy(shown_indexes[y], graphics.pixels[y], sizeof shown_indexes[0] * (last - y + 1));
                rects[n++] = scale_rows(surf, y, last, true);
                break;
            }
            int end = y, gap = 0;
            for (int k = y + 1; k <= last && gap <= joined_gap; ++k) {
                if (std::memcmp(graphics.pixels[k], shown_indexes[k], graphics_width) != 0 || k == last) {
                    end = k;
                    gap = 0;
                } else {
                    ++gap;
                }
            }
            bool changed[chunks] = {};
            for (int k = y; k <= end; ++k)
                for (int c = 0; c < chunks; ++c)
                    if (!changed[c] && std::memcmp(graphics.pixels[k] + c * chunk, shown_indexes[k] + c * chunk, chunk))
                        changed[c] = true;
            std::memcpy(shown_indexes[y], graphics.pixels[y], sizeof shown_indexes[0] * (end - y + 1));
            for (int c = 0; c < chunks;) {
                if (!changed[c]) {
                    ++c;
                    continue;
                }
                int c_end = c;
                for (int d = c + 1; d < chunks && d <= c_end + 2; ++d)
                    if (changed[d]) c_end = d;
                rects[n++] = scale_rows(surf, y, end, true, c * chunk, (c_end + 1) * chunk - 1);
                c = c_end + 1;
            }
            y = end + 1;
            while (y <= last && std::memcmp(graphics.pixels[y], shown_indexes[y], graphics_width) == 0) ++y;
        }
        if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
        SDL_UpdateWindowSurfaceRects(window, rects, n);
        ++frames_presented;
        return;
    }
    if (from_graphics)
        std::memcpy(shown_indexes[first], graphics.pixels[first], sizeof shown_indexes[0] * (last - first + 1));
    else
        std::memcpy(shown + first * frame_width, frame + first * frame_width,
                    sizeof(uint32_t) * frame_width * static_cast<size_t>(last - first + 1));
    if (SDL_MUSTLOCK(surf)) SDL_LockSurface(surf);
    SDL_Rect rect = scale_rows(surf, first, last, from_graphics);
    if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
    if (full_redraw) {
        SDL_UpdateWindowSurface(window);
        full_redraw = false;
    } else if (from_graphics || rect.h > 16 || !put_rows_unwaited(surf, rect)) {
        SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    }
    ++frames_presented;
    if (!presented_once) {
        presented_once = true;
        first_present_us = t;
        if (stats_wanted) {
            timespec wall;
            clock_gettime(CLOCK_REALTIME, &wall);
            std::fprintf(stderr, "quirto: first frame presented at %lld.%06ld (%.1f ms after the host started)\n",
                         static_cast<long long>(wall.tv_sec), wall.tv_nsec / 1000, t / 1000.0);
        }
    }
}

// Presents unless the last present is too recent; then the next wait does.
void present_if_due() {
    if (now_us() - last_present_us >= frame_interval_us)
        present();
    else
        present_wanted = true;
}

// Presents what changed while waiting: the cursor's blink, or a window
// that was exposed or resized, or a present the rate limit held back.
void present_if_stale() {
    const uint64_t t = now_us();
    const bool blink = cursor_matters() && cursor_phase_on(t) != shown_cursor_on;
    if ((blink || present_wanted) && t - last_present_us >= frame_interval_us) present();
}

void toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    full_redraw = true;
    present_wanted = true;
}

// Scan code of a keypad key used for movement (Num Lock off); 0 for none.
uint8_t keypad_scan(SDL_Scancode s) {
    switch (s) {
    case SDL_SCANCODE_KP_7: return key::home;
    case SDL_SCANCODE_KP_8: return key::up;
    case SDL_SCANCODE_KP_9: return key::pgup;
    case SDL_SCANCODE_KP_4: return key::left;
    case SDL_SCANCODE_KP_6: return key::right;
    case SDL_SCANCODE_KP_1: return key::end;
    case SDL_SCANCODE_KP_2: return key::down;
    case SDL_SCANCODE_KP_3: return key::pgdn;
    case SDL_SCANCODE_KP_0: return key::ins;
    case SDL_SCANCODE_KP_PERIOD: return key::del;
    default: return 0;
    }
}

// The keypad's decimal key types the decimal comma whatever the layout
// makes of it (a Portuguese one gives "."); the text it also sends is
// dropped.
bool drop_keypad_text;

// Keys without a character. Printable characters arrive as text input
// instead, so that every keyboard layout gives the right one and no key is
// delivered twice.
void on_key_down(const SDL_KeyboardEvent& k) {
    const Uint16 mod = k.keysym.mod;
    drop_keypad_text = false;
    if ((mod & KMOD_NUM) &&
        (k.keysym.scancode == SDL_SCANCODE_KP_PERIOD || k.keysym.scancode == SDL_SCANCODE_KP_DECIMAL)) {
        key_queue_push(',');
        drop_keypad_text = true;
        return;
    }
    switch (k.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (mod & KMOD_ALT) {
            if (!k.repeat) toggle_fullscreen();
        } else {
            key_queue_push(key::enter);
        }
        return;
    case SDLK_ESCAPE: key_queue_push(key::esc); return;
    case SDLK_BACKSPACE: key_queue_push(key::backspace); return;
    case SDLK_TAB:
        if (mod & KMOD_SHIFT)
            key_queue_push_extended(key::shift_tab);
        else
            key_queue_push(key::tab);
        return;
    case SDLK_F1: case SDLK_F2: case SDLK_F3: case SDLK_F4: case SDLK_F5:
    case SDLK_F6: case SDLK_F7: case SDLK_F8: case SDLK_F9: case SDLK_F10:
        key_queue_push_extended(static_cast<uint8_t>(key::f1 + (k.keysym.sym - SDLK_F1)));
        return;
    case SDLK_HOME: key_queue_push_extended(key::home); return;
    case SDLK_UP: key_queue_push_extended(key::up); return;
    case SDLK_PAGEUP: key_queue_push_extended(key::pgup); return;
    case SDLK_LEFT: key_queue_push_extended(key::left); return;
    case SDLK_RIGHT: key_queue_push_extended(key::right); return;
    case SDLK_END: key_queue_push_extended(key::end); return;
    case SDLK_DOWN: key_queue_push_extended(key::down); return;
    case SDLK_PAGEDOWN: key_queue_push_extended(key::pgdn); return;
    case SDLK_INSERT: key_queue_push_extended(key::ins); return;
    case SDLK_DELETE: key_queue_push_extended(key::del); return;
    default: break;
    }
    // With Num Lock on the keypad types digits (text input); off, it moves.
    if (!(mod & KMOD_NUM)) {
        if (const uint8_t scan = keypad_scan(k.keysym.scancode)) key_queue_push_extended(scan);
    }
}

void on_text_input(const char* utf8) {
    if (drop_keypad_text) {
        drop_keypad_text = false;
        if (utf8[0] != '\0' && utf8[1] == '\0') return;
    }
    // one code page 860 byte per character; characters without one are dropped
    long unmapped = 0;
    const std::string bytes = utf8_to_cp860(utf8, &unmapped);
    if (unmapped) {
        // convert character by character so that the mapped ones still arrive
        const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
        while (*p) {
            int len = *p < 0x80 ? 1 : *p < 0xE0 ? 2 : *p < 0xF0 ? 3 : 4;
            char one[5] = {};
            for (int i = 0; i < len && p[i]; ++i) one[i] = static_cast<char>(p[i]);
            long bad = 0;
            const std::string b = utf8_to_cp860(one, &bad);
            if (!bad)
                for (char c : b) key_queue_push(static_cast<uint8_t>(c));
            for (int i = 0; i < len && *p; ++i) ++p;
        }
        return;
    }
    for (char c : bytes) key_queue_push(static_cast<uint8_t>(c));
}

void handle_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: host_exit(1);
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) host_exit(1);
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
            full_redraw = true;
            present_wanted = true;
        }
        return;
    case SDL_KEYDOWN: on_key_down(e.key); return;
    case SDL_TEXTINPUT: on_text_input(e.text.text); return;
    default: return;
    }
}

uint64_t last_pump_us = 0;

void pump_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
    last_pump_us = now_us();
}

// Asking the window system for events costs tens of microseconds; a
// full-speed run asks several times a millisecond, and every 4 ms
// keeps keys and the window as prompt as anyone can see.
void pump_events_if_stale() {
    if (now_us() - last_pump_us >= 4000) pump_events();
}

// Waits for events no longer than until target_us; handles what arrives.
void wait_events_until(uint64_t target_us) {
    const uint64_t t = now_us();
    if (target_us <= t) return;
    const int timeout_ms = static_cast<int>((target_us - t + 999) / 1000);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout_ms)) {
        handle_event(e);
        pump_events();
    }
}

void audio_callback(void*, Uint8* stream, int len) {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const int n = len / static_cast<int>(sizeof(int16_t));
    const int hz = tone_hz.load(std::memory_order_relaxed);
    if (hz <= 0) {
        std::memset(stream, 0, static_cast<size_t>(len));
        tone_phase = 0;
        return;
    }
    const double step = static_cast<double>(hz) / audio_rate;
    for (int i = 0; i < n; ++i) {
        out[i] = tone_phase < 0.5 ? 6000 : -6000;
        tone_phase += step;
        if (tone_phase >= 1.0) tone_phase -= 1.0;
    }
}

char video_error[200];  // why the last video driver tried did not start

bool set_in_environment(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// A real display only: SDL would otherwise settle for an invisible
// offscreen one. SDL_VIDEODRIVER, when set, is the user's own choice; set
// empty it chooses nothing, and would keep SDL from taking our hint.
bool init_video() {
    if (const char* v = std::getenv("SDL_VIDEODRIVER"); v && !*v) unsetenv("SDL_VIDEODRIVER");
    if (SDL_Init(0) != 0) return false;
    if (set_in_environment("SDL_VIDEODRIVER")) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const bool x11 = set_in_environment("DISPLAY"), wayland = set_in_environment("WAYLAND_DISPLAY");
    const struct {
        const char* name;
        bool worth_trying;
    } drivers[] = {{"x11", x11}, {"wayland", wayland}, {"KMSDRM", !x11 && !wayland}};
    for (const auto& d : drivers) {
        if (!d.worth_trying) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, d.name);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        std::snprintf(video_error, sizeof video_error, "%s: %s", d.name, SDL_GetError());
        for (char* c = video_error; *c; ++c)
            if (*c == '\n') *c = ' ';  // one line
    }
    return false;
}

// Runs f with stderr sent to /dev/null: the sound libraries report every
// missing card there, and a machine without one is an ordinary case.
template <typename F>
void quietly(F f) {
    std::fflush(stderr);
    const int saved = dup(2);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (saved < 0 || null_fd < 0) {
        if (saved >= 0) close(saved);
        if (null_fd >= 0) close(null_fd);
        f();
        return;
    }
    dup2(null_fd, 2);
    close(null_fd);
    f();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
}

// Without a device that opens, tones are silent; delays keep their length.
void open_audio() {
    bool ok = false;
    quietly([&] { ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; });
    if (!ok) return;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 256;  // ~5 ms a buffer keeps the tone's latency well under 20 ms
    want.callback = audio_callback;
    quietly([&] { audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE); });
    if (audio_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    audio_rate = have.freq;
    SDL_PauseAudioDevice(audio_device, 0);
}

void print_stats() {
    const double run_s = now_us() / 1e6;
    const double instants_s = (last_instant_us - first_instant_us) / 1e6;
    std::fprintf(stderr,
                 "quirto: ran %.2f s; frames presented %llu (%.1f/s); instants shown %llu over %.2f s (%.1f/s); "
                 "first frame at %.1f ms; %.3f ms per instant; presents %.0f us on average, %llu us at most; "
                 "pauses end %.1f us late on average\n",
                 run_s, static_cast<unsigned long long>(frames_presented),
                 run_s > 0 ? frames_presented / run_s : 0.0, static_cast<unsigned long long>(instants_shown),
                 instants_s, instants_s > 0 ? (instants_shown - 1) / instants_s : 0.0, first_present_us / 1000.0,
                 instants_shown > 1 ? instants_s * 1000 / (instants_shown - 1) : 0.0,
                 present_calls ? static_cast<double>(present_total_us) / present_calls : 0.0,
                 static_cast<unsigned long long>(present_max_us),
                 delays_timed ? static_cast<double>(delay_over_total_us) / delays_timed : 0.0);
}

}  // namespace

void sdl_host_start() {
    clock_gettime(CLOCK_MONOTONIC, &start_time);
    // The default 50 us timer slack would stretch every 1 ms pause of a
    // full-speed run by 5 %.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    const char* stats = std::getenv("QUIRTO_STATS");
    stats_wanted = stats && std::strcmp(stats, "1") == 0;

    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!init_video()) {
        if (video_error[0])
            std::fprintf(stderr, "quirto: no display to open the window on (%s)\n", video_error);
        else
            std::fprintf(stderr, "quirto: no display to open the window on\n");
        std::exit(1);
    }
    // The host scales by itself: on X11 the window surface is shared memory
    // handed to the server, and a GL-backed one would only add start-up time.
    // Other drivers (Wayland) have no surface of their own and need SDL's.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // 2x where the display has room for it, else 1x
    int scale = 2;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
        (usable.w < 2 * frame_width || usable.h < 2 * frame_height))
        scale = 1;
    window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * frame_width,
                              scale * frame_height, SDL_WINDOW_RESIZABLE);
    if (!window || !SDL_GetWindowSurface(window)) {
        std::fprintf(stderr, "quirto: cannot open the window (%s)\n", SDL_GetError());
        SDL_Quit();
        std::exit(1);
    }
    SDL_SetWindowMinimumSize(window, frame_width / 2, frame_height / 2);
    // The icon table outlives the surface, which only borrows its bytes.
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<unsigned char*>(window_icon_rgba), window_icon_width, window_icon_height, 32,
            4 * window_icon_width, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    // No hand-over in black first: the program's first screen follows at
    // once, and a second full hand-over would only delay it.
    SDL_StartTextInput();
}

int host_read_key() {
    pump_events();
    if (key_queue_empty()) {
        present();  // the screen is always up to date before a blocking wait
        while (key_queue_empty()) {
            // asleep until a key, the cursor's next blink, or a present that
            // the rate limit held back (an exposed or resized window)
            const uint64_t t = now_us();
            uint64_t until = cursor_matters() ? next_blink_us(t) : t + 1000000u;
            if (present_wanted) until = std::min(until, last_present_us + frame_interval_us);
            wait_events_until(until);
            present_if_stale();
        }
    }
    return key_queue_pop();
}

// A run at full speed calls this after every 1 ms pause: the pauses pump
// and present, where their time hides the cost; this only does it when no
// pause has for a while.
bool host_key_pressed() {
    const uint64_t t = now_us();
    if (t - last_pump_us >= 20000) pump_events();
    if (t - last_present_us >= 3 * frame_interval_us)
        present();
    else
        present_wanted = true;
    return !key_queue_empty();
}

// How late the last pause ended, and when: the next pause, if it follows
// soon, is that much shorter, so that a run keeps its pace on average when
// a present or a busy machine holds the program up past a 1 ms pause.
uint64_t late_us, late_at_us;
constexpr uint64_t max_late_us = 50000, catch_up_within_us = 50000;

void host_delay_ms(long ms) {
    const uint64_t start = now_us(), length = static_cast<uint64_t>(ms) * 1000u;
    const uint64_t owed = late_at_us && start - late_at_us <= catch_up_within_us ? late_us : 0;
    const uint64_t target = start + length > owed ? start + length - owed : 0;
    pump_events_if_stale();
    // presented inside the pause, which absorbs its cost; a pause shorter
    // than a present leaves it to a later one, unless the window would fall
    // behind for long
    const uint64_t room = target > start ? target - start : 0;
    if (room >= present_cost_us() + 200 || start - last_present_us >= 3 * frame_interval_us)
        present_if_due();
    else
        present_wanted = true;
    // wait for events until just before the end, then sleep the rest exactly
    for (;;) {
        const uint64_t t = now_us();
        if (t + 2000 >= target) break;
        uint64_t until = target - 1500;
        if (present_wanted) until = std::min(until, last_present_us + frame_interval_us);
        if (cursor_matters()) until = std::min(until, next_blink_us(t));
        wait_events_until(until);
        if (now_us() + 3000 < target) present_if_stale();  // never at the cost of the delay's end
    }
    sleep_until_us(target);
    const uint64_t end = now_us();
    late_us = std::min(end - target, max_late_us);
    late_at_us = end;
    delay_over_total_us += end - target;
    ++delays_timed;
}

uint64_t host_now_ms() { return now_us() / 1000; }

void host_sound(int hz) {
    if (!audio_tried) {
        // opened on first use, after the first frame, so start-up never waits for it
        audio_tried = true;
        if (!presented_once) present();
        open_audio();
    }
    if (audio_device) tone_hz.store(hz > 0 ? hz : 0, std::memory_order_relaxed);
}

void host_no_sound() {
    if (audio_device) tone_hz.store(0, std::memory_order_relaxed);
}

bool host_graphics_available() { return true; }

void host_mode_changed() {
    full_redraw = true;  // what was handed over belongs to the other screen
    present();
}

void host_count_instant() {
    const uint64_t t = now_us();
    if (instants_shown == 0) first_instant_us = t;
    last_instant_us = t;
    ++instants_shown;
}

void host_exit(int status) {
    if (stats_wanted) print_stats();
    if (audio_device) SDL_CloseAudioDevice(audio_device);
    // No SDL_Quit: destroying the window can race SDL's own wake-up message
    // to it on a second X connection, and the X library then reports the
    // dead window on stderr. Ending the process closes the window cleanly.
    std::fflush(nullptr);
    std::_Exit(status);
}
