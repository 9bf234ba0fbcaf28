// A lesson: the values a teacher prepares for the class, as name=value
// pairs, one per line in a lesson file or joined by "&" after "#" or "?" in
// a page's address. Each value is taken as its dialog's field takes a typed
// one and tested by that field's own tests; a refused item is not applied
// and is listed, the others are.
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/preferences.h"
#include "params/params.h"

enum class LessonSource : uint8_t { File, Address };

// The whole-text limits: a larger file, a longer address, or a text that is
// not UTF-8 is refused whole.
constexpr size_t lesson_file_limit = 64 * 1024;
constexpr size_t lesson_address_limit = 2000;

// Lines listed for refused items; any further ones are counted in one more.
constexpr int lesson_listed_refusals = 16;
constexpr int lesson_line_capacity = 480;

struct LessonReport {
    bool refused_whole;  // nothing was applied
    int refused_items;   // every refused item, listed or not
    int taken_items;     // the values applied
    int line_count;
    uint32_t refused_names;                                        // bit n: the value of lesson_names[n] was refused
    char lines[lesson_listed_refusals + 1][lesson_line_capacity];  // UTF-8, Portuguese
};

// The names a lesson gives values to, in the order they are applied: the
// friction after the spring constant and the mass, so that its bound is
// the lesson's.
constexpr int lesson_name_count = 10;
extern const char* const lesson_names[lesson_name_count];

// What is kept of a value's text: more than any field holds, so that a
// longer text is known to be too long.
constexpr size_t lesson_value_capacity = 40;

// One named value as the lesson's text gives it.
struct LessonValue {
    int count;      // how many times the name appears; 0: not given
    size_t length;  // of text; lesson_value_capacity + 1 for a longer one
    char text[lesson_value_capacity + 1];
};

// A challenge's items: which values it hides, what it asks, the tolerance
// of the answer, the page's title, and the sealed form of the first three
// and the hidden values (the student's copy).
enum ChallengeItem { item_hidden, item_question, item_tolerance, item_title, item_sealed, challenge_item_count };
extern const char* const challenge_item_names[challenge_item_count];
// A title's or a sealed text: longer than any value.
constexpr size_t lesson_text_capacity = 1024;
constexpr int lesson_title_characters = 60;
struct LessonText {
    int count;
    size_t length;  // lesson_text_capacity + 1 for a longer one
    char text[lesson_text_capacity + 1];
};

// A lesson's text read to plain data: the text of each named value, in
// lesson_names' order, the challenge's items, and what was refused on the
// way.
struct ParsedLesson {
    LessonValue values[lesson_name_count];
    LessonText challenge[challenge_item_count];
    LessonValue palette;  // "cores": the colours of the graphs, not a parameter
    LessonReport report;
};

// Reads a lesson's text into `out`. An address is searched for its first
// "?" or "#"; one with neither holds no lesson (`given` false). Returns
// false when the text is refused whole (the report says why).
bool parse_lesson(const char* text, size_t length, LessonSource source, ParsedLesson& out, bool& given);
// Applies the parsed values to `values`, each as its dialog's field takes a
// typed one and checked by that field's own tests; a refused value leaves
// its parameter as it was. `report` is the parse's report with the refused
// values added.
// `palette`, when given, takes the lesson's "cores" (left as it was when the
// lesson has none or refuses it).
void apply_lesson(const ParsedLesson& parsed, SimulationParameters& values, LessonReport& report,
                  Palette* palette = nullptr);

struct Lesson {
    bool present;                 // a lesson was read and not refused whole
    SimulationParameters values;  // the defaults with the lesson's accepted items
    bool palette_given;           // "cores" was given and accepted
    Palette palette;
    LessonReport report;
};

// The lesson the next start of the program applies over the defaults.
extern Lesson lesson;

// Whether a lesson file's text starts with UTF-16's byte-order mark (what
// Notepad's "Unicode" writes).
bool utf16_lesson(const char* text, size_t length);
// A UTF-16 text with its byte-order mark as UTF-8 into `out`; false when it
// is no valid UTF-16. A text too long for `capacity` fills it whole, so
// that it reads as too long.
bool utf16_lesson_to_utf8(const char* text, size_t length, char* out, size_t capacity, size_t& written);

// Reads a lesson into `out`, from the defaults. Returns false when the text
// was refused whole.
bool read_lesson_into(Lesson& out, const char* text, size_t length, LessonSource source);
// read_lesson_into the lesson the next start applies.
bool read_lesson(const char* text, size_t length, LessonSource source);
// Refuses the lesson whole, saying why (a file that cannot be a lesson).
void refuse_lesson(const char* why);
// The report in one line, its lines joined by "; ".
void lesson_report_line(char* out, size_t capacity);
// Forgets the lesson: the next start is a plain one.
void clear_lesson();
// Called by the start-up after the defaults are set.
void apply_start_lesson();

// The text a lesson gives the value of name `s` in `values`: as few
// decimals as the field reads back as the value held ("auto" or "manual"
// for the mode). Its length.
size_t lesson_value_text(int s, const SimulationParameters& values, char* out, size_t capacity);

// Writes `values` as a lesson, every pair ending in `separator` ("&" for an
// address, "\n" for a file, whose text also starts with a comment line),
// NUL-terminated; returns the length, 0 when `capacity` is too small. A
// challenge is written as the student's copy of the lesson read: its
// values, the hidden ones sealed, whatever `values` holds.
size_t write_lesson(const SimulationParameters& values, char* out, size_t capacity, char separator);

// A lesson's challenge items (lesson_challenge.cpp): read from the teacher's
// copy in the clear or from the student's sealed copy, checked as the other
// items are, and written back as the student's copy.
// Opens the sealed items of a student's copy into `parsed`: the hidden
// values join the others and the challenge's items are filled in. True when
// there is no seal, or it opened; false, with the lesson refused whole in
// one line, when it was altered.
bool unseal_lesson(ParsedLesson& parsed);
// Checks the challenge's items over the applied values, adds a line to
// `report` for each one refused, and sets `challenge`.
void settle_lesson_challenge(const ParsedLesson& parsed, const SimulationParameters& values, LessonReport& report);
// The student's copy of the lesson's challenge (write_lesson's form).
size_t write_challenge_lesson(char* out, size_t capacity, char separator);
// Hides what the lesson's challenge hides, for the run about to start.
void apply_challenge_hiding();
