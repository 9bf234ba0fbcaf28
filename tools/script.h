// Replay words: key names (KEY*N: the key N times), quoted texts, shot:NAME
// and wait:MS, read from the command line or a script file, as the headless
// host's script.
#pragma once
#include <string>
#include <vector>

#include "platform/headless.h"

// Parses replay words into script words. On a bad word returns false and
// names it in bad_word. Memory and time are linear in the words' length.
bool parse_script(const std::vector<std::string>& words, std::vector<ScriptWord>& out, std::string& bad_word);

// Splits one line of a script file into words: blanks between words, a
// text in single quotes kept whole (blanks included), and "#" outside
// quotes starting a comment. False on an unclosed quote.
bool split_script_line(const std::string& line, std::vector<std::string>& words);

// Reads the words of a script file; false (with a reason) when the file
// cannot be read or a line cannot be split.
bool read_script_file(const std::string& path, std::vector<std::string>& words, std::string& error);
