// The window's voice: every announcement spoken through speech-dispatcher
// (Debian's speech service, the one screen readers use), and written with
// its time to QUIRTO_ANNOUNCE_LOG when that names a file. The service is
// spoken to in its own protocol (SSIP) over its unix socket, and what it
// sends back is bounded: a service that floods the window with a reply
// that never ends is hung up on, where a client library would keep reading
// it into memory. Without a service the window says once, on stderr, why
// it is silent.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "access/announcer.h"
#include "access/screen_model.h"
#include "hosts/sdl/sdl_host.h"
#include "machine/host.h"

extern char** environ;

namespace sdl {

struct Utterance {
    std::string text;
    bool assertive;  // said as a message (an error or a notice), not as text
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

// the program's texts are Brazilian Portuguese
constexpr const char* language = "pt-BR";

// What a reply of the service may hold: a few lines (a message's number
// and its status), well within these bounds, and within this time.
constexpr size_t reply_bytes_maximum = 1024;
constexpr int reply_lines_maximum = 8;
constexpr int reply_wait_ms = 5000;

// The speaker thread's own: the connection to the service.
struct Speaker {
    int fd = -1;   // the connection to the service
    bool spawned;  // the service was started once already
    bool told;     // the student was told on stderr why the window is silent
};

void no_voice(Speaker& speaker, const char* why) {
    if (speaker.told) return;
    speaker.told = true;
    std::fprintf(stderr, "quirto: sem voz: %s\n", why);
}

void hang_up(Speaker& speaker, const char* why) {
    no_voice(speaker, why);
    if (speaker.fd >= 0) ::close(speaker.fd);
    speaker.fd = -1;
}

// The service's socket: SPEECHD_ADDRESS ("unix_socket:PATH"), or where the
// service keeps it for this user. Empty for an address of another kind.
std::string socket_path(bool& given) {
    const char* address = std::getenv("SPEECHD_ADDRESS");
    given = address && *address;
    if (given) {
        const std::string a = address;
        const std::string method = "unix_socket";
        if (a.compare(0, method.size(), method) != 0) return "";
        if (a.size() > method.size() + 1 && a[method.size()] == ':') return a.substr(method.size() + 1);
        if (a.size() != method.size()) return "";
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* home = std::getenv("HOME");
    std::string dir = runtime && *runtime ? runtime : std::string(home ? home : "") + "/.cache";
    return dir + "/speech-dispatcher/speechd.sock";
}

int open_socket(const std::string& path) {
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    if (path.size() >= sizeof where.sun_path) return -1;
    std::memcpy(where.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Starts the service for this user, as its own clients do, and waits for
// the starter (which leaves the service running) to end.
void spawn_service(const std::string& path) {
    const char* argv[] = {"speech-dispatcher", "--spawn", "--communication-method", "unix_socket", "--socket-path",
                          path.c_str(),        nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

bool send_all(Speaker& speaker, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(speaker.fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads one reply: lines "NNN-..." then a last "NNN ...". True when it
// came whole, within bounds and in time, and its code starts with
// `expected`.
bool read_reply(Speaker& speaker, char expected) {
    char reply[reply_bytes_maximum];
    size_t length = 0, line_start = 0;
    int lines = 0;
    for (;;) {
        pollfd p{speaker.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, reply_wait_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = ::recv(speaker.fd, reply + length, sizeof reply - length, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        length += static_cast<size_t>(n);
        for (size_t i = line_start; i < length; ++i) {
            if (reply[i] != '\n') continue;
            const char* line = reply + line_start;
            const size_t line_length = i - line_start;
            line_start = i + 1;
            if (++lines > reply_lines_maximum) return false;
            if (line_length >= 4 && line[3] == ' ') return line[0] == expected;
        }
        if (length == sizeof reply) return false;  // more than any reply holds
    }
}

bool command(Speaker& speaker, const std::string& line, char expected = '2') {
    return send_all(speaker, line + "\r\n") && read_reply(speaker, expected);
}

// Connects when there is no connection: at the first request, and again
// after the service went away (it may have been restarted).
bool connect_service(Speaker& speaker) {
    if (speaker.fd >= 0) return true;
    bool given = false;
    const std::string path = socket_path(given);
    if (path.empty()) {
        no_voice(speaker, "SPEECHD_ADDRESS não é um unix_socket, o único endereço que o Quirto usa");
        return false;
    }
    speaker.fd = open_socket(path);
    if (speaker.fd < 0 && !given && !speaker.spawned) {
        speaker.spawned = true;
        spawn_service(path);
        speaker.fd = open_socket(path);
    }
    if (speaker.fd < 0) {
        no_voice(speaker, "o speech-dispatcher não responde (está instalado?)");
        return false;
    }
    if (!command(speaker, "SET self CLIENT_NAME " + std::string(std::getenv("USER") ? std::getenv("USER") : "user") +
                              ":quirto:main") ||
        !command(speaker, std::string("SET self LANGUAGE ") + language)) {
        hang_up(speaker, "o speech-dispatcher parou de responder");
        return false;
    }
    return true;
}

// The text as the protocol sends it: lines ending in CR LF, a line that
// starts with "." doubled, then a line of one ".".
std::string speech_data(const std::string& text) {
    std::string out;
    bool line_start = true;
    for (char c : text) {
        if (c == '\r') continue;
        if (line_start && c == '.') out += '.';
        line_start = c == '\n';
        if (c == '\n') out += '\r';
        out += c;
    }
    return out + "\r\n.";
}

bool say(Speaker& speaker, const Utterance& u) {
    return command(speaker, std::string("SET self PRIORITY ") + (u.assertive ? "message" : "text")) &&
           command(speaker, "SPEAK") && command(speaker, speech_data(u.text));
}

void speaker_thread(Mailbox* mailbox) {
    Speaker speaker{};
    for (;;) {
        std::vector<Utterance> said;
        {
            std::unique_lock<std::mutex> hold(mailbox->lock);
            mailbox->wake.wait(hold, [mailbox] { return mailbox->fresh; });
            mailbox->fresh = false;
            said.swap(mailbox->pending);
        }
        if (!connect_service(speaker)) continue;
        // the newest screen is what matters: what was still being said stops
        if (!command(speaker, "CANCEL self")) {
            hang_up(speaker, "o speech-dispatcher parou de responder");
            if (!connect_service(speaker)) continue;
        }
        for (const Utterance& u : said) {
            if (!say(speaker, u)) {
                hang_up(speaker, "o speech-dispatcher parou de responder");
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

Utterance utterance(const char* text, bool assertive) { return {text, assertive}; }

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
