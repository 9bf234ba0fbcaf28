// Ctrl+S and Ctrl+D in the window: the screen as a PNG and the last
// visualization's data as CSV, into QUIRTO_SAVE_DIR or the user's pictures
// or documents folder, under a dated name that never replaces a file. The
// window's title names the file for a few seconds. The program never sees
// these keys.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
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
#include "machine/render.h"

namespace sdl {

namespace {

constexpr uint64_t title_shown_us = 5000000;

// --- a PNG of the screen ----------------------------------------------------
// 16 colours at 4 bits a pixel, in stored (uncompressed) deflate blocks: a
// few lines of code, and 150 KiB a picture.
constexpr int row_bytes = 1 + frame_width / 2;  // filter byte, two pixels a byte
constexpr size_t raw_size = static_cast<size_t>(row_bytes) * frame_height;
constexpr size_t stored_block = 65535;
constexpr size_t zlib_size = 2 + raw_size + 5 * (raw_size / stored_block + 1) + 4;
uint8_t raw[raw_size];
uint8_t zlib_data[zlib_size];
uint32_t pixels[frame_width * frame_height];

uint32_t crc_table[256];
uint32_t crc(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
    if (!crc_table[1])
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i;
            for (int k = 0; k < 8; ++k) v = v & 1 ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            crc_table[i] = v;
        }
    for (size_t i = 0; i < n; ++i) c = crc_table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c;
}

void put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

bool write_all(int fd, const uint8_t* p, size_t n) { return write_to_fd(reinterpret_cast<const char*>(p), n, &fd); }

bool write_chunk(int fd, const char* type, const uint8_t* data, size_t n) {
    uint8_t head[8];
    put32(head, static_cast<uint32_t>(n));
    std::memcpy(head + 4, type, 4);
    uint8_t tail[4];
    put32(tail, crc(data, n, crc(head + 4, 4)) ^ 0xFFFFFFFFu);
    return write_all(fd, head, 8) && write_all(fd, data, n) && write_all(fd, tail, 4);
}

int colour_index(uint32_t argb) {
    for (int i = 0; i < 16; ++i)
        if (palette_argb[i] == argb) return i;
    return 0;
}

bool write_screen_png(int fd) {
    const int height = graphics.active ? frame_height : text_pixel_height;
    if (graphics.active)
        render_graphics_screen(pixels);
    else
        render_text_screen(pixels, false);
    size_t n = 0;
    for (int y = 0; y < height; ++y) {
        raw[n++] = 0;
        for (int x = 0; x < frame_width; x += 2) {
            const uint32_t* p = pixels + y * frame_width + x;
            raw[n++] = static_cast<uint8_t>(colour_index(p[0]) << 4 | colour_index(p[1]));
        }
    }
    size_t z = 0;
    zlib_data[z++] = 0x78;
    zlib_data[z++] = 0x01;
    uint32_t a = 1, b = 0;
    for (size_t at = 0; at < n || at == 0;) {
        const size_t len = n - at < stored_block ? n - at : stored_block;
        zlib_data[z++] = at + len == n ? 1 : 0;
        zlib_data[z++] = static_cast<uint8_t>(len);
        zlib_data[z++] = static_cast<uint8_t>(len >> 8);
        zlib_data[z++] = static_cast<uint8_t>(~len);
        zlib_data[z++] = static_cast<uint8_t>(~len >> 8);
        std::memcpy(zlib_data + z, raw + at, len);
        z += len;
        for (size_t i = at; i < at + len; ++i) {
            a = (a + raw[i]) % 65521;
            b = (b + a) % 65521;
        }
        at += len;
        if (len == 0) break;
    }
    put32(zlib_data + z, b << 16 | a);
    z += 4;

    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[13];
    put32(header, frame_width);
    put32(header + 4, static_cast<uint32_t>(height));
    header[8] = 4;  // bits a pixel
    header[9] = 3;  // palette colours
    header[10] = header[11] = header[12] = 0;
    uint8_t palette[16 * 3];
    for (int i = 0; i < 16; ++i) {
        palette[3 * i] = static_cast<uint8_t>(palette_argb[i] >> 16);
        palette[3 * i + 1] = static_cast<uint8_t>(palette_argb[i] >> 8);
        palette[3 * i + 2] = static_cast<uint8_t>(palette_argb[i]);
    }
    return write_all(fd, signature, 8) && write_chunk(fd, "IHDR", header, 13) &&
           write_chunk(fd, "PLTE", palette, sizeof palette) && write_chunk(fd, "IDAT", zlib_data, z) &&
           write_chunk(fd, "IEND", nullptr, 0);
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

// SDL hands a title to X11 through the C library's locale, which the
// program leaves at "C": a title with accents would lose them. On X11 the
// title goes as UTF-8 (_NET_WM_NAME) and as Latin-1 (WM_NAME) directly.
void set_title(const char* utf8) {
    SDL_SetWindowTitle(host.window, utf8);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(host.window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* d = info.info.x11.display;
    const Window w = info.info.x11.window;
    const int n = static_cast<int>(std::strlen(utf8));
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8), n);
    unsigned char latin1[1400];
    int k = 0;
    for (int i = 0; i < n && k < static_cast<int>(sizeof latin1); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            latin1[k++] = c;
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < n) {
            latin1[k++] = static_cast<unsigned char>(((c & 0x03) << 6) | (utf8[++i] & 0x3F));
        } else if (c >= 0xC0) {
            latin1[k++] = '?';
            while (i + 1 < n && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace, latin1, k);
    XFlush(d);
}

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
