// Hand-overs that go to the X server directly, where SDL would cost more.
// - A cursor blink hands over a few rows while the program waits for a key.
//   Through SDL the host would then also wait for the X server's answer: a
//   second wake-up per blink. Such a small change goes to the server
//   directly, and nothing waits for it.
// - A whole screen in the default window (twice the logical size) goes as
//   the logical 640x480 frame, which the server doubles: a quarter of the
//   bytes to write and to copy, on the way to the first frame above all.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include "hosts/sdl/sdl_host.h"
#include "machine/render.h"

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

// The frame's copy on the server, and how it is drawn into the window.
struct {
    bool tried, ok;
    Pixmap pixmap;
    Picture source, window;
} doubled;

// XRender's nearest-neighbour doubling takes window pixel 2i and 2i + 1
// from logical pixel i, as the host's own scaling does.
void open_doubled() {
    doubled.tried = true;
    int event_base, error_base, major, minor;
    if (!XRenderQueryExtension(x11.display, &event_base, &error_base)) return;
    // transforms and filters came with 0.6
    if (!XRenderQueryVersion(x11.display, &major, &minor) || (major == 0 && minor < 6)) return;
    XRenderPictFormat* format = XRenderFindVisualFormat(x11.display, x11.visual);
    if (!format) return;
    doubled.pixmap = XCreatePixmap(x11.display, x11.win, frame_width, frame_height, static_cast<unsigned>(x11.depth));
    doubled.source = XRenderCreatePicture(x11.display, doubled.pixmap, format, 0, nullptr);
    doubled.window = XRenderCreatePicture(x11.display, x11.win, format, 0, nullptr);
    XTransform half = {{{XDoubleToFixed(0.5), 0, 0}, {0, XDoubleToFixed(0.5), 0}, {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(x11.display, doubled.source, &half);
    XRenderSetPictureFilter(x11.display, doubled.source, FilterNearest, nullptr, 0);
    doubled.ok = true;
}

// An image over memory of a 32-bit surface or frame, in its own byte order;
// its data is only borrowed.
XImage* borrowed_image(void* pixels, int w, int h, int pitch) {
    XImage* img =
        XCreateImage(x11.display, x11.visual, static_cast<unsigned>(x11.depth), ZPixmap, 0, static_cast<char*>(pixels),
                     static_cast<unsigned>(w), static_cast<unsigned>(h), 32, pitch);
    if (!img) return nullptr;
    const uint32_t one = 1;
    img->byte_order = *reinterpret_cast<const uint8_t*>(&one) ? LSBFirst : MSBFirst;
    return img;
}

void free_borrowed(XImage* img) {
    img->data = nullptr;  // not Xlib's to free
    XDestroyImage(img);
}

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
    XImage* img = borrowed_image(surf->pixels, surf->w, surf->h, surf->pitch);
    if (!img) return false;
    XPutImage(x11.display, x11.win, x11.gc, img, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
              static_cast<unsigned>(r.h));
    free_borrowed(img);
    XFlush(x11.display);
    return true;
}

bool put_frame_doubled(const uint32_t* frame, int x, int y) {
    if (!x11.tried) open_x11();
    if (!x11.ok) return false;
    if (!doubled.tried) open_doubled();
    if (!doubled.ok) return false;
    XImage* img = borrowed_image(const_cast<uint32_t*>(frame), frame_width, frame_height, frame_width * 4);
    if (!img) return false;
    XPutImage(x11.display, doubled.pixmap, x11.gc, img, 0, 0, 0, 0, frame_width, frame_height);
    free_borrowed(img);
    XRenderComposite(x11.display, PictOpSrc, doubled.source, None, doubled.window, 0, 0, 0, 0, x, y, 2 * frame_width,
                     2 * frame_height);
    // as SDL's own hand-over does: the frame is the server's when this returns
    XSync(x11.display, False);
    return true;
}

}  // namespace sdl
