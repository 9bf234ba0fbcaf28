// Ctrl+R: the answer to a lesson's question, typed in the window's title
// bar so that the program's screens stay as they are and the program never
// sees the keys (full screen gives way to the window, whose title bar it
// hides). First the student's name (skipped once an attempt fixed it), then
// the value with a decimal comma; Enter checks, Esc closes.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "hosts/sdl/sdl_host.h"
#include "machine/host.h"

namespace sdl {

namespace {

using Field = AnswerField::Field;
AnswerField& answer = host.answer;

// A told result stays in the title long enough to copy its code.
constexpr uint64_t result_shown_us = 120000000;

char* text_of(Field f) { return f == Field::Name ? answer.name : answer.value; }
size_t capacity_of(Field f) { return f == Field::Name ? sizeof answer.name : sizeof answer.value; }

void show_field() {
    char title[512];
    if (answer.field == Field::Name)
        std::snprintf(title, sizeof title, "%s: Responder: o seu nome: %s_ (Enter segue, Esc fecha)", window_title,
                      answer.name);
    else
        std::snprintf(title, sizeof title, "%s: Responder: %s = %s_ (vírgula decimal; Enter confere, Esc fecha)",
                      window_title, host.answer_hooks.label(), answer.value);
    host.title_reset_us = 0;
    set_title(title);
}

void say(const char* text, bool assertive) { host_announce(text, assertive); }

void open_field() {
    // the field is in the title bar, which full screen hides
    if (SDL_GetWindowFlags(host.window) & SDL_WINDOW_FULLSCREEN) toggle_fullscreen();
    const char* fixed = host.answer_hooks.fixed_name();
    if (fixed[0]) std::snprintf(answer.name, sizeof answer.name, "%s", fixed);
    answer.field = fixed[0] ? Field::Value : Field::Name;
    answer.value[0] = '\0';
    show_field();
    char spoken[256];
    if (answer.field == Field::Name)
        std::snprintf(spoken, sizeof spoken, "Responder. Escreva o seu nome e tecle Enter.");
    else
        std::snprintf(spoken, sizeof spoken, "Responder: %s. Escreva o valor e tecle Enter.",
                      host.answer_hooks.label());
    say(spoken, false);
}

void close_field() {
    answer.field = Field::Closed;
    set_title(window_title);
    say("Resposta fechada", false);
}

void enter() {
    if (answer.field == Field::Name) {
        if (!answer.name[0]) return;
        answer.field = Field::Value;
        show_field();
        char spoken[256];
        std::snprintf(spoken, sizeof spoken, "%s. Escreva o valor e tecle Enter.", host.answer_hooks.label());
        say(spoken, false);
        return;
    }
    char told[512];
    const bool done = host.answer_hooks.answer(answer.name, answer.value, told, sizeof told);
    say(told, true);
    if (done) {
        answer.field = Field::Closed;
        show_title_for(told, result_shown_us);
        return;
    }
    answer.value[0] = '\0';
    char title[768];
    std::snprintf(title, sizeof title, "%s: %s: %s = _", window_title, told, host.answer_hooks.label());
    set_title(title);
}

// Backspace takes the last character, all its bytes.
void take_back(char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && (static_cast<unsigned char>(text[n - 1]) & 0xC0) == 0x80) --n;
    if (n > 0) --n;
    text[n] = '\0';
}

}  // namespace

bool answer_key(const SDL_KeyboardEvent& k) {
    const Uint16 mod = k.keysym.mod;
    if (answer.field == Field::Closed) {
        if (k.keysym.sym != SDLK_r || !(mod & KMOD_CTRL) || (mod & (KMOD_ALT | KMOD_SHIFT | KMOD_GUI))) return false;
        if (k.repeat) return true;
        if (!host.answer_hooks.asked || !host.answer_hooks.asked()) {
            show_title_for("esta aula não faz pergunta", 5000000);
            say("Esta aula não faz pergunta.", true);
            return true;
        }
        open_field();
        return true;
    }
    // while the field is open every key is its own
    switch (k.keysym.sym) {
    case SDLK_ESCAPE: close_field(); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (!k.repeat) enter();
        break;
    case SDLK_BACKSPACE:
        take_back(text_of(answer.field));
        show_field();
        break;
    default: break;
    }
    return true;
}

bool answer_text(const char* utf8) {
    if (answer.field == Field::Closed) return false;
    char* text = text_of(answer.field);
    const size_t room = capacity_of(answer.field);
    const size_t n = std::strlen(text), k = std::strlen(utf8);
    if (n + k < room) std::memcpy(text + n, utf8, k + 1);
    show_field();
    return true;
}

}  // namespace sdl

void sdl_host_on_answer(AnswerHooks hooks) { sdl::host.answer_hooks = hooks; }

void sdl_host_on_drop(DropHook hook) { sdl::host.on_drop = hook; }
