// The names of the student's choices, one table each.
#include "machine/preferences.h"

#include <cstdio>

Preferences preferences;

namespace {
constexpr std::string_view palette_names[palette_count] = {"padrao", "vermelho-verde", "azul-amarelo", "contraste"};
constexpr std::string_view reading_names[2] = {"breve", "completa"};
}  // namespace

// The remainder keeps an out-of-range value inside the table: 5 gives the name at 1.
std::string_view palette_name(Palette palette) { return palette_names[static_cast<int>(palette) % palette_count]; }

// An unknown name leaves *palette untouched, which lets read_preferences_text ignore the result
// and keep the earlier choice.
bool palette_of_name(std::string_view name, Palette* palette) {
    for (int i = 0; i < palette_count; ++i)
        if (name == palette_names[i]) {
            *palette = static_cast<Palette>(i);
            return true;
        }
    return false;
}

std::string_view reading_name(StepReading reading) { return reading_names[static_cast<int>(reading) & 1]; }

bool reading_of_name(std::string_view name, StepReading* reading) {
    for (int i = 0; i < 2; ++i)
        if (name == reading_names[i]) {
            *reading = static_cast<StepReading>(i);
            return true;
        }
    return false;
}

bool next_setting(std::string_view& text, std::string_view& name, std::string_view& value) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // On a last line without a newline end is npos, and substr then takes all that remains.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Lines ending in CR LF would otherwise carry the CR into the value, and no name would
        // match.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // Splits at the first "=", so "a=b=c" gives "a" and "b=c". Both are views into the
        // caller's text and last only as long as it does.
        name = line.substr(0, equals);
        value = line.substr(equals + 1);
        return true;
    }
    return false;
}

void read_preferences_text(std::string_view text, Preferences& out) {
    std::string_view name, value;
    // When a name comes twice, the last value that is known wins.
    while (next_setting(text, name, value)) {
        if (name == "cores") palette_of_name(value, &out.palette);
        if (name == "leitura") reading_of_name(value, &out.reading);
    }
}

int write_preferences_text(const Preferences& p, char* out, int capacity) {
    const int n = std::snprintf(out, static_cast<size_t>(capacity), "cores=%.*s\nleitura=%.*s\n",
                                static_cast<int>(palette_name(p.palette).size()), palette_name(p.palette).data(),
                                static_cast<int>(reading_name(p.reading).size()), reading_name(p.reading).data());
    // snprintf returns the length the whole text needs, without its terminator. The default
    // choices take 27 characters, so a capacity of 27 gives 0 and 28 is enough.
    return n > 0 && n < capacity ? n : 0;
}
