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

// Ctrl+R: the answer to a lesson's question, typed in the title bar, which
// the program never sees: the name, then the value; what the student is
// told replaces them there and is said as an announcement.
struct AnswerHooks {
    bool (*asked)();              // the lesson asks something
    const char* (*label)();       // what it asks ("Período (s)")
    const char* (*fixed_name)();  // the name of the first attempt; "" before it
    // Checks the answer; writes what the student is told into out; true
    // when the field is done with (a right answer).
    bool (*answer)(const char* name, const char* text, char* out, size_t capacity);
};
void sdl_host_on_answer(AnswerHooks hooks);

// Speaks every announcement through speech-dispatcher (Ctrl+Alt+V in the
// window toggles it); without the service, one line on stderr says why.
void sdl_host_set_voice(bool on);

// A file dropped on the window: the program's side reads it (a measured
// run) and answers what the title bar says of it.
using DropHook = void (*)(const char* path, char* said, size_t capacity);
void sdl_host_on_drop(DropHook hook);
