// Inside the desktop host: its one record and what its parts share.
// host_sdl.cpp opens the window and does the waits; clock.cpp keeps time,
// present.cpp hands the screen to the window, events.cpp turns the
// window's events into keys, audio.cpp plays the tone, voice.cpp speaks,
// figures.cpp counts for QUIRTO_STATS=1, save.cpp saves the screen and the
// data, and answer.cpp takes Ctrl+R's answer in the title bar.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

#include "hosts/pause_pacing.h"
#include "hosts/sdl/window.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/render.h"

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

// What the window shows and what was last handed to it (present.cpp).
struct Presenting {
    uint32_t frame[frame_width * frame_height];  // the text screen rendered at 640x480
    bool shown_cursor_on;
    // The text screen as last rendered into frame, so that a cursor blink
    // or a typed digit renders its own rows, not the whole screen; and the
    // logical rows rendered since the last hand-over.
    ConsoleCell rendered_cells[console_rows][console_cols];
    int rendered_cursor_row = -1;  // 0-based; -1: no cursor drawn
    int rendered_cursor_col = 0;
    int rendered_first = 0, rendered_last = frame_height - 1;
    uint32_t shown[frame_width * frame_height];              // the text frame as last handed over
    uint8_t shown_indexes[graphics_height][graphics_width];  // the graphics screen as last handed over
    FrameLayout layout;
    const SDL_Surface* laid_out_surface = nullptr;  // the surface the layout was made for
    int laid_out_w = 0, laid_out_h = 0;
    std::vector<uint32_t> converted;  // scaled pixels when the surface is not 32-bit RGB
    uint64_t recent_us = 500;         // what a present has cost lately
};

// The tone (audio.cpp); the audio callback reads it on SDL's audio thread.
struct Tone {
    bool tried;
    SDL_AudioDeviceID device;
    int rate;
    std::atomic<int> hz{0};
    double phase;  // audio thread only
};

// The voice (voice.cpp). What the window wants said goes to a thread of
// its own through the mailbox, which that thread owns from its start.
struct Mailbox;
struct Voice {
    bool wanted;
    FILE* log;
    bool log_opened;
    Mailbox* mailbox;
};

// Ctrl+R's field in the title bar (answer.cpp).
struct AnswerField {
    enum class Field { Closed, Name, Value };
    Field field = Field::Closed;
    char name[96] = "";
    char value[48] = "";
};

// The desktop host's state, shared by its parts.
struct Host {
    timespec start_time;  // CLOCK_MONOTONIC when the host started
    SDL_Window* window = nullptr;
    char video_error[200];  // why the last video driver tried did not start
    PausePacing pacing;     // the pauses' pace, and how late and how held up they were
    uint64_t last_present_us = 0;
    bool presented_once = false;
    bool present_wanted = false;  // a wait skipped a present for the rate limit, or the window needs one
    bool full_redraw = true;      // the window lost its contents or changed size
    uint64_t last_pump_us = 0;
    bool drop_keypad_text = false;  // the keypad's decimal key typed a comma: its text is dropped
    Presenting presenting;
    Tone tone;
    Voice voice;
    Figures figures{};
    SaveData saved_data{};                                     // what Ctrl+D saves
    uint8_t saved_text[text_pixel_width * text_pixel_height];  // the text screen's indexes Ctrl+S saves
    uint64_t title_reset_us = 0;  // when the title naming a saved file gives way; 0: not shown
    AnswerHooks answer_hooks{};   // what Ctrl+R asks of the program's side
    AnswerField answer;
    DropHook on_drop = nullptr;  // a file dropped on the window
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
