// Code page 860 (Portuguese) <-> Unicode.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Unicode code point of a code page 860 byte (control bytes map to the
// display symbols a PC shows for them, e.g. 24..27 to the arrows).
char32_t cp860_to_unicode(uint8_t b);

// Code page 860 byte of a code point; -1 when there is none.
int unicode_to_cp860(char32_t cp);

// The code page 860 byte of the UTF-8 character at utf8[pos], moving pos
// past it (a malformed byte is one character). A character without a code
// becomes '?' and is counted in *unmapped when given.
uint8_t next_cp860(std::string_view utf8, size_t& pos, long* unmapped = nullptr);

// Screen cells a UTF-8 text takes: its count of code page 860 bytes.
int cp860_length(std::string_view utf8);

// A converted text in a fixed buffer, for the program's own texts (no heap).
constexpr int cp860_text_capacity = 255;
struct Cp860Text {
    char bytes[cp860_text_capacity];
    int length;
    std::string_view view() const { return {bytes, static_cast<size_t>(length)}; }
};
// Converts into out; false, with out holding the first capacity bytes, when
// the text is longer than the capacity.
bool to_cp860_text(std::string_view utf8, Cp860Text& out, long* unmapped = nullptr);

// The same conversion into a string, for the hosts, tools and tests.
std::string utf8_to_cp860(std::string_view utf8, long* unmapped = nullptr);

std::string cp860_to_utf8(std::string_view cp860);
