// The writer of the model's sayable texts: appends to a fixed buffer,
// cutting what does not fit, with runs of blanks said as one (the screens
// align with them). The announcer, the text view and the lines of a box
// compose through it; the JSON has its own writer, which keeps every blank.
#pragma once
#include <string_view>

struct Writer {
    char* out;
    int capacity;
    int length = 0;
    Writer(char* o, int c) : out(o), capacity(c) {
        if (capacity > 0) out[0] = '\0';
    }
    // Runs of blanks are said as one (the screens align with them).
    void add(std::string_view s) {
        for (char c : s) {
            if (length + 1 >= capacity) return;
            if (c == ' ' && length > 0 && out[length - 1] == ' ') continue;
            out[length++] = c;
        }
        if (capacity > 0) out[length] = '\0';
    }
    void add_int(int v) {
        char buf[12];
        int n = 0;
        bool negative = v < 0;
        unsigned u = negative ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
        do {
            buf[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (negative) add("-");
        while (n) add(std::string_view(&buf[--n], 1));
    }
    bool empty() const { return length == 0; }
    char last() const { return length ? out[length - 1] : '\0'; }
    // Ends a sentence: ". " unless the text already ends in punctuation.
    void stop() {
        if (empty()) return;
        const char c = last();
        if (c == '.' || c == ':' || c == ';' || c == '!' || c == '?')
            add(" ");
        else
            add(". ");
    }
    void sep() {
        if (empty()) return;
        add(last() == '?' ? " " : ", ");
    }
};

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A label without its colon and what follows it ("Intervalo de Tempo (dt):  0,0").
inline std::string_view label_of(std::string_view s) {
    const size_t colon = s.find(':');
    if (colon != std::string_view::npos) s = s.substr(0, colon);
    return trim(s);
}
