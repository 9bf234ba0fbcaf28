// Inside the desktop host: what its parts share. host_sdl.cpp opens the
// window and does the waits; clock.cpp keeps time, present.cpp hands the
// screen to the window (x11_put.cpp the small changes on X11), events.cpp
// turns the window's events into keys, audio.cpp plays the tone,
// figures.cpp counts for QUIRTO_STATS=1 and save.cpp saves the screen and
// the data.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "hosts/sdl/window.h"

namespace sdl {

constexpr const char* window_title = "PROGRAMA QUIRTO 1.0";

// What QUIRTO_STATS=1 prints at the end (figures.cpp).
struct Figures {
    bool wanted;
    uint64_t frames_presented;
    uint64_t instants_shown, first_instant_us, last_instant_us;
    uint64_t video_ready_us, window_ready_us, first_present_us;  // the start-up's stages
    uint64_t present_calls, present_total_us, present_max_us;    // time spent presenting
    uint64_t delay_over_total_us, delays_timed;                  // how late the pauses end
    uint64_t held_up_total_us;                                   // the program held up between pauses, made up later
    uint64_t work_total_us, works_timed;                         // the program's work from a pause's end to the next
};

// The desktop host's state, shared by its parts.
struct Host {
    SDL_Window* window = nullptr;
    uint64_t last_present_us = 0;
    bool presented_once = false;
    bool present_wanted = false;  // a wait skipped a present for the rate limit, or the window needs one
    bool full_redraw = true;      // the window lost its contents or changed size
    uint64_t last_pump_us = 0;
    Figures figures{};
    SaveData saved_data{};        // what Ctrl+D saves
    uint64_t title_reset_us = 0;  // when the title naming a saved file gives way; 0: not shown
    AnswerHooks answer_hooks{};   // what Ctrl+R asks of the program's side
};
extern Host host;

// host_sdl.cpp: what the window needs only once its first frame is shown
void settle_window();

// clock.cpp: microseconds since the host started
void start_clock();
uint64_t now_us();
void sleep_until_us(uint64_t target_us);

// present.cpp
constexpr uint64_t frame_interval_us = 16667;  // presents at most ~60 times a second
uint64_t present_cost_us();
void prepare_first_present();   // at the start: the memory the first present writes
void prepare_window_surface();  // once the window has its surface
void present();
void present_if_due();
void present_if_stale();
void toggle_fullscreen();
bool surface_is_xrgb(const SDL_Surface* s);

// x11_put.cpp: the rows r of a 32-bit surface straight to the X server,
// without waiting for its answer; false where that is not possible (not
// X11, another visual), and SDL must hand them over.
bool put_rows_unwaited(SDL_Surface* surf, const SDL_Rect& r);
// The whole 640x480 frame (0xAARRGGBB) at twice its size with its top left
// corner at x, y of the window, scaled by the X server; false where that is
// not possible (not X11, no render extension, another visual).
bool put_frame_doubled(const uint32_t* frame, int x, int y);

// events.cpp
void pump_events();
void pump_events_if_stale();
void wait_events_until(uint64_t target_us);

// save.cpp: Ctrl+S and Ctrl+D; true when the key was one of them
bool save_key(const SDL_KeyboardEvent& k);
void restore_title_if_due();
void set_title(const char* utf8);
// The window's own title with a text after it for a while (microseconds).
void show_title_for(const char* text, uint64_t shown_us);

// answer.cpp: Ctrl+R and the keys and text of its field; true when they
// were its own
bool answer_key(const SDL_KeyboardEvent& k);
bool answer_text(const char* utf8);

// audio.cpp
void close_audio();

// voice.cpp: the announcements spoken (--voz, Ctrl+Alt+V) and logged
// (QUIRTO_ANNOUNCE_LOG)
void set_voice(bool on);
void toggle_voice();
void close_voice();

// figures.cpp (QUIRTO_STATS=1)
void print_figures();

}  // namespace sdl
