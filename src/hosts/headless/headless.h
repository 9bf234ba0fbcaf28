// The headless host: a virtual clock, a key script and a tone log. Used by
// the tests and by quirto-replay.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ScriptWord {
    enum Kind { Key, Shot, Wait, Overlay } kind;  // Overlay: the laboratory's key, Ctrl+L in the window
    std::string codes;                            // Key: the codes handed over (0 + scan code for an extended key)
    std::string name;  // Shot: file name; Key: the word it came from (a typed text: on its first key)
    long wait_ms;      // Wait
};

struct ToneRecord {
    uint64_t start_ms;
    int hz;
    uint64_t duration_ms;
};

struct AnnouncementRecord {
    uint64_t ms;
    bool assertive;
    std::string text;
};

struct HeadlessHost {
    std::vector<ScriptWord> script;
    size_t next_word;
    size_t word_codes_fed;  // of the last key word's codes, how many went to the key queue
    uint64_t now_ms;
    uint64_t last_effect_ms;  // when the previous word took effect
    std::vector<ToneRecord> tones;
    std::vector<AnnouncementRecord> announcements;
    bool tone_on;
    bool graphics_fails;     // init_graphics reports failure
    uint64_t time_limit_ms;  // virtual time after which the run is stopped (0: none)
    uint64_t key_asks;       // how often the program asked for a key
    // Called when a shot word takes effect.
    void (*on_shot)(const std::string& name);
    // Called when the program ends; must not return (a hook that does
    // aborts the process: a function pointer cannot say [[noreturn]]).
    void (*on_exit)(int status);
    // Called when the program asks for a key and the script is used up, or
    // the time limit passes; must not return (as on_exit).
    void (*on_script_end)(bool time_limit);
    // When set, asked for keys once the script is used up: pushes codes onto
    // the key queue and answers true, or answers false (with block, the end
    // of the script; without, no key waits yet).
    bool (*on_key_wanted)(bool block);
    // When set, called after the screen changed mode.
    void (*on_mode_changed)();
};

extern HeadlessHost headless;

// Resets the host, the console and the graphics surface to a fresh start.
// on_exit and on_script_end then end the process as below.
void headless_reset(std::vector<ScriptWord> script);

// How a headless run ends, for the host's own hooks and quirto-replay's:
// the closing line on the standard output, and the exit status it stands
// for (the program's own status when it ended by itself).
constexpr int headless_script_end_status = 0;
constexpr int headless_time_limit_status = 3;
int headless_report_exit(int status);
int headless_report_script_end(bool time_limit);

// The codes handed over and not yet read: in the key queue, and those of
// the last key word that wait for room in it.
size_t headless_codes_waiting();
