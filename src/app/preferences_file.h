// The window's remembered "Cores" and "Leitura": a small text file in the
// user's configuration folder ($XDG_CONFIG_HOME/quirto/preferencias, or
// ~/.config/quirto/preferencias).
#pragma once
#include "machine/preferences.h"

// The remembered choices, or the defaults when there are none.
Preferences read_preferences_file();
// Remembers the choices; false (errno set) when the file cannot be written.
bool write_preferences_file(const Preferences& p);
