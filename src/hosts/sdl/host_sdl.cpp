// The desktop host: one SDL2 window showing the 4:3 logical screen, the
// keyboard as DOS key codes, a square-wave tone and a real clock. This file
// opens the window and does the waits; the other parts are in sdl/.
#include "hosts/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "access/announcer.h"
#include "hosts/cursor_blink.h"
#include "hosts/pause_pacing.h"
#include "hosts/sdl/sdl_host.h"
#include "machine/host.h"
#include "machine/icon.h"
#include "machine/key_queue.h"
#include "machine/render.h"

using namespace sdl;

sdl::Host sdl::host;

namespace {

char video_error[200];  // why the last video driver tried did not start

// The pauses' pace, and how late and how held up they were.
PausePacing pacing;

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

// Start-up work the window has no use for, left out before SDL starts.
void skip_unneeded_start_up() {
    // The program reads no composed text (digits, signs, a comma and named
    // keys), and the X library would otherwise parse the locale's whole
    // table of compositions (thousands of lines) when SDL opens its input
    // method: a third of the time to the first frame.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // Without a session bus, the D-Bus library that SDL asks for one would
    // start a helper process to look for one, or even start a bus that then
    // outlives the program. The window needs none (SDL uses it for input
    // methods and for keeping the screen saver off, which X does too).
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

}  // namespace

void sdl_host_start() {
    start_clock();
    const char* stats = std::getenv("QUIRTO_STATS");
    host.figures.wanted = stats && std::strcmp(stats, "1") == 0;
    skip_unneeded_start_up();
    prepare_first_present();

    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!init_video()) {
        if (video_error[0])
            std::fprintf(stderr, "quirto: no display to open the window on (%s)\n", video_error);
        else
            std::fprintf(stderr, "quirto: no display to open the window on\n");
        std::exit(1);
    }
    host.figures.video_ready_us = now_us();
    // The host scales by itself: on X11 the window surface is shared memory
    // handed to the server, and a GL-backed one would only add start-up time.
    // Other drivers (Wayland) have no surface of their own and need SDL's.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // 2x where the display has room for it, else 1x
    int scale = 2;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < 2 * frame_width || usable.h < 2 * frame_height))
        scale = 1;
    host.window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * frame_width,
                                   scale * frame_height, SDL_WINDOW_RESIZABLE);
    if (!host.window || !SDL_GetWindowSurface(host.window)) {
        std::fprintf(stderr, "quirto: cannot open the window (%s)\n", SDL_GetError());
        SDL_Quit();
        std::exit(1);
    }
    prepare_window_surface();
    host.figures.window_ready_us = now_us();
    // The icon table outlives the surface, which only borrows its bytes.
    if (SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(window_icon_rgba), window_icon_width,
                                               window_icon_height, 32, 4 * window_icon_width, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(host.window, icon);
        SDL_FreeSurface(icon);
    }
    // No hand-over in black first: the program's first screen follows at
    // once, and a second full hand-over would only delay it. The window's
    // least size waits for that screen too (settle_window).
    SDL_StartTextInput();
}

// What the window needs only once its first frame is shown: SDL sets a
// least size with a resize, a move and a raise of the window, a couple of
// milliseconds on the way to the first frame.
void sdl::settle_window() { SDL_SetWindowMinimumSize(host.window, frame_width / 2, frame_height / 2); }

void host_wait_key() {
    announce_screen();         // what the screen says, before the wait for the key that answers it
    pause_key_waited(pacing);  // the wait for a key is no work of the program's
    pump_events();
    if (!key_queue_empty()) return;
    present();  // the screen is always up to date before a blocking wait
    while (key_queue_empty()) {
        // asleep until a key, the cursor's next blink, or a present that
        // the rate limit held back (an exposed or resized window)
        const uint64_t t = now_us();
        uint64_t until = cursor_shows() ? next_cursor_blink_us(t) : t + 1000000u;
        if (host.present_wanted) until = std::min(until, host.last_present_us + frame_interval_us);
        wait_events_until(until);
        present_if_stale();
    }
}

// A run at full speed calls this after every 1 ms pause: the pauses pump
// and present, where their time hides the cost; this only does it when no
// pause has for a while.
void host_poll_keys() {
    const uint64_t t = now_us();
    if (t - host.last_pump_us >= 20000) pump_events();
    if (t - host.last_present_us >= 3 * frame_interval_us)
        present();
    else
        host.present_wanted = true;
}

void host_delay_ms(long ms) {
    const uint64_t start = now_us();
    // the work since the last pause, when it followed one closely (a run)
    if (pacing.pause_ended_us >= 0 && start - static_cast<uint64_t>(pacing.pause_ended_us) < 50000) {
        host.figures.work_total_us += start - static_cast<uint64_t>(pacing.pause_ended_us);
        ++host.figures.works_timed;
    }
    const int64_t held = pause_held_up_us(pacing, static_cast<int64_t>(start));
    host.figures.held_up_total_us += static_cast<uint64_t>(held);
    const uint64_t target =
        static_cast<uint64_t>(pause_due_us(pacing, static_cast<int64_t>(start), static_cast<int64_t>(ms) * 1000, held));
    pump_events_if_stale();
    // presented inside the pause, which absorbs its cost; a pause shorter
    // than a present leaves it to a later one, unless the window would fall
    // behind for long
    const uint64_t room = target > start ? target - start : 0;
    if (room >= present_cost_us() + 200 || start - host.last_present_us >= 3 * frame_interval_us)
        present_if_due();
    else
        host.present_wanted = true;
    // wait for events until just before the end, then sleep the rest exactly
    for (;;) {
        const uint64_t t = now_us();
        if (t + 2000 >= target) break;
        uint64_t until = target - 1500;
        if (host.present_wanted) until = std::min(until, host.last_present_us + frame_interval_us);
        if (cursor_shows()) until = std::min(until, next_cursor_blink_us(t));
        wait_events_until(until);
        if (now_us() + 3000 < target) present_if_stale();  // never at the cost of the delay's end
    }
    sleep_until_us(target);
    const uint64_t end = now_us();
    pause_ended(pacing, static_cast<int64_t>(target), static_cast<int64_t>(end));
    host.figures.delay_over_total_us += end - target;
    ++host.figures.delays_timed;
}

bool host_graphics_available() { return true; }

void host_mode_changed() {
    host.full_redraw = true;  // what was handed over belongs to the other screen
    present();
}

void sdl_host_set_voice(bool on) { set_voice(on); }

void host_exit(int status) {
    if (host.figures.wanted) print_figures();
    close_audio();
    close_voice();
    // No SDL_Quit: destroying the window can race SDL's own wake-up message
    // to it on a second X connection, and the X library then reports the
    // dead window on stderr. Ending the process closes the window cleanly.
    // not fflush(nullptr): the voice's thread may hold its connection's
    // stream while it waits on a speech service that hung
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
