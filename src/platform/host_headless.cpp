/*
 * Runs the program without a window, keyboard or real clock: keys come from a script, and time is
 * a counter that moves only when the program delays or a blocking key read serves a wait. Both key
 * calls go through advance_script, which takes words in order and queues key bytes until the queue
 * has something to read. All of this state is in the global headless. headless_reset must come
 * first, since it installs the exit and script-end callbacks, which are called without a null
 * check.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/cp860.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/host.h"

HeadlessHost headless;

namespace {

struct NamedKey {
    const char* name;
    int code;
    bool extended;
};

const NamedKey named_keys[] = {
    {"Enter", 13, false}, {"Esc", 27, false},   {"Tab", 9, false},     {"S-Tab", 15, true},
    {"Bksp", 8, false},   {"Space", 32, false}, {"Up", 72, true},      {"Down", 80, true},
    {"Left", 75, true},   {"Right", 77, true},  {"Home", 71, true},    {"End", 79, true},
    {"PgUp", 73, true},   {"PgDn", 81, true},   {"Ins", 82, true},     {"Del", 83, true},
    {"F1", 59, true},     {"F2", 60, true},     {"F3", 61, true},      {"F4", 62, true},
    {"F5", 63, true},     {"F6", 64, true},     {"F7", 65, true},      {"F8", 66, true},
    {"F9", 67, true},     {"F10", 68, true},
};

// Keeps a shot's name to a single path component. The cast matters where char is signed: UTF-8
// bytes above 127 would be negative and fail the control character test.
bool plain_file_name(const std::string& s) {
    if (s.empty() || s == "." || s == "..") return false;
    for (char c : s)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) return false;
    return true;
}

[[noreturn]] void default_exit(int status) {
    std::printf("exit status %d\n", status);
    std::exit(status);
}

[[noreturn]] void default_script_end(bool time_limit) {
    if (time_limit) {
        std::printf("time limit reached at %llu ms\n", static_cast<unsigned long long>(headless.now_ms));
        std::exit(3);
    }
    std::printf("script ended at %llu ms\n", static_cast<unsigned long long>(headless.now_ms));
    std::exit(0);
}

void check_time_limit() {
    // A limit of 0 means none; a run that stands exactly at its limit goes on.
    if (headless.time_limit_ms && headless.now_ms > headless.time_limit_ms) headless.on_script_end(true);
}

// Lets the words that are due take effect: shots and waits, up to and
// including the next key word. With block, waits are served by advancing
// the clock.
void advance_script(bool block) {
    ++headless.key_asks;
    while (headless.pending.empty()) {
        if (headless.next_word >= headless.script.size()) {
            if (headless.on_key_wanted) {
                // True means the state has changed, so the loop looks at the queue and script
                // again. On false a poll just reports no key, while a blocking read ends the
                // script.
                if (headless.on_key_wanted(block)) continue;
                if (!block) return;
            }
            // The callback must not return, by exiting or throwing: the code below would index
            // past the script's end.
            headless.on_script_end(false);
        }
        const ScriptWord& w = headless.script[headless.next_word];
        if (w.kind == ScriptWord::Wait) {
            // Counted from the previous word's effect, so the program's own delays use up the
            // wait. With that effect at 100 and wait:50, a blocking read at 120 moves the clock to
            // 150; at 180 the wait is already over.
            const uint64_t due = headless.last_effect_ms + static_cast<uint64_t>(w.wait_ms);
            if (headless.now_ms < due) {
                if (!block) return;
                headless.now_ms = due;
                check_time_limit();
            }
        }
        headless.last_effect_ms = headless.now_ms;
        ++headless.next_word;
        if (w.kind == ScriptWord::Shot) {
            if (headless.on_shot) headless.on_shot(w.name);
        } else if (w.kind == ScriptWord::Key) {
            for (char c : w.codes) headless.pending.push_back(static_cast<uint8_t>(c));
        }
    }
}

}  // namespace

bool parse_script(const std::vector<std::string>& words, std::vector<ScriptWord>& out,
                  std::string& bad_word) {
    out.clear();
    for (const std::string& w : words) {
        bool ok = false;
        for (const NamedKey& k : named_keys) {
            if (w == k.name) {
                std::string codes;
                // Extended keys are two bytes, a zero and then the code: Up is read as 0, then 72
                // by the next call.
                if (k.extended) codes += '\0';
                codes += static_cast<char>(k.code);
                out.push_back({ScriptWord::Key, codes, w, 0});
                ok = true;
                break;
            }
        }
        if (ok) continue;
        if (w.size() >= 3 && w.front() == '\'' && w.back() == '\'') {
            long unmapped = 0;
            std::string bytes = utf8_to_cp860(w.substr(1, w.size() - 2), &unmapped);
            if (unmapped == 0) {
                // One word per character, so each is queued only once the one before it has been
                // read.
                for (char c : bytes) out.push_back({ScriptWord::Key, std::string(1, c), w, 0});
                continue;
            }
        } else if (w.rfind("shot:", 0) == 0 && plain_file_name(w.substr(5))) {
            out.push_back({ScriptWord::Shot, "", w.substr(5), 0});
            // At most nine digits after the prefix, which fit even a 32-bit long.
            continue;
        } else if (w.rfind("wait:", 0) == 0 && w.size() > 5 && w.size() <= 14) {
            bool digits = true;
            for (size_t i = 5; i < w.size(); ++i) digits = digits && w[i] >= '0' && w[i] <= '9';
            if (digits) {
                out.push_back({ScriptWord::Wait, "", "", std::atol(w.c_str() + 5)});
                continue;
            }
        }
        bad_word = w;
        return false;
    }
    return true;
}

// Clears callbacks and the time limit too, so set those after this call.
void headless_reset(const std::vector<ScriptWord>& script) {
    headless.script = script;
    headless.next_word = 0;
    headless.pending.clear();
    headless.now_ms = 0;
    headless.last_effect_ms = 0;
    headless.tones.clear();
    headless.tone_on = false;
    headless.graphics_fails = false;
    headless.time_limit_ms = 0;
    headless.key_asks = 0;
    headless.on_shot = nullptr;
    headless.on_exit = default_exit;
    headless.on_script_end = default_script_end;
    headless.on_key_wanted = nullptr;
    headless.on_mode_changed = nullptr;
    console_reset();
    graphics = GraphicsState{};
}

int host_read_key() {
    advance_script(true);
    int c = headless.pending.front();
    headless.pending.pop_front();
    return c;
}

bool host_key_pressed() {
    advance_script(false);
    return !headless.pending.empty();
}

void host_delay_ms(long ms) {
    headless.now_ms += static_cast<uint64_t>(ms);
    check_time_limit();
}

uint64_t host_now_ms() { return headless.now_ms; }

void host_sound(int hz) {
    // Closes the sounding tone first, as only the last entry can still be given its duration.
    if (headless.tone_on) host_no_sound();
    headless.tones.push_back({headless.now_ms, hz, 0});
    headless.tone_on = true;
}

void host_no_sound() {
    if (!headless.tone_on) return;
    headless.tones.back().duration_ms = headless.now_ms - headless.tones.back().start_ms;
    headless.tone_on = false;
}

bool host_graphics_available() { return !headless.graphics_fails; }

void host_mode_changed() {
    if (headless.on_mode_changed) headless.on_mode_changed();
}

void host_count_instant() {}

void host_exit(int status) { headless.on_exit(status); }
