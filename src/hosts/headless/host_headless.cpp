#include <cstdio>
#include <cstdlib>
#include <utility>

#include "access/announcer.h"
#include "access/screen_model.h"
#include "hosts/headless/headless.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/host.h"
#include "machine/key_queue.h"
#include "machine/preferences.h"

HeadlessHost headless;

namespace {

[[noreturn]] void default_exit(int status) { std::exit(headless_report_exit(status)); }

[[noreturn]] void default_script_end(bool time_limit) { std::exit(headless_report_script_end(time_limit)); }

// The hooks that end a run; one that returns breaks the run's contract.
[[noreturn]] void end_of_script(bool time_limit) {
    headless.on_script_end(time_limit);
    std::abort();
}

void check_time_limit() {
    if (headless.time_limit_ms && headless.now_ms > headless.time_limit_ms) end_of_script(true);
}

// Hands the key word's codes to the key queue as far as they fit, an
// extended key whole: a word may hold a longer text than the queue.
void feed_word_codes() {
    if (headless.next_word == 0) return;
    const ScriptWord& w = headless.script[headless.next_word - 1];
    if (w.kind != ScriptWord::Key) return;
    size_t& fed = headless.word_codes_fed;
    while (fed < w.codes.size()) {
        const uint8_t c = static_cast<uint8_t>(w.codes[fed]);
        if (c == 0 && fed + 1 < w.codes.size()) {
            if (!key_queue_push_extended(static_cast<uint8_t>(w.codes[fed + 1]))) return;
            fed += 2;
        } else {
            if (!key_queue_push(c)) return;
            ++fed;
        }
    }
}

// Lets the words that are due take effect: shots and waits, up to and
// including the next key word. With block, waits are served by advancing
// the clock.
void advance_script(bool block) {
    ++headless.key_asks;
    feed_word_codes();
    while (key_queue_empty() && !overlay_requested()) {
        if (headless.next_word >= headless.script.size()) {
            if (headless.on_key_wanted) {
                if (headless.on_key_wanted(block)) continue;
                if (!block) return;
            }
            end_of_script(false);
        }
        const ScriptWord& w = headless.script[headless.next_word];
        if (w.kind == ScriptWord::Wait) {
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
            headless.word_codes_fed = 0;
            feed_word_codes();
        } else if (w.kind == ScriptWord::Overlay) {
            // the console opens it, or closes it, at this wait
            request_overlay();
        }
    }
}

}  // namespace

int headless_report_exit(int status) {
    std::printf("exit status %d\n", status);
    return status;
}

int headless_report_script_end(bool time_limit) {
    std::printf(time_limit ? "time limit reached at %llu ms\n" : "script ended at %llu ms\n",
                static_cast<unsigned long long>(headless.now_ms));
    return time_limit ? headless_time_limit_status : headless_script_end_status;
}

void headless_reset(std::vector<ScriptWord> script) {
    headless.script = std::move(script);
    headless.next_word = 0;
    headless.word_codes_fed = 0;
    key_queue_clear();
    headless.now_ms = 0;
    headless.last_effect_ms = 0;
    headless.tones.clear();
    headless.announcements.clear();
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
    model_reset();
    announcer_reset();
    graphics = GraphicsState{};
    preferences = Preferences{};
}

size_t headless_codes_waiting() {
    size_t n = static_cast<size_t>(key_queue.count);
    if (headless.next_word > 0 && headless.script[headless.next_word - 1].kind == ScriptWord::Key)
        n += headless.script[headless.next_word - 1].codes.size() - headless.word_codes_fed;
    return n;
}

void host_wait_key() {
    announce_screen();  // what the screen says, before the wait for the key that answers it
    advance_script(true);
}

void host_poll_keys() { advance_script(false); }

void host_delay_ms(long ms) {
    headless.now_ms += static_cast<uint64_t>(ms);
    check_time_limit();
}

void host_sound(int hz) {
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

void host_announce(const char* utf8, bool assertive) {
    headless.announcements.push_back({headless.now_ms, assertive, utf8});
}

void host_exit(int status) {
    headless.on_exit(status);
    std::abort();  // the hook must not return
}
