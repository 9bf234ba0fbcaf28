// The codes of the keys the program reads, as a PC's keyboard gives them:
// a key with a character is its code page 860 code; an extended key is 0,
// then its scan code. The hosts, the replay words and the page's keys all
// read these names.
#pragma once
#include <cstdint>

namespace key {
constexpr int backspace = 8, tab = 9, enter = 13, esc = 27, space = 32;
// scan codes, delivered after a 0
constexpr int shift_tab = 15, f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66, f9 = 67, f10 = 68,
              home = 71, up = 72, pgup = 73, left = 75, right = 77, end = 79, down = 80, pgdn = 81, ins = 82, del = 83;
}  // namespace key

// A key by the word that names it in key scripts and on the page's
// on-screen keys.
struct KeyWord {
    const char* word;
    int code;       // the scan code of an extended key
    bool extended;  // handed over as 0, then code
};

inline constexpr KeyWord key_words[] = {
    {"Enter", key::enter, false},    {"Esc", key::esc, false},        {"Tab", key::tab, false},
    {"S-Tab", key::shift_tab, true}, {"Bksp", key::backspace, false}, {"Space", key::space, false},
    {"Up", key::up, true},           {"Down", key::down, true},       {"Left", key::left, true},
    {"Right", key::right, true},     {"Home", key::home, true},       {"End", key::end, true},
    {"PgUp", key::pgup, true},       {"PgDn", key::pgdn, true},       {"Ins", key::ins, true},
    {"Del", key::del, true},         {"F1", key::f1, true},           {"F2", key::f2, true},
    {"F3", key::f3, true},           {"F4", key::f4, true},           {"F5", key::f5, true},
    {"F6", key::f6, true},           {"F7", key::f7, true},           {"F8", key::f8, true},
    {"F9", key::f9, true},           {"F10", key::f10, true},
};
