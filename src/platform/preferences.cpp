// The names of the student's choices, one table each.
#include "platform/preferences.h"

Preferences preferences;

namespace {
// Each name stands at its enumerator's numeric value, and the lookups below rely on that order
// both ways.
constexpr std::string_view palette_names[palette_count] = {"padrao", "vermelho-verde", "azul-amarelo", "contraste"};
constexpr std::string_view reading_names[2] = {"breve", "completa"};
}  // namespace

// The remainder keeps a value past the end inside the table: palette_count itself gives the first
// name.
std::string_view palette_name(Palette palette) { return palette_names[static_cast<int>(palette) % palette_count]; }

// The match is exact, case included; an unknown name leaves *palette as it was.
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
