// The window's remembered "Cores" and "Leitura": a small text file in the
// user's configuration folder ($XDG_CONFIG_HOME/quirto/preferencias, or
// ~/.config/quirto/preferencias).
#pragma once
#include <cstddef>

#include "machine/preferences.h"

// The remembered choices, or the defaults when there are none.
Preferences read_preferences_file();
// Remembers the choices; false (errno set) when the file cannot be written.
bool write_preferences_file(const Preferences& p);
// A challenge's kept progress, one small file a lesson in the same folder
// (named by challenge_progress_id): its length read, 0 when there is none.
size_t read_progress_file(const char* id, char* out, size_t capacity);
// Keeps it whole; false (errno set) when it cannot be written.
bool write_progress_file(const char* id, const char* text, size_t length);
