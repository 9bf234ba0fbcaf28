// The one text module: strict UTF-8 and code page 860 (Portuguese).
//
// UTF-8 is read strictly (RFC 3629): an overlong form, a surrogate
// (U+D800..U+DFFF), a code past U+10FFFF, a stray continuation byte or a
// sequence cut short is malformed. A malformed sequence counts as one
// character and is passed over by its longest start that could still have
// been valid (at least one byte), as Unicode recommends for U+FFFD. NUL
// (U+0000) is a character like any other; a byte-order mark is a
// character too, except where a reader drops the one a file begins with
// (utf8_without_bom).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The code point of the UTF-8 character at utf8[pos], moving pos past it;
// false for a malformed sequence (code is then U+FFFD). pos < size.
bool utf8_next(std::string_view utf8, size_t& pos, char32_t& code);
// Whether the whole text is well-formed UTF-8.
bool utf8_valid(std::string_view utf8);
// Writes the UTF-8 form of a code point into out (1 to 4 bytes); 0, with
// nothing written, for a surrogate or a code past U+10FFFF.
int utf8_encode(char32_t code, char out[4]);
// Appends it to a string; false, with nothing appended, where utf8_encode
// gives 0.
bool utf8_append(std::string& out, char32_t code);
// The text without the byte-order mark it may begin with (EF BB BF).
std::string_view utf8_without_bom(std::string_view utf8);
// The longest start of the text, at most max_bytes long, that cuts no
// character in two.
std::string_view utf8_cut(std::string_view utf8, size_t max_bytes);

// Code page 860 (Portuguese) <-> Unicode.

// Unicode code point of a code page 860 byte (control bytes map to the
// display symbols a PC shows for them, e.g. 24..27 to the arrows).
char32_t cp860_to_unicode(uint8_t b);

// Code page 860 byte of a code point; -1 when there is none.
int unicode_to_cp860(char32_t cp);

// The code page 860 byte of the UTF-8 character at utf8[pos], moving pos
// past it (a malformed sequence is one character, as utf8_next reads it).
// A character without a code, or malformed, becomes '?' and is counted in
// *unmapped when given.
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
