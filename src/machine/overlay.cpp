/*
 * Lets a requested screen borrow the display: serve_overlay takes the request, copies the console
 * and graphics states, runs overlay_screen and puts both back.
 */
#include "machine/overlay.h"

#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/host.h"

void (*overlay_screen)() = nullptr;

namespace {

bool requested = false;
bool open_now = false;

// The screen under the overlay: static, being large.
ConsoleState saved_console;
GraphicsState saved_graphics;

}  // namespace

void request_overlay() { requested = true; }

bool overlay_requested() { return requested; }

bool overlay_open() { return open_now; }

bool overlay_close_requested() {
    if (!open_now || !requested) return false;
    requested = false;
    return true;
}

void serve_overlay() {
    // A wait inside the overlay may come back here; opening again would overwrite the saved
    // screen.
    if (!requested || open_now) return;
    requested = false;
    if (!overlay_screen) return;
    open_now = true;
    saved_console = console;
    saved_graphics = graphics;
    overlay_screen();
    console = saved_console;
    graphics = saved_graphics;
    open_now = false;
    // Drops a request left over from the overlay, which would reopen it at the next wait.
    requested = false;
    host_mode_changed();
}
