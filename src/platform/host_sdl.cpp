// The desktop host: one SDL2 window showing the 4:3 logical screen, the
// keyboard as DOS key codes, a square-wave tone and a real clock. This file
// opens the window and does the waits; the other parts are in sdl/.
#include "platform/host_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "platform/icon.h"
#include "platform/key_queue.h"
#include "platform/render.h"
#include "platform/sdl/sdl_host.h"

using namespace sdl;

SDL_Window* sdl::window;

namespace {

char video_error[200];  // why the last video driver tried did not start

// When the last pause of a run ended; 0 when a wait for a key followed it.
uint64_t pause_ended_us;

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
    figures.wanted = stats && std::strcmp(stats, "1") == 0;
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
    figures.video_ready_us = now_us();
    // The host scales by itself: on X11 the window surface is shared memory
    // handed to the server, and a GL-backed one would only add start-up time.
    // Other drivers (Wayland) have no surface of their own and need SDL's.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // 2x where the display has room for it, else 1x
    int scale = 2;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < 2 * frame_width || usable.h < 2 * frame_height))
        scale = 1;
    window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * frame_width,
                              scale * frame_height, SDL_WINDOW_RESIZABLE);
    if (!window || !SDL_GetWindowSurface(window)) {
        std::fprintf(stderr, "quirto: cannot open the window (%s)\n", SDL_GetError());
        SDL_Quit();
        std::exit(1);
    }
    prepare_window_surface();
    figures.window_ready_us = now_us();
    SDL_SetWindowMinimumSize(window, frame_width / 2, frame_height / 2);
    // The icon table outlives the surface, which only borrows its bytes.
    if (SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(window_icon_rgba), window_icon_width,
                                               window_icon_height, 32, 4 * window_icon_width, SDL_PIXELFORMAT_RGBA32)) {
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
    pause_ended_us = 0;  // the wait for a key was no work of the program's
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

namespace {
// How late the last pause ended, and when: the next pause, if it follows
// soon, is that much shorter, so that a run keeps its pace on average when
// a present or a busy machine holds the program up past a 1 ms pause.
uint64_t late_us, late_at_us;
constexpr uint64_t max_late_us = 50000, catch_up_within_us = 50000;

// The program can be held up between pauses too, by a busy machine that
// takes the processor from it for a millisecond or more wherever it is. The
// usual work between two pauses of a run (its median, learnt as the run
// goes) is the program's own; a stretch well beyond it was held up, and
// what it took beyond the usual is made up like a late pause.
uint64_t usual_work_us = 50;
constexpr uint64_t held_up_margin_us = 100;

uint64_t held_up_us(uint64_t start) {
    if (!pause_ended_us || start - pause_ended_us >= catch_up_within_us) return 0;
    const uint64_t work = start - pause_ended_us;
    if (work > usual_work_us)
        ++usual_work_us;
    else if (work < usual_work_us && usual_work_us > 1)
        --usual_work_us;
    return work > 2 * usual_work_us + held_up_margin_us ? work - usual_work_us : 0;
}
}  // namespace

void host_delay_ms(long ms) {
    const uint64_t start = now_us(), length = static_cast<uint64_t>(ms) * 1000u;
    const uint64_t held = held_up_us(start);
    figures.held_up_total_us += held;
    const uint64_t owed =
        std::min((late_at_us && start - late_at_us <= catch_up_within_us ? late_us : 0) + held, max_late_us);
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
    pause_ended_us = end;
    figures.delay_over_total_us += end - target;
    ++figures.delays_timed;
}

uint64_t host_now_ms() { return now_us() / 1000; }

bool host_graphics_available() { return true; }

void host_mode_changed() {
    full_redraw = true;  // what was handed over belongs to the other screen
    present();
}

void sdl_host_set_voice(bool on) { set_voice(on); }

void host_exit(int status) {
    if (figures.wanted) print_figures();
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
