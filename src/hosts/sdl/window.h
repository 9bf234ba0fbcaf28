// The desktop host: a window through SDL2.
#pragma once
#include <cstddef>

// Opens the window and, where a device opens, the audio. Without a display
// it prints one line on stderr and ends the program with exit status 1.
void sdl_host_start();

// What Ctrl+D saves: whether a visualization has data, and its writing
// into an open file (false on a failed write, errno set).
struct SaveData {
    bool (*available)();
    bool (*write)(int fd);
};
void sdl_host_on_save_data(SaveData data);
// Writes all of data to the open file *fd (an int), through interrupted
// and partial writes; false on a failed write, errno set.
bool write_to_fd(const char* data, size_t length, void* fd);

// Speaks every announcement through speech-dispatcher (Ctrl+Alt+V in the
// window toggles it); without the service, one line on stderr says why.
void sdl_host_set_voice(bool on);
