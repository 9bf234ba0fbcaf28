// What a failed system call means, said to the user in Portuguese (the C
// library's own texts follow the locale, and are English where Portuguese
// is not installed).
#pragma once

// The Portuguese text of an errno value; a general one for a value it does
// not know.
const char* system_error_text(int error);
