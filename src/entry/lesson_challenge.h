// A lesson's challenge items: read from the teacher's copy in the clear or
// from the student's sealed copy, checked as the other items are, and
// written back as the student's copy.
#pragma once
#include <cstddef>

#include "entry/challenge.h"
#include "entry/lesson.h"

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
