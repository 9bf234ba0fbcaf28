// The student's choices of how the program shows and says things: the
// colours of the graphs ("Cores") and how much a Manual step reads
// ("Leitura"). Off by default: the program's own colours, the brief reading.
// The hosts set them (and remember them), and so does a lesson.
#pragma once
#include <cstdint>
#include <string_view>

// Normal: the program's own colours. RedGreen serves protanopia and
// deuteranopia, BlueYellow tritanopia; HighContrast low vision.
enum class Palette : uint8_t { Normal, RedGreen, BlueYellow, HighContrast };
constexpr int palette_count = 4;

// Brief: a Manual step says the time and the position; Full: all seven
// values of the panel.
enum class StepReading : uint8_t { Brief, Full };

struct Preferences {
    Palette palette;
    StepReading reading;
};
extern Preferences preferences;

// The names a lesson, the command line and the page write ("padrao",
// "vermelho-verde", "azul-amarelo", "contraste"; "breve", "completa").
std::string_view palette_name(Palette palette);
bool palette_of_name(std::string_view name, Palette* palette);
std::string_view reading_name(StepReading reading);
bool reading_of_name(std::string_view name, StepReading* reading);

// The remembered choices as a text of `name=value` lines ("cores=contraste",
// "leitura=completa"): the window keeps it in the user's configuration
// folder. Reading takes every line it knows and skips any other; writing
// returns the length, 0 when capacity is too small.
void read_preferences_text(std::string_view text, Preferences& out);
// Takes the next `name=value` line off text, skipping lines without "=";
// false when none is left.
bool next_setting(std::string_view& text, std::string_view& name, std::string_view& value);
int write_preferences_text(const Preferences& p, char* out, int capacity);
