// The desktop host: a window through SDL2.
#pragma once

// Opens the window and, where a device opens, the audio. Without a display
// it prints one line on stderr and ends the program with exit status 1.
void sdl_host_start();
// Speaks every announcement through speech-dispatcher (Ctrl+Alt+V in the
// window toggles it); without the service, one line on stderr says why.
void sdl_host_set_voice(bool on);
