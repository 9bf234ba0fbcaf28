// Presenting: the screen scaled into the window, only what changed.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/render.h"
#include "platform/sdl/sdl_host.h"

namespace sdl {

uint64_t last_present_us;
bool presented_once;
bool present_wanted;
bool full_redraw = true;

namespace {

constexpr uint64_t blink_half_period_ms = 267;  // cursor on, then off, for this long each

uint32_t frame[frame_width * frame_height];
bool shown_cursor_on;

bool cursor_phase_on(uint64_t us) { return (us / 1000 / blink_half_period_ms) % 2 == 0; }

}  // namespace

uint64_t next_blink_us(uint64_t us) {
    const uint64_t half = blink_half_period_ms * 1000;
    return (us / half + 1) * half;
}

// The cursor shows only on the text screen, and not on a cell whose
// colours are the same (the row the program parks it on between screens):
// there its blink changes no pixel and needs no wake-up.
bool cursor_matters() {
    if (graphics.active) return false;
    const int col = console.cursor_col - 1, row = console.cursor_row - 1;
    if (col < 0 || col >= console_cols || row < 0 || row >= console_rows) return false;
    const uint8_t attr = console.cells[row][col].attr;
    return (attr & 0x0F) != ((attr >> 4) & 0x07);
}

namespace {

// The window shows the logical screen scaled to fit with its aspect kept,
// nearest neighbour, black bars where the window is wider or taller. The
// host scales into the window surface itself and hands over only the rows
// that changed, so a cursor blink costs a few rows, not a frame.
uint32_t shown[frame_width * frame_height];              // the text frame as last handed over
uint8_t shown_indexes[graphics_height][graphics_width];  // the graphics screen as last handed over
FrameLayout layout;
const SDL_Surface* laid_out_surface;  // the surface the layout was made for
int laid_out_w, laid_out_h;
std::vector<uint32_t> converted;  // scaled pixels when the surface is not 32-bit RGB

bool surface_is_xrgb(const SDL_Surface* s) {
    return s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000 && s->format->Gmask == 0x0000FF00 &&
           s->format->Bmask == 0x000000FF;
}

// Scales the logical rows first..last, columns col_first..col_last, into
// the surface, from the graphics screen's indexes or from the text frame;
// returns the window area written.
SDL_Rect scale_rows(SDL_Surface* surf, int first, int last, bool from_graphics, int col_first = 0,
                    int col_last = frame_width - 1) {
    const bool direct = surface_is_xrgb(surf);
    if (!direct) converted.resize(static_cast<size_t>(surf->w) * surf->h);
    uint32_t* out = direct ? static_cast<uint32_t*>(surf->pixels) : converted.data();
    const int pitch = direct ? surf->pitch : surf->w * 4;
    WindowArea a{layout.x0, 0, layout.w, 0};
    if (from_graphics)
        scale_graphics_area(layout, first, last, col_first, col_last, out, pitch, &a);
    else
        scale_frame_rows(layout, shown, first, last, out, pitch, &a.y, &a.h);
    if (!direct) {
        const size_t skip = static_cast<size_t>(a.y) * surf->w + a.x;
        SDL_ConvertPixels(a.w, a.h, SDL_PIXELFORMAT_ARGB8888, converted.data() + skip, surf->w * 4,
                          surf->format->format,
                          static_cast<uint8_t*>(surf->pixels) + static_cast<size_t>(a.y) * surf->pitch +
                              static_cast<size_t>(a.x) * surf->format->BytesPerPixel,
                          surf->pitch);
    }
    return SDL_Rect{a.x, a.y, a.w, a.h};
}

// Narrows first..last (in and out) to the rows, each row_bytes long, that
// differ between now and before; first > last: none. Copying them into
// before is the caller's, once it knows which of them it hands over.
void changed_rows(const uint8_t* now, uint8_t* before, size_t row_bytes, int& first, int& last) {
    while (first <= last && std::memcmp(now + first * row_bytes, before + first * row_bytes, row_bytes) == 0) ++first;
    while (last >= first && std::memcmp(now + last * row_bytes, before + last * row_bytes, row_bytes) == 0) --last;
}

// A cursor blink hands over a few rows while the program waits for a key.
// Through SDL the host would then also wait for the X server's answer: a
// second wake-up per blink. On X11 such a small change goes to the server
// directly, and nothing waits for it.
struct {
    bool tried, ok;
    Display* display;
    Window win;
    GC gc;
    Visual* visual;
    int depth;
} x11;

bool put_rows_unwaited(SDL_Surface* surf, const SDL_Rect& r) {
    if (!x11.tried) {
        x11.tried = true;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        XWindowAttributes a;
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
            x11.display = info.info.x11.display;
            x11.win = info.info.x11.window;
            if (XGetWindowAttributes(x11.display, x11.win, &a) && a.depth == 24 && a.visual->red_mask == 0xFF0000 &&
                a.visual->green_mask == 0x00FF00 && a.visual->blue_mask == 0x0000FF) {
                x11.visual = a.visual;
                x11.depth = a.depth;
                x11.gc = XCreateGC(x11.display, x11.win, 0, nullptr);
                x11.ok = x11.gc != nullptr;
            }
        }
    }
    if (!x11.ok || !surface_is_xrgb(surf)) return false;
    XImage* img = XCreateImage(x11.display, x11.visual, static_cast<unsigned>(x11.depth), ZPixmap, 0,
                               static_cast<char*>(surf->pixels), static_cast<unsigned>(surf->w),
                               static_cast<unsigned>(surf->h), 32, surf->pitch);
    if (!img) return false;
    const uint32_t one = 1;
    img->byte_order = *reinterpret_cast<const uint8_t*>(&one) ? LSBFirst : MSBFirst;  // the surface's own order
    XPutImage(x11.display, x11.win, x11.gc, img, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
              static_cast<unsigned>(r.h));
    img->data = nullptr;  // the surface's pixels are SDL's
    XDestroyImage(img);
    XFlush(x11.display);
    return true;
}

// What a present has cost lately (window size, screen, machine), so that a
// pause hands one over only when it has room for it.
uint64_t recent_present_us = 500;

void present_now();

}  // namespace

uint64_t present_cost_us() { return recent_present_us; }

namespace {
// Memory the first present writes (megabytes in a 2x window) would be found
// by the kernel page by page on the way to the first frame; a helper thread
// asks for it all at once while the host starts SDL or the program draws
// its first screen. Without the kernel's support it is found as before.
void populate_in_background(const void* start, size_t length) {
    const uintptr_t page = 4096, from = reinterpret_cast<uintptr_t>(start) & ~(page - 1);
    const size_t span = reinterpret_cast<uintptr_t>(start) + length - from;
    std::thread([from, span] { madvise(reinterpret_cast<void*>(from), span, MADV_POPULATE_WRITE); }).detach();
}
}  // namespace

void prepare_first_present() {
    populate_in_background(frame, sizeof frame);
    populate_in_background(shown, sizeof shown);
}

void prepare_window_surface() {
    const SDL_Surface* surf = SDL_GetWindowSurface(window);
    if (surf && surf->pixels) populate_in_background(surf->pixels, static_cast<size_t>(surf->pitch) * surf->h);
}

void present() {
    const uint64_t t0 = now_us();
    present_now();
    const uint64_t spent = now_us() - t0;
    recent_present_us = (7 * recent_present_us + spent) / 8;
    ++figures.present_calls;
    figures.present_total_us += spent;
    figures.present_max_us = std::max(figures.present_max_us, spent);
}

namespace {

void present_now() {
    const uint64_t t = now_us();
    shown_cursor_on = cursor_phase_on(t);
    last_present_us = t;
    present_wanted = false;
    const bool from_graphics = graphics.active;
    if (!from_graphics) render_frame(frame, cursor_matters() && shown_cursor_on);

    SDL_Surface* surf = SDL_GetWindowSurface(window);
    if (!surf) return;
    int first = 0, last = frame_height - 1;
    // a surface of another size than the layout's is a resize whose event
    // has not been seen yet
    if (surf != laid_out_surface || surf->w != laid_out_w || surf->h != laid_out_h) full_redraw = true;
    if (full_redraw) {
        layout_frame(layout, surf->w, surf->h);
        laid_out_surface = surf;
        laid_out_w = surf->w;
        laid_out_h = surf->h;
        // black bars where the screen does not fill the window (not at the
        // start: the window is made to its size, and the pass over its
        // pixels would only delay the first frame)
        if (layout.x0 > 0 || layout.y0 > 0 || layout.w < surf->w || layout.h < surf->h)
            SDL_FillRect(surf, nullptr, SDL_MapRGB(surf->format, 0, 0, 0));
    } else if (from_graphics) {
        changed_rows(&graphics.pixels[0][0], &shown_indexes[0][0], graphics_width, first, last);
    } else {
        changed_rows(reinterpret_cast<const uint8_t*>(frame), reinterpret_cast<uint8_t*>(shown),
                     sizeof(uint32_t) * frame_width, first, last);
    }
    if (first > last) return;  // the window already shows this
    if (from_graphics && !full_redraw) {
        // A full-speed run changes scattered places (the spring, values,
        // labels, curve points): runs of changed rows are cut into spans of
        // changed columns, and only those are scaled and handed over.
        constexpr int max_rects = 64, joined_gap = 4, chunk = 32, chunks = graphics_width / chunk;
        SDL_Rect rects[max_rects];
        int n = 0;
        if (SDL_MUSTLOCK(surf)) SDL_LockSurface(surf);
        for (int y = first; y <= last;) {
            if (n + chunks > max_rects) {  // no room for another run's spans: whole rows for the rest
                std::memcpy(shown_indexes[y], graphics.pixels[y], sizeof shown_indexes[0] * (last - y + 1));
                rects[n++] = scale_rows(surf, y, last, true);
                break;
            }
            int end = y, gap = 0;
            for (int k = y + 1; k <= last && gap <= joined_gap; ++k) {
                if (std::memcmp(graphics.pixels[k], shown_indexes[k], graphics_width) != 0 || k == last) {
                    end = k;
                    gap = 0;
                } else {
                    ++gap;
                }
            }
            bool changed[chunks] = {};
            for (int k = y; k <= end; ++k)
                for (int c = 0; c < chunks; ++c)
                    if (!changed[c] && std::memcmp(graphics.pixels[k] + c * chunk, shown_indexes[k] + c * chunk, chunk))
                        changed[c] = true;
            std::memcpy(shown_indexes[y], graphics.pixels[y], sizeof shown_indexes[0] * (end - y + 1));
            for (int c = 0; c < chunks;) {
                if (!changed[c]) {
                    ++c;
                    continue;
                }
                int c_end = c;
                for (int d = c + 1; d < chunks && d <= c_end + 2; ++d)
                    if (changed[d]) c_end = d;
                rects[n++] = scale_rows(surf, y, end, true, c * chunk, (c_end + 1) * chunk - 1);
                c = c_end + 1;
            }
            y = end + 1;
            while (y <= last && std::memcmp(graphics.pixels[y], shown_indexes[y], graphics_width) == 0) ++y;
        }
        if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
        SDL_UpdateWindowSurfaceRects(window, rects, n);
        ++figures.frames_presented;
        return;
    }
    if (from_graphics)
        std::memcpy(shown_indexes[first], graphics.pixels[first], sizeof shown_indexes[0] * (last - first + 1));
    else
        std::memcpy(shown + first * frame_width, frame + first * frame_width,
                    sizeof(uint32_t) * frame_width * static_cast<size_t>(last - first + 1));
    if (SDL_MUSTLOCK(surf)) SDL_LockSurface(surf);
    SDL_Rect rect = scale_rows(surf, first, last, from_graphics);
    if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
    if (full_redraw) {
        SDL_UpdateWindowSurface(window);
        full_redraw = false;
    } else if (from_graphics || rect.h > 16 || !put_rows_unwaited(surf, rect)) {
        SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    }
    ++figures.frames_presented;
    if (!presented_once) {
        presented_once = true;
        figures.first_present_us = now_us();  // handed over: the X server has it
        if (figures.wanted) {
            timespec wall;
            clock_gettime(CLOCK_REALTIME, &wall);
            std::fprintf(stderr,
                         "quirto: first frame presented at %lld.%06ld (%.1f ms after the host started: display "
                         "open at %.1f ms, window at %.1f ms, then the first screen and its present)\n",
                         static_cast<long long>(wall.tv_sec), wall.tv_nsec / 1000, figures.first_present_us / 1000.0,
                         figures.video_ready_us / 1000.0, figures.window_ready_us / 1000.0);
        }
    }
}

}  // namespace

// Presents unless the last present is too recent; then the next wait does.
void present_if_due() {
    if (now_us() - last_present_us >= frame_interval_us)
        present();
    else
        present_wanted = true;
}

// Presents what changed while waiting: the cursor's blink, or a window
// that was exposed or resized, or a present the rate limit held back.
void present_if_stale() {
    const uint64_t t = now_us();
    const bool blink = cursor_matters() && cursor_phase_on(t) != shown_cursor_on;
    if ((blink || present_wanted) && t - last_present_us >= frame_interval_us) present();
}

void toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    full_redraw = true;
    present_wanted = true;
}

}  // namespace sdl
