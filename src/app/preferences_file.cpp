#include "app/preferences_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The folder, made when asked for (only the last two levels: the
// configuration folder itself and ours).
std::string folder(bool make) {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.config";
    } else {
        return {};
    }
    if (make) ::mkdir(base.c_str(), 0700);
    base += "/quirto";
    if (make) ::mkdir(base.c_str(), 0700);
    return base;
}

}  // namespace

Preferences read_preferences_file() {
    Preferences p{};
    const std::string dir = folder(false);
    if (dir.empty()) return p;
    const int fd = ::open((dir + "/preferencias").c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return p;
    struct stat st {};
    char text[512];
    ssize_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::read(fd, text, sizeof text);
    ::close(fd);
    if (got > 0) read_preferences_text(std::string_view(text, static_cast<size_t>(got)), p);
    return p;
}

bool write_preferences_file(const Preferences& p) {
    const std::string dir = folder(true);
    if (dir.empty()) {
        errno = ENOENT;
        return false;
    }
    char text[128];
    const int n = write_preferences_text(p, text, sizeof text);
    // A whole new file put in the old one's place: never half a file.
    const std::string path = dir + "/preferencias", part = path + ".novo";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, text, static_cast<size_t>(n)) == n && ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    if (!written || ::rename(part.c_str(), path.c_str()) != 0) {
        const int why = written ? errno : saved;
        ::unlink(part.c_str());
        errno = why;
        return false;
    }
    return true;
}
