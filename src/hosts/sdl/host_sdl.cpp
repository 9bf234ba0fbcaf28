// quirto's desktop host: the program in one window, through SDL2 alone.
//
// What it implements (machine/host.h): a resizable window showing the 4:3
// logical screen scaled to fit, nearest neighbour, black bars around it,
// presented through the window's surface, only the areas that changed and
// at most ~60 times a second; the keyboard as DOS key codes (printable
// characters from text input, so that every layout types its own); a
// square-wave tone; a monotonic clock whose pauses end on time; Alt+Enter
// full screen, Ctrl+S the screen as PNG, Ctrl+D the run's data as CSV, and
// Ctrl+Alt+V the voice (the announcements through speech-dispatcher).
//
// Limits: one window on one display, through the video drivers SDL has
// (X11, Wayland, KMSDRM); no mouse; a display SDL cannot draw on (an 8-bit
// palette, or 30 bits without OpenGL) is said on stderr, in one line, and
// ends the program; without an audio device the tones are silent.
//
// Dependencies: SDL2 (video, events, audio), the C and C++ runtimes;
// libspeechd.so.2 loaded at run time when the voice is wanted. No window
// system library of its own.
//
// Its state is one record, sdl::host (sdl_host.h). This file opens the
// window and does the waits; its other parts are beside it.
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
#include "machine/console.h"
#include "machine/host.h"
#include "machine/icon.h"
#include "machine/key_queue.h"
#include "machine/render.h"

using namespace sdl;

sdl::Host sdl::host;

namespace {

bool set_in_environment(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// A real display only: SDL would otherwise settle for an invisible
// offscreen one. SDL_VIDEODRIVER, when set, is the user's own choice; set
// empty it chooses nothing, and our choice then overrides it.
bool init_video() {
    if (SDL_Init(0) != 0) return false;
    if (set_in_environment("SDL_VIDEODRIVER")) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const bool x11 = set_in_environment("DISPLAY"), wayland = set_in_environment("WAYLAND_DISPLAY");
    const struct {
        const char* name;
        bool worth_trying;
    } drivers[] = {{"x11", x11}, {"wayland", wayland}, {"KMSDRM", !x11 && !wayland}};
    for (const auto& d : drivers) {
        if (!d.worth_trying) continue;
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, d.name, SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        std::snprintf(host.video_error, sizeof host.video_error, "%s: %s", d.name, SDL_GetError());
        for (char* c = host.video_error; *c; ++c)
            if (*c == '\n') *c = ' ';  // one line
    }
    return false;
}

// Start-up work the window has no use for, skipped through variables of
// the environment that hold only while SDL starts and the window opens:
// programs started later (a speech service that starts itself) see the
// environment the program was given.
// - The program reads no composed text (digits, signs, a comma and named
//   keys), and the X library would otherwise parse the locale's whole table
//   of compositions (thousands of lines) as SDL opens its input method.
// - Without a session bus, the D-Bus library that SDL asks for one would
//   start a helper process to look for one, or even start a bus that then
//   outlives the program. The window needs none (SDL uses it for input
//   methods and for keeping the screen saver off, which X does too).
struct StartUpVariable {
    const char* name;
    const char* value;
    bool set_here;
};

void set_for_start_up(StartUpVariable* vars, int n) {
    for (int i = 0; i < n; ++i)
        vars[i].set_here = !std::getenv(vars[i].name) && setenv(vars[i].name, vars[i].value, 0) == 0;
}

void unset_after_start_up(StartUpVariable* vars, int n) {
    for (int i = 0; i < n; ++i)
        if (vars[i].set_here) unsetenv(vars[i].name);
}

void no_window(const char* why) {
    std::fprintf(stderr, "quirto: não foi possível abrir a janela: %s\n", why);
    SDL_Quit();
    std::exit(1);
}

// The window at 2x where the display has room for it, else 1x, and its
// surface; false when SDL cannot make a surface for this display's colours.
bool open_window() {
    int scale = 2;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < 2 * frame_width || usable.h < 2 * frame_height))
        scale = 1;
    host.window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * frame_width,
                                   scale * frame_height, SDL_WINDOW_RESIZABLE);
    if (!host.window) {
        char why[300];
        std::snprintf(why, sizeof why, "o SDL não a criou (%s)", SDL_GetError());
        no_window(why);
    }
    if (SDL_GetWindowSurface(host.window)) return true;
    SDL_DestroyWindow(host.window);
    host.window = nullptr;
    return false;
}

}  // namespace

void sdl_host_start() {
    start_clock();
    const char* stats = std::getenv("QUIRTO_STATS");
    host.figures.wanted = stats && std::strcmp(stats, "1") == 0;
    prepare_first_present();
    StartUpVariable start_up[] = {{"XCOMPOSEFILE", "/dev/null", false},
                                  {"DBUS_SESSION_BUS_ADDRESS", "disabled:", false}};
    constexpr int start_up_count = sizeof start_up / sizeof start_up[0];
    set_for_start_up(start_up, start_up_count);

    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!init_video()) {
        if (host.video_error[0])
            std::fprintf(stderr, "quirto: não há tela onde abrir a janela (%s)\n", host.video_error);
        else
            std::fprintf(stderr, "quirto: não há tela onde abrir a janela\n");
        std::exit(1);
    }
    host.figures.video_ready_us = now_us();
    // The host scales by itself: on X11 the window surface is shared memory
    // handed to the server, and a texture (OpenGL) behind it would only add
    // start-up time, unless the user asks SDL for one
    // (SDL_FRAMEBUFFER_ACCELERATION). Other drivers (Wayland) have no
    // surface of their own and need SDL's.
    const bool x11 = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    if (x11) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!open_window()) {
        // SDL's X11 surface knows only 15 to 32-bit RGB windows; a texture
        // (OpenGL) takes the display's colours, a 30-bit one among them
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !open_window())
            no_window(
                "o SDL não sabe desenhar nas cores desta tela (uma de 8 bits, com paleta, ou uma de 30 bits sem "
                "OpenGL); abra-o numa tela de 16 ou 24 bits");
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
    unset_after_start_up(start_up, start_up_count);
}

// What the window needs only once its first frame is shown: SDL sets a
// least size with a resize, a move and a raise of the window, a couple of
// milliseconds on the way to the first frame.
void sdl::settle_window() { SDL_SetWindowMinimumSize(host.window, frame_width / 2, frame_height / 2); }

void host_wait_key() {
    announce_screen();              // what the screen says, before the wait for the key that answers it
    pause_key_waited(host.pacing);  // the wait for a key is no work of the program's
    pump_events();
    if (!key_queue_empty() || overlay_requested()) return;
    present();  // the screen is always up to date before a blocking wait
    while (key_queue_empty() && !overlay_requested()) {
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
    if (host.pacing.pause_ended_us >= 0 && start - static_cast<uint64_t>(host.pacing.pause_ended_us) < 50000) {
        host.figures.work_total_us += start - static_cast<uint64_t>(host.pacing.pause_ended_us);
        ++host.figures.works_timed;
    }
    const int64_t held = pause_held_up_us(host.pacing, static_cast<int64_t>(start));
    host.figures.held_up_total_us += static_cast<uint64_t>(held);
    const uint64_t target = static_cast<uint64_t>(
        pause_due_us(host.pacing, static_cast<int64_t>(start), static_cast<int64_t>(ms) * 1000, held));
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
    pause_ended(host.pacing, static_cast<int64_t>(target), static_cast<int64_t>(end));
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
