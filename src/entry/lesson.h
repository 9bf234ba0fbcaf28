// A lesson: the values a teacher prepares for the class, as name=value
// pairs, one per line in a lesson file or joined by "&" after "#" or "?" in
// a page's address. Each value is taken as its dialog's field takes a typed
// one and tested by that field's own tests; a refused item is not applied
// and is listed, the others are.
#pragma once
#include <cstddef>
#include <cstdint>

#include "params/params.h"

enum class LessonSource : uint8_t { File, Address };

// The whole-text limits: a larger file, a longer address, or a text that is
// not UTF-8 is refused whole.
constexpr size_t lesson_file_limit = 64 * 1024;
constexpr size_t lesson_address_limit = 2000;

// Lines listed for refused items; any further ones are counted in one more.
constexpr int lesson_listed_refusals = 16;
constexpr int lesson_line_capacity = 200;

struct LessonReport {
    bool refused_whole;  // nothing was applied
    int refused_items;   // every refused item, listed or not
    int line_count;
    char lines[lesson_listed_refusals + 1][lesson_line_capacity];  // UTF-8, Portuguese
};

struct Lesson {
    bool present;                 // a lesson was read and not refused whole
    SimulationParameters values;  // the defaults with the lesson's accepted items
    LessonReport report;
};

// The lesson the next start of the program applies over the defaults.
extern Lesson lesson;

// Reads a lesson into `lesson`, from the defaults; leaves `params` as it
// was. An address is searched for its first "?" or "#"; one with neither
// holds no lesson. Returns false when the text was refused whole.
bool read_lesson(const char* text, size_t length, LessonSource source);
// Reads a lesson file (read_lesson of its text). False when it cannot be
// read (errno is set, the report empty) or is refused whole.
bool read_lesson_file(const char* path);
// The report in one line, its lines joined by "; ".
void lesson_report_line(char* out, size_t capacity);
// Forgets the lesson: the next start is a plain one.
void clear_lesson();
// Called by the start-up after the defaults are set.
void apply_start_lesson();

// Writes the current values as a lesson, every pair ending in `separator`
// ("&" for an address, "\n" for a file, whose text also starts with a
// comment line), NUL-terminated; returns the length, 0 when `capacity`
// is too small.
size_t write_lesson(char* out, size_t capacity, char separator);
