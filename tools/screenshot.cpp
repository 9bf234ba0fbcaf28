/*
 * Saves what the shared console or graphics state holds at the moment of the call, changing
 * neither. write_screenshot chooses its files by graphics.active, opens them through open_in, then
 * passes each descriptor to write_shot_png or write_file. Those make a stream of it with
 * start_writing and own it from then on, closing it on success and failure alike, so
 * write_screenshot closes just the descriptors it never handed over.
 */
#include "screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/png_writer.h"
#include "machine/render.h"
#include "machine/text.h"

namespace {

// Opens NAME in the folder for writing, never through a symbolic link, and
// without emptying it yet: a shot opens all its files before it writes any.
int open_in(int dir_fd, const std::string& name, bool& created, std::string& error) {
    created = true;
    int fd = ::openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // O_EXCL refuses a name that exists, so created stays true only for a file made here, and
    // write_screenshot deletes just those when it backs out. The second open has no O_CREAT, and
    // O_NOFOLLOW makes it fail on a link.
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::openat(dir_fd, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) error = "cannot write " + name + ": " + std::strerror(errno);
    return fd;
}

// Empties an opened file and makes a stream of it (closing fd on failure).
FILE* start_writing(int fd, const std::string& name, std::string& error) {
    FILE* f = ::ftruncate(fd, 0) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!f) {
        // The message is built before close, which may change errno.
        error = "cannot write " + name + ": " + std::strerror(errno);
        ::close(fd);
    }
    return f;
}

// Closes f, reporting a failed write or flush (a full disk shows here).
bool close_written(FILE* f, const std::string& name, bool ok, std::string& error) {
    const bool failed = std::ferror(f) != 0;
    // fclose flushes what is still buffered and may be the first call to fail. With errno cleared,
    // a failure known from ferror alone is reported as EIO, not with a stale reason.
    errno = 0;
    const bool closed = std::fclose(f) == 0;
    if (ok && (failed || !closed)) {
        error = "cannot write " + name + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    return ok;
}

bool write_to_stream(const char* data, size_t length, void* f) {
    return std::fwrite(data, 1, length, static_cast<FILE*>(f)) == length;
}

// The colour indexes as a PNG, through the program's one writer.
bool write_shot_png(int fd, const std::string& name, const uint8_t* indexes, int width, int height,
                    std::string& error) {
    FILE* f = start_writing(fd, name, error);
    if (!f) return false;
    // An encoder failure that sets no errno gets its own wording below, instead of a reason left
    // by an earlier call.
    errno = 0;
    if (!write_png(indexes, width, height, write_to_stream, f)) {
        error = "cannot write " + name + ": " + (errno ? std::strerror(errno) : "the PNG encoder failed");
        std::fclose(f);
        return false;
    }
    return close_written(f, name, true, error);
}

bool write_file(int fd, const std::string& name, std::string_view text, std::string& error) {
    FILE* f = start_writing(fd, name, error);
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (!ok) error = "cannot write " + name + ": " + std::strerror(errno);
    // The stream is closed either way; passing ok as false keeps the short write's message, since
    // close_written sets error only when ok came in true.
    return close_written(f, name, ok, error);
}

}  // namespace

std::string text_screen_dump() {
    std::string out;
    for (int r = 0; r < console_rows; ++r) {
        std::string line;
        for (int c = 0; c < console_cols; ++c) line += static_cast<char>(console.cells[r][c].ch);
        out += cp860_to_utf8(line);
        out += '\n';
    }
    return out;
}

std::string attr_screen_dump() {
    std::string out;
    char buf[4];
    for (int r = 0; r < console_rows; ++r) {
        for (int c = 0; c < console_cols; ++c) {
            std::snprintf(buf, sizeof buf, "%02x", console.cells[r][c].attr);
            out += buf;
        }
        out += '\n';
    }
    // The last line gives the column before the row: column 12, row 3 reads "cursor 12 3".
    std::snprintf(buf, sizeof buf, "%d", console.cursor_col);
    out += std::string("cursor ") + buf + " ";
    std::snprintf(buf, sizeof buf, "%d", console.cursor_row);
    out += std::string(buf) + "\n";
    return out;
}

bool write_screenshot(int dir_fd, const std::string& name, std::string& error) {
    const bool text = !graphics.active;
    const std::string files[] = {name + ".png", name + ".txt", name + ".attr"};
    const int count = text ? 3 : 1;
    int fds[3];
    bool created[3];
    for (int i = 0; i < count; ++i) {
        fds[i] = open_in(dir_fd, files[i], created[i], error);
        if (fds[i] >= 0) continue;
        // If the third open fails (i is 2), the first two are closed and, where this call made
        // them, removed. Older files keep their contents, as nothing is truncated before
        // start_writing.
        for (int k = 0; k < i; ++k) {
            ::close(fds[k]);
            if (created[k]) ::unlinkat(dir_fd, files[k].c_str(), 0);
        }
        return false;
    }
    if (!text) return write_shot_png(fds[0], files[0], &graphics.pixels[0][0], graphics_width, graphics_height, error);
    std::vector<uint8_t> indexes(static_cast<size_t>(text_pixel_width) * text_pixel_height);
    render_text_indexes(indexes.data());
    // each writer closes its file; the ones a failure leaves unreached are closed here
    bool ok = write_shot_png(fds[0], files[0], indexes.data(), text_pixel_width, text_pixel_height, error);
    if (ok) {
        ok = write_file(fds[1], files[1], text_screen_dump(), error);
    } else {
        ::close(fds[1]);
    }
    if (ok) {
        ok = write_file(fds[2], files[2], attr_screen_dump(), error);
    } else {
        ::close(fds[2]);
    }
    return ok;
}
