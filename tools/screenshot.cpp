#include "screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/render.h"
#include "machine/text.h"

namespace {

// Opens NAME in the folder for writing, never through a symbolic link, and
// without emptying it yet: a shot opens all its files before it writes any.
int open_in(int dir_fd, const std::string& name, bool& created, std::string& error) {
    created = true;
    int fd = ::openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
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
        error = "cannot write " + name + ": " + std::strerror(errno);
        ::close(fd);
    }
    return f;
}

// Closes f, reporting a failed write or flush (a full disk shows here).
bool close_written(FILE* f, const std::string& name, bool ok, std::string& error) {
    const bool failed = std::ferror(f) != 0;
    errno = 0;
    const bool closed = std::fclose(f) == 0;
    if (ok && (failed || !closed)) {
        error = "cannot write " + name + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    return ok;
}

bool write_png(int fd, const std::string& name, const uint32_t* argb, int width, int height, std::string& error) {
    FILE* f = start_writing(fd, name, error);
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "cannot write " + name + ": the PNG encoder failed";
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = argb[y * width + x];
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(p >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return close_written(f, name, true, error);
}

bool write_file(int fd, const std::string& name, std::string_view text, std::string& error) {
    FILE* f = start_writing(fd, name, error);
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (!ok) error = "cannot write " + name + ": " + std::strerror(errno);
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
        for (int k = 0; k < i; ++k) {
            ::close(fds[k]);
            if (created[k]) ::unlinkat(dir_fd, files[k].c_str(), 0);
        }
        return false;
    }
    if (!text) {
        std::vector<uint32_t> px(static_cast<size_t>(graphics_width) * graphics_height);
        render_graphics_screen(px.data());
        return write_png(fds[0], files[0], px.data(), graphics_width, graphics_height, error);
    }
    std::vector<uint32_t> px(static_cast<size_t>(text_pixel_width) * text_pixel_height);
    render_text_screen(px.data(), false);
    // each writer closes its file; the ones a failure leaves unreached are closed here
    bool ok = write_png(fds[0], files[0], px.data(), text_pixel_width, text_pixel_height, error);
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
