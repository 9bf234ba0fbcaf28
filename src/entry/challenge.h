// A teacher's challenge: a lesson that hides some of the motion values and
// asks the student to find one of them, or the period, within a tolerance.
// The student's answer is checked here, and a correct one gives a
// completion code that the teacher's copy of the lesson can verify offline.
// Every host shares these: the window, the page and the replay tool.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "entry/sha256.h"
#include "params/params.h"

enum class ChallengeQuestion : uint8_t { None, Amplitude, Phase, SpringConstant, Mass, Friction, Period };

constexpr size_t challenge_title_capacity = 121;  // 60 characters and more of UTF-8
constexpr size_t student_name_capacity = 81;
constexpr int completion_code_length = 8;
// The letters and digits of a code: no 0, O, 1 or I, which are read one
// for another.
constexpr char code_alphabet[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
static_assert(sizeof code_alphabet - 1 == 32);
// Attempts a code can tell; more are told as this many.
constexpr int attempts_told_maximum = 999;
// The tolerance when a lesson names none, and its limits, in percent.
constexpr long double default_tolerance = 5;
constexpr long double tolerance_maximum = 50;

struct Challenge {
    bool present;       // the lesson hides values
    bool teacher_copy;  // the hidden values came in the clear: the teacher's own
    uint8_t hidden;     // bit n: HiddenValue n
    ChallengeQuestion question;
    long double tolerance;  // percent
    long double answer;     // what the student must find, from the lesson's values
    char title[challenge_title_capacity];
    uint8_t key[sha256_size];  // of the lesson's codes
    // The student's side.
    int attempts;  // answers that were numbers
    bool solved;
    char name[student_name_capacity];  // fixed by the first counted attempt
    char code[completion_code_length + 1];
};

extern Challenge challenge;

// Forgets the challenge and hides nothing.
void clear_challenge();
// Sets the key of the lesson's codes from its canonical text (every value,
// the hidden ones included, and the challenge's items), and the answer
// from the lesson's values; the attempts start again.
void settle_challenge(std::string_view canonical, const SimulationParameters& values);

// The student's progress, kept by the hosts so that a reload or a restart
// does not start the attempts again: a text of `name=value` lines
// ("tentativas=2", "nome=Ana Lima", "codigo=..."), under the lesson's own
// identity (challenge_progress_id: "desafio-" and hex of the code key).
constexpr size_t challenge_progress_id_size = 8 + 32 + 1;
constexpr size_t challenge_progress_capacity = student_name_capacity + 64;
void challenge_progress_id(char (&out)[challenge_progress_id_size]);
// The progress to keep; its length, 0 when there is nothing to keep.
size_t write_challenge_progress(char (&out)[challenge_progress_capacity]);
// Takes kept progress: never fewer attempts than counted already, and a
// right answer only with its own completion code. Anything else is skipped.
void restore_challenge_progress(std::string_view text);

// What an answer was found to be.
enum class AnswerOutcome : uint8_t {
    NoQuestion,   // the lesson asks nothing
    NoName,       // the student gave no name
    NameChanged,  // another name than the first attempt's
    NotANumber,   // not counted
    Wrong,
    Right,
};
// Checks an answer typed by `name`; a number is counted as an attempt, and
// a right one sets the completion code. After the right answer, every
// answer gives it back again, uncounted.
AnswerOutcome answer_challenge(std::string_view name, std::string_view text);
// What the student is told, in Portuguese; never the value.
const char* answer_message(AnswerOutcome outcome);
// The asked quantity as the answer field names it ("Período (s)").
const char* question_label();
// The question's name in a lesson ("k", "periodo"); "" for none.
const char* question_name(ChallengeQuestion q);

// The number an answer stands for: an optional sign, digits and at most one
// decimal comma or point, blanks around. False for anything else.
bool parse_answer(std::string_view text, long double& value);

// A name as codes take it: blanks at the ends dropped, runs of blanks made
// one, ASCII letters in lower case. Its length.
size_t normalized_name(std::string_view name, char* out, size_t capacity);
// The completion code of `name` after `attempts` attempts, the last one
// right, under `key`.
void completion_code(const uint8_t (&key)[sha256_size], std::string_view name, int attempts,
                     char (&out)[completion_code_length + 1]);

// One line of a pasted list of names and codes, judged on its own.
enum class CodeVerdict : uint8_t { Blank, Junk, Valid, Invalid };
struct CodeLine {
    CodeVerdict verdict;
    char name[student_name_capacity];
    int attempts;  // of a valid code
};
CodeLine check_code_line(const uint8_t (&key)[sha256_size], std::string_view line);
// A whole list under the challenge's key: one line out for each line in
// that is not blank ("Maria Souza: válido, 2 tentativas"), NUL-terminated;
// returns the length (cut short at a whole line when out is full).
size_t check_code_list(std::string_view list, char* out, size_t capacity);

// The sealed form of a challenge's secret items (`payload`) bound to the
// rest of the lesson (`visible`): letters and digits of code_alphabet.
// Returns the length written, 0 when out is too small.
size_t seal_challenge(std::string_view visible, std::string_view payload, char* out, size_t capacity);
// Opens a sealed text under the same visible rest; false when it was
// altered, or bound to another rest.
bool open_challenge(std::string_view visible, std::string_view sealed, char* payload, size_t capacity, size_t& length);
