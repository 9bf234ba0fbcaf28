// Replay words: key names (KEY*N: the key N times), quoted texts, shot:NAME
// and wait:MS, read from the command line or a script file, as the headless
// host's script.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/headless.h"

// Parses replay words into script words. On a bad word (not a key, text,
// shot or wait; not UTF-8; a text with a NUL) returns false and names it in
// bad_word. Memory and time are linear in the words' length.
bool parse_script(const std::vector<std::string>& words, std::vector<ScriptWord>& out, std::string& bad_word);

// Splits one line of a script file into words: blanks between words, a
// text in single quotes kept whole (blanks included), and "#" outside
// quotes starting a comment. False on an unclosed quote.
bool split_script_line(const std::string& line, std::vector<std::string>& words);

// Script files are held whole in memory (about 80 bytes a typed key) and
// checked before anything is written, so together they are bounded.
constexpr size_t script_files_limit = size_t{1} << 20;

// Reads the words of a script file (a leading byte-order mark skipped);
// false (with a reason) when the file cannot be read, a line cannot be
// split, or it takes more than the budget left of script_files_limit, which
// it takes its length from.
bool read_script_file(const std::string& path, std::vector<std::string>& words, size_t& budget, std::string& error);

// The text for a message on one line: control characters, invisible marks
// and malformed bytes shown as \xNN.
std::string shown_bytes(std::string_view s);
