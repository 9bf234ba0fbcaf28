// Presenting: the screen scaled into the window's surface, only what
// changed. The host scales by itself (nearest neighbour, 4:3 kept, black
// bars) and hands SDL the changed areas; SDL hands them to the window
// system (on X11 shared memory, or a texture where the user asks SDL for
// one with SDL_FRAMEBUFFER_ACCELERATION).
#include <SDL.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "hosts/changed_areas.h"
#include "hosts/changed_rows.h"
#include "hosts/cursor_blink.h"
#include "hosts/sdl/sdl_host.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/render.h"

namespace sdl {

namespace {

Presenting& p = host.presenting;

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
    if (!direct) p.converted.resize(static_cast<size_t>(surf->w) * surf->h);
    uint32_t* out = direct ? static_cast<uint32_t*>(surf->pixels) : p.converted.data();
    const int pitch = direct ? surf->pitch : surf->w * 4;
    WindowArea a{p.layout.x0, 0, p.layout.w, 0};
    if (from_graphics)
        scale_graphics_area(p.layout, first, last, col_first, col_last, out, pitch, &a);
    else
        scale_frame_rows(p.layout, p.shown, first, last, out, pitch, &a.y, &a.h);
    if (!direct) {
        const size_t skip = static_cast<size_t>(a.y) * surf->w + a.x;
        SDL_ConvertPixels(a.w, a.h, SDL_PIXELFORMAT_ARGB8888, p.converted.data() + skip, surf->w * 4,
                          surf->format->format,
                          static_cast<uint8_t*>(surf->pixels) + static_cast<size_t>(a.y) * surf->pitch +
                              static_cast<size_t>(a.x) * surf->format->BytesPerPixel,
                          surf->pitch);
    }
    return SDL_Rect{a.x, a.y, a.w, a.h};
}

// The rows first..last of the screen shown now become what was handed over.
void keep_shown(bool from_graphics, int first, int last) {
    if (from_graphics)
        std::memcpy(p.shown_indexes[first], graphics.pixels[first], sizeof p.shown_indexes[0] * (last - first + 1));
    else
        std::memcpy(p.shown + first * frame_width, p.frame + first * frame_width,
                    sizeof(uint32_t) * frame_width * static_cast<size_t>(last - first + 1));
}

// The text screen's rows that changed since they were last rendered (all
// of them for a whole present), into frame.
void render_text_changes(bool cursor_on, bool whole) {
    const int cursor_row =
        cursor_on && console.cursor_col >= 1 && console.cursor_col <= console_cols ? console.cursor_row - 1 : -1;
    int first = console_rows, last = -1;
    auto mark = [&](int row) {
        if (row < 0 || row >= console_rows) return;
        first = std::min(first, row);
        last = std::max(last, row);
    };
    if (whole) {
        first = 0;
        last = console_rows - 1;
    } else {
        for (int row = 0; row < console_rows; ++row)
            if (std::memcmp(console.cells[row], p.rendered_cells[row], sizeof p.rendered_cells[row]) != 0) mark(row);
        if (cursor_row != p.rendered_cursor_row) {
            mark(p.rendered_cursor_row);
            mark(cursor_row);
        } else if (cursor_row >= 0 && console.cursor_col != p.rendered_cursor_col) {
            mark(cursor_row);
        }
    }
    if (first > last) return;
    render_frame_text_rows(p.frame, cursor_on, first, last);
    std::memcpy(p.rendered_cells[first], console.cells[first], sizeof p.rendered_cells[0] * (last - first + 1));
    p.rendered_cursor_row = cursor_row;
    p.rendered_cursor_col = console.cursor_col;
    // the logical rows those text rows are shown on
    int y0 = 0;
    while (text_row_of_frame_row(y0) / 16 < first) ++y0;
    int y1 = y0;
    while (y1 + 1 < frame_height && text_row_of_frame_row(y1 + 1) / 16 <= last) ++y1;
    p.rendered_first = std::min(p.rendered_first, y0);
    p.rendered_last = std::max(p.rendered_last, y1);
}

// Scales rows first..last whole into the surface, locked as SDL wants it.
SDL_Rect scale_locked(SDL_Surface* surf, int first, int last, bool from_graphics) {
    if (SDL_MUSTLOCK(surf)) SDL_LockSurface(surf);
    const SDL_Rect rect = scale_rows(surf, first, last, from_graphics);
    if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
    return rect;
}

// The window lost its contents or changed size: laid out anew, black
// bars and the whole screen.
void present_whole(SDL_Surface* surf, bool from_graphics) {
    layout_frame(p.layout, surf->w, surf->h);
    p.laid_out_surface = surf;
    p.laid_out_w = surf->w;
    p.laid_out_h = surf->h;
    // black bars where the screen does not fill the window (not at the
    // start: the window is made to its size, and the pass over its pixels
    // would only delay the first frame)
    if (p.layout.x0 > 0 || p.layout.y0 > 0 || p.layout.w < surf->w || p.layout.h < surf->h)
        SDL_FillRect(surf, nullptr, SDL_MapRGB(surf->format, 0, 0, 0));
    keep_shown(from_graphics, 0, frame_height - 1);
    host.full_redraw = false;
    p.rendered_first = frame_height;
    p.rendered_last = -1;
    scale_locked(surf, 0, frame_height - 1, from_graphics);
    SDL_UpdateWindowSurface(host.window);
}

// The text screen's changed rows; false when none changed.
bool present_text_changes(SDL_Surface* surf) {
    int first = p.rendered_first, last = p.rendered_last;
    p.rendered_first = frame_height;
    p.rendered_last = -1;
    changed_rows(reinterpret_cast<const uint8_t*>(p.frame), reinterpret_cast<const uint8_t*>(p.shown),
                 sizeof(uint32_t) * frame_width, first, last);
    if (first > last) return false;  // the window already shows this
    keep_shown(false, first, last);
    const SDL_Rect rect = scale_locked(surf, first, last, false);
    SDL_UpdateWindowSurfaceRects(host.window, &rect, 1);
    return true;
}

// The graphics screen's changes, in areas of nearby changed rows and
// columns, each scaled and handed over alone; false when none changed.
bool present_graphics_changes(SDL_Surface* surf) {
    constexpr ChangeJoins joins{.rows = 5, .chunks = 1, .max_areas = 64, .band_room = change_row_chunks};
    SDL_Rect rects[joins.max_areas];
    int n = 0;
    if (SDL_MUSTLOCK(surf)) SDL_LockSurface(surf);
    for_each_changed_area(graphics.pixels, p.shown_indexes, joins, [&](int first, int last, int c0, int c1) {
        const int x0 = c0 * change_chunk_px, x1 = (c1 + 1) * change_chunk_px - 1;
        for (int y = first; y <= last; ++y)
            std::memcpy(p.shown_indexes[y] + x0, graphics.pixels[y] + x0, static_cast<size_t>(x1 - x0 + 1));
        rects[n++] = scale_rows(surf, first, last, true, x0, x1);
    });
    if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
    if (n == 0) return false;
    SDL_UpdateWindowSurfaceRects(host.window, rects, n);
    return true;
}

// The first frame's time, once handed over (the window system has it), on
// stderr with QUIRTO_STATS=1.
void note_first_present() {
    host.presented_once = true;
    Figures& f = host.figures;
    f.first_present_us = now_us();
    timespec wall;
    clock_gettime(CLOCK_REALTIME, &wall);
    settle_window();
    if (!f.wanted) return;
    std::fprintf(stderr,
                 "quirto: first frame presented at %lld.%06ld (%.1f ms after the host started: display "
                 "open at %.1f ms, window at %.1f ms, then the first screen and its present)\n",
                 static_cast<long long>(wall.tv_sec), wall.tv_nsec / 1000, f.first_present_us / 1000.0,
                 f.video_ready_us / 1000.0, f.window_ready_us / 1000.0);
}

void present_now() {
    const uint64_t t = now_us();
    p.shown_cursor_on = cursor_blink_on(t / 1000);
    host.last_present_us = t;
    host.present_wanted = false;
    const bool from_graphics = graphics.active;
    SDL_Surface* surf = SDL_GetWindowSurface(host.window);
    if (!surf) return;
    // a surface of another size than the layout's is a resize whose event
    // has not been seen yet
    if (surf != p.laid_out_surface || surf->w != p.laid_out_w || surf->h != p.laid_out_h) host.full_redraw = true;
    if (!from_graphics) render_text_changes(cursor_shows() && p.shown_cursor_on, host.full_redraw);
    if (host.full_redraw)
        present_whole(surf, from_graphics);
    else if (!(from_graphics ? present_graphics_changes(surf) : present_text_changes(surf)))
        return;
    ++host.figures.frames_presented;
    if (!host.presented_once) note_first_present();
}

// The pages of [start, start + length) made present and writable now, in
// one call: found by the kernel one fault at a time, megabytes of them
// cost more. Without the kernel's support they are found as before.
void populate(const void* start, size_t length) {
    const uintptr_t page = 4096, from = reinterpret_cast<uintptr_t>(start) & ~(page - 1);
    const size_t span = reinterpret_cast<uintptr_t>(start) + length - from;
    madvise(reinterpret_cast<void*>(from), span, MADV_POPULATE_WRITE);
}

}  // namespace

// What a present has cost lately (window size, screen, machine), so that a
// pause hands one over only when it has room for it.
uint64_t present_cost_us() { return p.recent_us; }

// The host's own frames, on a helper thread while SDL starts.
void prepare_first_present() {
    std::thread([] {
        populate(p.frame, sizeof p.frame);
        populate(p.shown, sizeof p.shown);
    }).detach();
}

// The window's surface (megabytes in a 2x window), which the first present
// writes whole right after: at once, since a helper thread would race that
// present for the same pages.
void prepare_window_surface() {
    const SDL_Surface* surf = SDL_GetWindowSurface(host.window);
    if (surf && surf->pixels) populate(surf->pixels, static_cast<size_t>(surf->pitch) * surf->h);
}

void present() {
    const uint64_t t0 = now_us();
    present_now();
    const uint64_t spent = now_us() - t0;
    p.recent_us = (7 * p.recent_us + spent) / 8;
    ++host.figures.present_calls;
    host.figures.present_total_us += spent;
    host.figures.present_max_us = std::max(host.figures.present_max_us, spent);
}

// Presents unless the last present is too recent; then the next wait does.
void present_if_due() {
    if (now_us() - host.last_present_us >= frame_interval_us)
        present();
    else
        host.present_wanted = true;
}

// Presents what changed while waiting: the cursor's blink, or a window
// that was exposed or resized, or a present the rate limit held back.
void present_if_stale() {
    const uint64_t t = now_us();
    const bool blink = cursor_shows() && cursor_blink_on(t / 1000) != p.shown_cursor_on;
    if ((blink || host.present_wanted) && t - host.last_present_us >= frame_interval_us) present();
}

void toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(host.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(host.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    host.full_redraw = true;
    host.present_wanted = true;
}

}  // namespace sdl
