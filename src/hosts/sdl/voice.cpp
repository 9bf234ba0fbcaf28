// The window's voice: every announcement spoken through speech-dispatcher
// (Debian's speech service, the one screen readers use), and written with
// its time to QUIRTO_ANNOUNCE_LOG when that names a file. The library is
// loaded when the voice is first wanted, so that the program starts and
// runs without it; without it the window says once, on stderr, why it is
// silent.
#include <dlfcn.h>
#include <signal.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "access/announcer.h"
#include "access/screen_model.h"
#include "hosts/sdl/sdl_host.h"
#include "machine/host.h"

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
// the program's texts are Brazilian Portuguese
constexpr const char* language = "pt-BR";

}  // namespace

struct Utterance {
    std::string text;
    int priority;
};

// What the window wants said, handed to the speaker thread: the service is
// talked to there only, so that a slow, hung or absent speech-dispatcher
// never holds up the window. Only the newest request is kept: a student
// pressing keys fast wants to hear where they are now, not every screen
// they passed. Never freed, since the thread may still be waiting on a
// hung service when the program ends.
struct Mailbox {
    std::mutex lock;
    std::condition_variable wake;
    std::vector<Utterance> pending;
    bool fresh = false;  // pending holds a request the thread has not taken
};

namespace {

// The speaker thread's own: the library's calls and the connection.
struct Speaker {
    bool loaded;  // the library's calls were found
    SpdOpen open;
    SpdSetLanguage set_language;
    SpdSay say;
    SpdCancel cancel;
    SpdClose close;
    SpeechConnection* connection;
    bool told;  // the student was told on stderr why the window is silent
};

void no_voice(Speaker& speaker, const char* why) {
    if (speaker.told) return;
    speaker.told = true;
    std::fprintf(stderr, "quirto: sem voz: %s\n", why);
}

bool load(Speaker& speaker) {
    if (speaker.loaded) return true;
    void* lib = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        no_voice(speaker, "libspeechd.so.2 não está instalada (pacotes libspeechd2 e speech-dispatcher do Debian)");
        return false;
    }
    speaker.open = reinterpret_cast<SpdOpen>(dlsym(lib, "spd_open"));
    speaker.set_language = reinterpret_cast<SpdSetLanguage>(dlsym(lib, "spd_set_language"));
    speaker.say = reinterpret_cast<SpdSay>(dlsym(lib, "spd_say"));
    speaker.cancel = reinterpret_cast<SpdCancel>(dlsym(lib, "spd_cancel"));
    speaker.close = reinterpret_cast<SpdClose>(dlsym(lib, "spd_close"));
    if (!speaker.open || !speaker.say || !speaker.cancel || !speaker.close) {
        no_voice(speaker, "faltam em libspeechd.so.2 funções que ela deveria ter");
        return false;
    }
    speaker.loaded = true;
    return true;
}

// Connects when there is no connection: at the first request, and again
// after the service went away (it may have been restarted).
bool connect(Speaker& speaker) {
    if (speaker.connection) return true;
    speaker.connection = speaker.open("quirto", "main", nullptr, spd_mode_single);
    if (!speaker.connection) {
        no_voice(speaker, "o speech-dispatcher não responde (está instalado?)");
        return false;
    }
    if (speaker.set_language) speaker.set_language(speaker.connection, language);
    return true;
}

void hang_up(Speaker& speaker, const char* why) {
    no_voice(speaker, why);
    speaker.close(speaker.connection);
    speaker.connection = nullptr;
}

void speaker_thread(Mailbox* mailbox) {
    // a service that went away must not end the program: the write fails
    // instead (SIGPIPE goes to the thread that wrote)
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    Speaker speaker{};
    bool usable = load(speaker);
    constexpr const char* stopped = "o speech-dispatcher parou de responder";
    for (;;) {
        std::vector<Utterance> said;
        {
            std::unique_lock<std::mutex> hold(mailbox->lock);
            mailbox->wake.wait(hold, [mailbox] { return mailbox->fresh; });
            mailbox->fresh = false;
            said.swap(mailbox->pending);
        }
        if (!usable || !connect(speaker)) continue;
        // the newest screen is what matters: what was still being said stops
        if (speaker.cancel(speaker.connection) < 0) {
            hang_up(speaker, stopped);
            if (!connect(speaker)) continue;
        }
        for (const Utterance& u : said) {
            if (speaker.say(speaker.connection, u.priority, u.text.c_str()) < 0) {
                hang_up(speaker, stopped);
                break;
            }
        }
    }
}

// Replaces whatever was still waiting to be said with these texts, said in
// turn after what is being said now is stopped. An empty list only starts
// the thread, so that the connection is ready for the first screen.
void speak(std::vector<Utterance> texts) {
    Mailbox*& mailbox = host.voice.mailbox;
    if (!mailbox) {
        mailbox = new Mailbox;
        std::thread(speaker_thread, mailbox).detach();
    }
    if (texts.empty()) return;
    {
        std::lock_guard<std::mutex> hold(mailbox->lock);
        mailbox->pending = std::move(texts);
        mailbox->fresh = true;
    }
    mailbox->wake.notify_one();
}

Utterance utterance(const char* text, bool assertive) {
    return {text, assertive ? spd_priority_message : spd_priority_text};
}

}  // namespace

void set_voice(bool on) {
    Voice& voice = host.voice;
    voice.wanted = on;
    if (on) {
        // at the start (--voz) the first screen's own words say the voice
        // works; when turned on later, the student hears so, and then
        // what the screen says now, so that they know where they are
        if (!last_announcement.text[0]) {
            speak({});
            return;
        }
        speak({utterance("Voz ligada", false), utterance(last_announcement.text, last_announcement.assertive)});
    } else if (voice.mailbox) {
        speak({utterance("Voz desligada", false)});
    }
}

void toggle_voice() { set_voice(!host.voice.wanted); }

void close_voice() {
    Voice& voice = host.voice;
    if (voice.log) std::fclose(voice.log);
    voice.log = nullptr;
    // the speaker thread may be stuck on a hung service: the connection
    // goes with the process, and what was asked is left to the service
}

}  // namespace sdl

using namespace sdl;

void host_announce(const char* utf8, bool assertive) {
    Voice& voice = host.voice;
    if (!voice.log_opened) {
        voice.log_opened = true;
        const char* path = std::getenv("QUIRTO_ANNOUNCE_LOG");
        if (path && *path) {
            voice.log = std::fopen(path, "w");
            if (!voice.log) std::fprintf(stderr, "quirto: não foi possível escrever %s (QUIRTO_ANNOUNCE_LOG)\n", path);
        }
    }
    if (voice.log) {
        std::fprintf(voice.log, "%llu\t%s\t%s\n", static_cast<unsigned long long>(now_us() / 1000),
                     assertive ? "assertive" : "polite", utf8);
        std::fflush(voice.log);
    }
    if (voice.wanted) speak({utterance(utf8, assertive)});
}
