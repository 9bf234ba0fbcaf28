// Ctrl+S and Ctrl+D in the window: the screen as a PNG and the last
// visualization's data as CSV, into QUIRTO_SAVE_DIR or the user's pictures
// or documents folder, under a dated name that never replaces a file. The
// window's title names the file for a few seconds. The program never sees
// these keys.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/window.h"
#include "machine/graphics.h"
#include "machine/png_writer.h"
#include "machine/render.h"

namespace sdl {

namespace {

constexpr uint64_t title_shown_us = 5000000;

// --- a PNG of the screen ----------------------------------------------------
// The colour indexes on the screen, as the program drew them.
bool write_screen_png(int fd) {
    if (graphics.active) return write_png(&graphics.pixels[0][0], graphics_width, graphics_height, write_to_fd, &fd);
    render_text_indexes(host.saved_text);
    return write_png(host.saved_text, text_pixel_width, text_pixel_height, write_to_fd, &fd);
}

// --- where and under which name ---------------------------------------------

bool is_folder(const char* path) {
    struct stat st;
    return path[0] && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder of an XDG user directory (XDG_PICTURES_DIR, XDG_DOCUMENTS_DIR)
// as xdg-user-dirs keeps it; false when it is not set there.
bool xdg_folder(const char* key, char* out, size_t capacity) {
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    char file[1024];
    if (config && config[0] == '/')
        std::snprintf(file, sizeof file, "%s/user-dirs.dirs", config);
    else if (home && home[0])
        std::snprintf(file, sizeof file, "%s/.config/user-dirs.dirs", home);
    else
        return false;
    FILE* f = std::fopen(file, "re");
    if (!f) return false;
    char line[1200];
    bool found = false;
    const size_t key_length = std::strlen(key);
    while (!found && std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, key_length) != 0 || line[key_length] != '=') continue;
        char* v = line + key_length + 1;
        if (*v != '"') continue;
        ++v;
        char* end = std::strchr(v, '"');
        if (!end) continue;
        *end = '\0';
        // "$HOME/Imagens" or an absolute path, as the file's own rules say
        if (std::strncmp(v, "$HOME", 5) == 0 && (v[5] == '/' || v[5] == '\0') && home)
            std::snprintf(out, capacity, "%s%s", home, v + 5);
        else if (v[0] == '/')
            std::snprintf(out, capacity, "%s", v);
        else
            continue;
        found = true;
    }
    std::fclose(f);
    return found;
}

void choose_folder(const char* xdg_key, char* out, size_t capacity) {
    const char* chosen = std::getenv("QUIRTO_SAVE_DIR");
    if (chosen && chosen[0]) {
        std::snprintf(out, capacity, "%s", chosen);
        return;
    }
    if (xdg_folder(xdg_key, out, capacity) && is_folder(out)) return;
    const char* home = std::getenv("HOME");
    std::snprintf(out, capacity, "%s", home && home[0] ? home : ".");
}

// Opens a new file named after the moment, with -2, -3... when that name is
// taken: an existing file is never opened.
int create_dated(const char* folder, const char* kind, const char* extension, char* path, size_t capacity) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    for (int n = 1; n < 100; ++n) {
        if (n == 1)
            std::snprintf(path, capacity, "%s/quirto-%s-%s.%s", folder, kind, stamp, extension);
        else
            std::snprintf(path, capacity, "%s/quirto-%s-%s-%d.%s", folder, kind, stamp, n, extension);
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

void show_title(const char* text) { show_title_for(text, title_shown_us); }

using Writer = bool (*)(int fd);

void save(const char* xdg_key, const char* kind, const char* extension, const char* what, Writer writer) {
    char folder[1024], path[1200], text[1300];
    choose_folder(xdg_key, folder, sizeof folder);
    const int fd = create_dated(folder, kind, extension, path, sizeof path);
    bool ok = fd >= 0;
    int error = errno;
    if (ok) {
        ok = writer(fd);
        error = errno ? errno : EIO;
        if (::close(fd) != 0 && ok) {
            ok = false;
            error = errno;
        }
        if (!ok) ::unlink(path);
    }
    if (ok) {
        std::snprintf(text, sizeof text, "%s salvo em %s", what, path);
        std::fprintf(stderr, "quirto: %s\n", text);
    } else {
        std::snprintf(text, sizeof text, "não foi possível salvar em %s (%s)", folder, std::strerror(error));
        std::fprintf(stderr, "quirto: %s: %s\n", what, text);
    }
    show_title(text);
}

}  // namespace

// SDL names the window in UTF-8 (_NET_WM_NAME on X11), accents and all.
void set_title(const char* utf8) { SDL_SetWindowTitle(host.window, utf8); }

void show_title_for(const char* text, uint64_t shown_us) {
    char title[1400];
    std::snprintf(title, sizeof title, "%s: %s", window_title, text);
    set_title(title);
    host.title_reset_us = now_us() + shown_us;
}

bool save_key(const SDL_KeyboardEvent& k) {
    const Uint16 mod = k.keysym.mod;
    if (!(mod & KMOD_CTRL) || (mod & (KMOD_ALT | KMOD_SHIFT | KMOD_GUI))) return false;
    if (k.keysym.sym != SDLK_s && k.keysym.sym != SDLK_d) return false;
    if (k.repeat) return true;
    if (k.keysym.sym == SDLK_s) {
        errno = 0;
        save("XDG_PICTURES_DIR", "tela", "png", "tela", write_screen_png);
    } else if (!host.saved_data.available || !host.saved_data.available()) {
        show_title("ainda não houve visualização: não há dados a salvar");
    } else {
        errno = 0;
        save("XDG_DOCUMENTS_DIR", "dados", "csv", "dados", host.saved_data.write);
    }
    host.present_wanted = true;
    return true;
}

void restore_title_if_due() {
    if (host.title_reset_us && now_us() >= host.title_reset_us) {
        host.title_reset_us = 0;
        set_title(window_title);
    }
}

}  // namespace sdl

void sdl_host_on_save_data(SaveData data) { sdl::host.saved_data = data; }

bool write_to_fd(const char* data, size_t length, void* fd) {
    const int out = *static_cast<int*>(fd);
    while (length > 0) {
        const ssize_t w = ::write(out, data, length);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        length -= static_cast<size_t>(w);
    }
    return true;
}
