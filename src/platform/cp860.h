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

// Converts UTF-8 to code page 860; each character without a code becomes
// '?' and is counted in *unmapped when given.
std::string utf8_to_cp860(std::string_view utf8, long* unmapped = nullptr);

std::string cp860_to_utf8(std::string_view cp860);
