// A cursor blink hands over a few rows while the program waits for a key.
// Through SDL the host would then also wait for the X server's answer: a
// second wake-up per blink. On X11 such a small change goes to the server
// directly, and nothing waits for it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/sdl/sdl_host.h"

namespace sdl {

namespace {

struct {
    bool tried, ok;
    Display* display;
    Window win;
    GC gc;
    Visual* visual;
    int depth;
} x11;

// The window's X connection, once: usable when its visual is 24-bit RGB
// in the surface's own order.
void open_x11() {
    x11.tried = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes a;
    if (!SDL_GetWindowWMInfo(host.window, &info) || info.subsystem != SDL_SYSWM_X11) return;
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

}  // namespace

bool put_rows_unwaited(SDL_Surface* surf, const SDL_Rect& r) {
    if (!x11.tried) open_x11();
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

}  // namespace sdl
