// SDL asks the X server for some forty atoms one at a time as its video
// starts, each a round trip (60-70 us to a local server): about a tenth of
// the way to the first frame. The X library keeps the atoms of a display it
// has interned; asked for all of them at once, as soon as SDL has opened
// its display, it answers SDL's own requests from that store.
//
// SDL reaches XOpenDisplay through the dynamic linker, which finds this
// definition in the program before the library's. Where SDL loads the X
// library by itself instead, this is never called and nothing changes.
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

// What SDL 2 (and the X library on its behalf) interns on its display,
// in that order; only-if-exists names are left out, so that no atom is
// made that would not have been.
const char* const sdl_atoms[] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_TAKE_FOCUS",
    "WM_NAME",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FOCUSED",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_ALLOWED_ACTIONS",
    "_NET_WM_ACTION_FULLSCREEN",
    "_NET_WM_NAME",
    "_NET_WM_ICON_NAME",
    "_NET_WM_ICON",
    "_NET_WM_PING",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_WM_USER_TIME",
    "_NET_ACTIVE_WINDOW",
    "_NET_FRAME_EXTENTS",
    "_SDL_WAKEUP",
    "UTF8_STRING",
    "PRIMARY",
    "XdndEnter",
    "XdndPosition",
    "XdndStatus",
    "XdndTypeList",
    "XdndActionCopy",
    "XdndDrop",
    "XdndFinished",
    "XdndSelection",
    "XKLAVIER_STATE",
    "_NET_SUPPORTING_WM_CHECK",
    "EDID",
    "_NET_WORKAREA",
    "WM_LOCALE_NAME",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_BYPASS_COMPOSITOR",
    "STRING",
    "XdndAware",
};
constexpr int sdl_atom_count = static_cast<int>(sizeof sdl_atoms / sizeof sdl_atoms[0]);

bool interned;  // once: SDL's first display is the one its windows use

}  // namespace

extern "C" Display* XOpenDisplay(const char* name) {
    using Open = Display* (*)(const char*);
    static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    if (!real) return nullptr;
    Display* display = real(name);
    if (display && !interned) {
        interned = true;
        Atom atoms[sdl_atom_count];
        XInternAtoms(display, const_cast<char**>(sdl_atoms), sdl_atom_count, False, atoms);
    }
    return display;
}
