// The window's voice: every announcement spoken through speech-dispatcher
// (Debian's speech service, the one screen readers use), and written with
// its time to QUIRTO_ANNOUNCE_LOG when that names a file. The library is
// loaded when the voice is first wanted, so that the program starts and
// runs without it; without it the window says once, on stderr, why it is
// silent.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "platform/host.h"
#include "platform/screen_model.h"
#include "platform/sdl/sdl_host.h"

namespace sdl {

namespace {

// The few calls of libspeechd used here, as its header declares them.
struct SpeechConnection;
using SpdOpen = SpeechConnection* (*)(const char*, const char*, const char*, int);
using SpdSay = int (*)(SpeechConnection*, int, const char*);
using SpdCancel = int (*)(SpeechConnection*);
using SpdSetLanguage = int (*)(SpeechConnection*, const char*);
using SpdClose = void (*)(SpeechConnection*);
constexpr int spd_mode_single = 0;
constexpr int spd_priority_message = 2;  // an error or a notice
constexpr int spd_priority_text = 3;

struct Voice {
    bool wanted;
    bool tried;  // loading and connecting were tried
    SpeechConnection* connection;
    SpdSay say;
    SpdCancel cancel;
    SpdClose close;
    FILE* log;
    bool log_opened;
};
Voice voice;

void no_voice(const char* why) { std::fprintf(stderr, "quirto: no voice: %s\n", why); }

bool connect() {
    if (voice.connection) return true;
    if (voice.tried) return false;
    voice.tried = true;
    void* lib = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        no_voice("libspeechd.so.2 is not installed (Debian packages libspeechd2 and speech-dispatcher)");
        return false;
    }
    const auto open = reinterpret_cast<SpdOpen>(dlsym(lib, "spd_open"));
    const auto set_language = reinterpret_cast<SpdSetLanguage>(dlsym(lib, "spd_set_language"));
    voice.say = reinterpret_cast<SpdSay>(dlsym(lib, "spd_say"));
    voice.cancel = reinterpret_cast<SpdCancel>(dlsym(lib, "spd_cancel"));
    voice.close = reinterpret_cast<SpdClose>(dlsym(lib, "spd_close"));
    if (!open || !voice.say || !voice.cancel || !voice.close) {
        no_voice("libspeechd.so.2 lacks the calls it should have");
        return false;
    }
    voice.connection = open("quirto", "main", nullptr, spd_mode_single);
    if (!voice.connection) {
        no_voice("speech-dispatcher does not answer (is it installed?)");
        return false;
    }
    if (set_language) set_language(voice.connection, "pt");
    return true;
}

void speak(const char* text, bool assertive) {
    if (!connect()) return;
    // the newest screen is what matters: what was still being said stops
    voice.cancel(voice.connection);
    voice.say(voice.connection, assertive ? spd_priority_message : spd_priority_text, text);
}

}  // namespace

void set_voice(bool on) {
    voice.wanted = on;
    if (on) {
        speak("Voz ligada", false);
        // what the screen says now, so that the student knows where they are
        if (last_announcement.text[0]) speak(last_announcement.text, last_announcement.assertive);
    } else if (voice.connection) {
        voice.cancel(voice.connection);
        voice.say(voice.connection, spd_priority_text, "Voz desligada");
    }
}

void toggle_voice() { set_voice(!voice.wanted); }

void close_voice() {
    if (voice.log) std::fclose(voice.log);
    voice.log = nullptr;
    if (voice.connection) voice.close(voice.connection);
    voice.connection = nullptr;
}

}  // namespace sdl

using namespace sdl;

void host_announce(const char* utf8, bool assertive) {
    if (!voice.log_opened) {
        voice.log_opened = true;
        const char* path = std::getenv("QUIRTO_ANNOUNCE_LOG");
        if (path && *path) {
            voice.log = std::fopen(path, "w");
            if (!voice.log) std::fprintf(stderr, "quirto: cannot write %s (QUIRTO_ANNOUNCE_LOG)\n", path);
        }
    }
    if (voice.log) {
        std::fprintf(voice.log, "%llu\t%s\t%s\n", static_cast<unsigned long long>(now_us() / 1000),
                     assertive ? "assertive" : "polite", utf8);
        std::fflush(voice.log);
    }
    if (voice.wanted) speak(utf8, assertive);
}
