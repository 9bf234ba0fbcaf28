// Inside the desktop host: what its parts share. host_sdl.cpp opens the
// window and does the waits; clock.cpp keeps time, present.cpp hands the
// screen to the window, events.cpp turns the window's events into keys,
// audio.cpp plays the tone, figures.cpp counts for QUIRTO_STATS=1 and
// save.cpp saves the screen and the data.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace sdl {

extern SDL_Window* window;
constexpr const char* window_title = "PROGRAMA QUIRTO 1.0";

// clock.cpp: microseconds since the host started
void start_clock();
uint64_t now_us();
void sleep_until_us(uint64_t target_us);

// present.cpp
constexpr uint64_t frame_interval_us = 16667;  // presents at most ~60 times a second
extern uint64_t last_present_us;
extern bool presented_once;
extern bool present_wanted;  // a wait skipped a present for the rate limit, or the window needs one
extern bool full_redraw;     // the window lost its contents or changed size
bool cursor_matters();
uint64_t next_blink_us(uint64_t us);
uint64_t present_cost_us();
void prepare_first_present();   // at the start: the memory the first present writes
void prepare_window_surface();  // once the window has its surface
void present();
void present_if_due();
void present_if_stale();
void toggle_fullscreen();

// events.cpp
extern uint64_t last_pump_us;
void pump_events();
void pump_events_if_stale();
void wait_events_until(uint64_t target_us);

// save.cpp: Ctrl+S and Ctrl+D; true when the key was one of them
bool save_key(const SDL_KeyboardEvent& k);
void restore_title_if_due();

// save.cpp: Ctrl+S and Ctrl+D; true when the key was one of them
bool save_key(const SDL_KeyboardEvent& k);
void restore_title_if_due();

// audio.cpp
void close_audio();

// voice.cpp: the announcements spoken (--voz, Ctrl+Alt+V) and logged
// (QUIRTO_ANNOUNCE_LOG)
void set_voice(bool on);
void toggle_voice();
void close_voice();

// figures.cpp (QUIRTO_STATS=1)
struct Figures {
    bool wanted;
    uint64_t frames_presented;
    uint64_t instants_shown, first_instant_us, last_instant_us;
    uint64_t video_ready_us, window_ready_us, first_present_us;  // the start-up's stages
    uint64_t present_calls, present_total_us, present_max_us;    // time spent presenting
    uint64_t delay_over_total_us, delays_timed;                  // how late the pauses end
    uint64_t held_up_total_us;                                   // the program held up between pauses, made up later
};
extern Figures figures;
void print_figures();

}  // namespace sdl
