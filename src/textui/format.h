// Numbers as the student reads them: a fixed count of decimals after a
// decimal comma, right-aligned in a width with leading blanks.
#pragma once
#include <cstdint>
#include <string_view>

constexpr int decimal_text_capacity = 255;

struct DecimalText {
    char text[decimal_text_capacity + 1];  // ASCII, NUL-terminated
    uint8_t length;
    std::string_view view() const { return {text, length}; }
};

// Rounds to `decimals` digits with halves away from zero, decided on the
// exact binary value (0.5 with no decimals gives "1", -0.000001 with five
// gives "-0,00000"). A negative sign bit always shows as "-". A text longer
// than `width` is not cut; one longer than the capacity keeps its first
// decimal_text_capacity characters.
DecimalText format_decimal(long double value, unsigned width, unsigned decimals);

// The same, always worked out in long arithmetic, whatever the value: the
// reference that format_decimal's quick 128-bit path is checked against.
DecimalText format_decimal_exact(long double value, unsigned width, unsigned decimals);

// The text without the blanks that right-align it.
inline std::string_view trimmed(const DecimalText& t) {
    std::string_view v = t.view();
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    return v;
}
