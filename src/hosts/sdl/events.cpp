// The window's events: keys as DOS codes into the key queue, and the
// window closed, exposed or resized.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "hosts/sdl/sdl_host.h"
#include "machine/console.h"
#include "machine/host.h"
#include "machine/key_queue.h"
#include "machine/keys.h"
#include "machine/text.h"

namespace sdl {

namespace {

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

// The keys that arrive as an extended key, by the key SDL reports.
constexpr struct ExtendedKey {
    SDL_Keycode sym;
    int scan;
} extended_keys[] = {
    {SDLK_F1, key::f1},       {SDLK_F2, key::f2},         {SDLK_F3, key::f3},       {SDLK_F4, key::f4},
    {SDLK_F5, key::f5},       {SDLK_F6, key::f6},         {SDLK_F7, key::f7},       {SDLK_F8, key::f8},
    {SDLK_F9, key::f9},       {SDLK_F10, key::f10},       {SDLK_HOME, key::home},   {SDLK_UP, key::up},
    {SDLK_PAGEUP, key::pgup}, {SDLK_LEFT, key::left},     {SDLK_RIGHT, key::right}, {SDLK_END, key::end},
    {SDLK_DOWN, key::down},   {SDLK_PAGEDOWN, key::pgdn}, {SDLK_INSERT, key::ins},  {SDLK_DELETE, key::del},
};

// Keys without a character. Printable characters arrive as text input
// instead, so that every keyboard layout gives the right one and no key is
// delivered twice.
void on_key_down(const SDL_KeyboardEvent& k) {
    const Uint16 mod = k.keysym.mod;
    host.drop_keypad_text = false;
    if (answer_key(k)) return;
    if (save_key(k)) return;
    // the laboratory's key, which the program never reads: it opens over
    // the screen shown, or closes
    if (k.keysym.sym == SDLK_l && (mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_SHIFT | KMOD_GUI))) {
        if (!k.repeat) request_overlay();
        return;
    }
    // The keypad's decimal key types the decimal comma whatever the layout
    // makes of it (a Portuguese one gives "."); the text it also sends is
    // dropped.
    if ((mod & KMOD_NUM) &&
        (k.keysym.scancode == SDL_SCANCODE_KP_PERIOD || k.keysym.scancode == SDL_SCANCODE_KP_DECIMAL)) {
        key_queue_push(',');
        host.drop_keypad_text = true;
        return;
    }
    // the window's own key, which the program never reads
    if (k.keysym.sym == SDLK_v && (mod & KMOD_CTRL) && (mod & KMOD_ALT)) {
        if (!k.repeat) toggle_voice();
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
    default: break;
    }
    for (const ExtendedKey& e : extended_keys) {
        if (e.sym == k.keysym.sym) {
            key_queue_push_extended(static_cast<uint8_t>(e.scan));
            return;
        }
    }
    // With Num Lock on the keypad types digits (text input); off, it moves.
    if (!(mod & KMOD_NUM)) {
        if (const uint8_t scan = keypad_scan(k.keysym.scancode)) key_queue_push_extended(scan);
    }
}

void on_text_input(const char* utf8) {
    if (answer_text(utf8)) return;
    if (host.drop_keypad_text) {
        host.drop_keypad_text = false;
        if (utf8[0] != '\0' && utf8[1] == '\0') return;
    }
    // one code page 860 byte per character; characters without one, and
    // malformed bytes, are dropped
    const std::string_view text(utf8);
    for (size_t i = 0; i < text.size();) {
        char32_t code;
        if (!utf8_next(text, i, code)) continue;
        const int b = unicode_to_cp860(code);
        if (b >= 0) key_queue_push(static_cast<uint8_t>(b));
    }
}

void handle_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: host_exit(1);
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) host_exit(1);
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
            host.full_redraw = true;
            host.present_wanted = true;
        }
        return;
    case SDL_KEYDOWN: on_key_down(e.key); return;
    case SDL_TEXTINPUT: on_text_input(e.text.text); return;
    case SDL_DROPFILE:
        if (e.drop.file && host.on_drop) {
            char said[256] = "";
            host.on_drop(e.drop.file, said, sizeof said);
            if (said[0]) show_title_for(said, 8000000);
            host.present_wanted = true;
        }
        SDL_free(e.drop.file);
        return;
    default: return;
    }
}

}  // namespace

void pump_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
    host.last_pump_us = now_us();
    restore_title_if_due();
}

// Asking the window system for events costs tens of microseconds; a
// full-speed run asks several times a millisecond, and every 4 ms
// keeps keys and the window as prompt as anyone can see.
void pump_events_if_stale() {
    if (now_us() - host.last_pump_us >= 4000) pump_events();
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

}  // namespace sdl
