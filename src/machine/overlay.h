// A screen that a host opens over whatever the program shows, with a key
// the program never sees (the laboratory): the console's cells and the
// surface's pixels under it are kept and given back whole when it closes,
// and the program goes on where it waited, a run included. (What the
// screen means, the screen model, the overlay's screen keeps itself.)
#pragma once

// The screen itself; set at start-up, null when there is none.
extern void (*overlay_screen)();

// A host saw the key (or the page's button): the overlay opens at the
// program's next wait, or closes when it is open.
void request_overlay();
bool overlay_requested();
bool overlay_open();
// Called in the console's waits: opens the overlay asked for, runs it and
// gives the screen back. Nothing when none was asked for.
void serve_overlay();
// Inside the overlay: true, and the request taken, when the key that
// opened it was pressed again to close it.
bool overlay_close_requested();
