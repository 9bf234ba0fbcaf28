// Reading a lesson file named on the command line.
#pragma once

// Reads the lesson file at `path` into `lesson` (read_lesson of its text).
// False when it cannot be read (errno is set, the report empty) or is
// refused whole (the report says why); a path that is not a regular file
// (a folder, a FIFO) is refused without being read.
bool read_lesson_file(const char* path);
