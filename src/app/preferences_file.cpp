/*
 * Keeps small text files in the user's configuration folder: one for the preferences, others under
 * names the caller gives. Reads go through read_small and writes through write_whole, and both ask
 * folder for the directory, which only the writing path creates. A missing folder or file, or a
 * failed read, counts as length 0, and the preferences then stay value-initialized.
 */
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
    // A value that is not an absolute path is treated as unset, so HOME is tried next.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.config";
    } else {
        return {};
    }
    // The result is not looked at: an existing folder is fine, and a real failure shows when
    // write_whole opens its file.
    if (make) ::mkdir(base.c_str(), 0700);
    base += "/quirto";
    if (make) ::mkdir(base.c_str(), 0700);
    return base;
}

// The first `capacity` bytes of a regular file of ours; 0 when none.
size_t read_small(const char* name, char* out, size_t capacity) {
    const std::string dir = folder(false);
    if (dir.empty()) return 0;
    // O_NONBLOCK keeps the open from waiting when the name is a FIFO; fstat then turns away
    // whatever is not a regular file.
    const int fd = ::open((dir + "/" + name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    struct stat st {};
    ssize_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::read(fd, out, capacity);
    ::close(fd);
    return got > 0 ? static_cast<size_t>(got) : 0;
}

// A whole new file put in the old one's place: never half a file.
bool write_whole(const char* name, const char* text, size_t length) {
    const std::string dir = folder(true);
    if (dir.empty()) {
        errno = ENOENT;
        return false;
    }
    const std::string path = dir + "/" + name, part = path + ".novo";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // The data is flushed before the rename, so the final name does not come to stand for bytes
    // still unwritten.
    const bool written = ::write(fd, text, length) == static_cast<ssize_t>(length) && ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    if (!written || ::rename(part.c_str(), path.c_str()) != 0) {
        // unlink may change errno, so the cause is held here: rename's own when the write went
        // well, otherwise the one saved before close.
        const int why = written ? errno : saved;
        ::unlink(part.c_str());
        errno = why;
        return false;
    }
    return true;
}

}  // namespace

Preferences read_preferences_file() {
    Preferences p{};
    char text[512];
    const size_t got = read_small("preferencias", text, sizeof text);
    if (got > 0) read_preferences_text(std::string_view(text, got), p);
    return p;
}

bool write_preferences_file(const Preferences& p) {
    char text[128];
    const int n = write_preferences_text(p, text, sizeof text);
    return write_whole("preferencias", text, static_cast<size_t>(n));
}

size_t read_progress_file(const char* id, char* out, size_t capacity) { return read_small(id, out, capacity); }

bool write_progress_file(const char* id, const char* text, size_t length) { return write_whole(id, text, length); }
