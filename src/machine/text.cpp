/*
 * Decodes and encodes UTF-8 and converts it to and from code page 860. Decoding goes through
 * utf8_next, which moves the position by at least one byte even on malformed input, so the loops
 * built on it end. The conversions to code page 860 share next_cp860, and so agree on what one
 * character is and on '?' for what has no code. The way back looks each byte up in cp860_table and
 * encodes it with utf8_append.
 */
#include "machine/text.h"

#include <iterator>

namespace {
const char32_t cp860_table[] = {
#include "machine/cp860_table.inc"
};
// Lets a byte index the table without a bounds check.
static_assert(std::size(cp860_table) == 256, "one code point for each byte");

}  // namespace

bool utf8_next(std::string_view s, size_t& pos, char32_t& code) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for ASCII without the
    // cast.
    const auto b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
        code = b;
        ++pos;
        return true;
    }
    // the length the leading byte announces, the bits it carries and the
    // range of the byte after it (which rules out overlong forms, the
    // surrogates and codes past U+10FFFF)
    int length;
    char32_t value;
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 are left out: they could only begin overlong forms of codes below 0x80.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        value = b & 0x0F;
        // E0 A0 80 is U+0800, the first code that needs three bytes.
        if (b == 0xE0) low = 0xA0;
        // ED 9F BF is U+D7FF, the last code before the surrogates.
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        value = b & 0x07;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        code = 0xFFFD;
        ++pos;
        return false;
    }
    size_t at = pos + 1;
    for (int k = 1; k < length; ++k, ++at) {
        const auto c = at < s.size() ? static_cast<unsigned char>(s[at]) : 0;
        if (at >= s.size() || c < low || c > high) {
            code = 0xFFFD;
            // The byte that broke the sequence stays unread: E2 82 41 gives one U+FFFD, then 'A'.
            pos = at;
            return false;
        }
        // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (c & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    code = value;
    pos = at;
    return true;
}

bool utf8_valid(std::string_view s) {
    char32_t code;
    for (size_t i = 0; i < s.size();)
        if (!utf8_next(s, i, code)) return false;
    return true;
}

int utf8_encode(char32_t c, char out[4]) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c >= 0xD800 && c <= 0xDFFF) return 0;
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    if (c > 0x10FFFF) return 0;
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

bool utf8_append(std::string& out, char32_t code) {
    char bytes[4];
    const int n = utf8_encode(code, bytes);
    out.append(bytes, static_cast<size_t>(n));
    return n > 0;
}

std::string_view utf8_cut(std::string_view s, size_t max_bytes) {
    if (s.size() <= max_bytes) return s;
    // s[n] is the first byte dropped, in range because the text is longer than max_bytes. Cutting
    // 61 C3 A9 at 2 finds A9 there and steps back to 1.
    size_t n = max_bytes;
    // back to the start of the character that the cut would split
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

std::string_view utf8_without_bom(std::string_view s) {
    if (s.size() >= 3 && s[0] == '\xEF' && s[1] == '\xBB' && s[2] == '\xBF') s.remove_prefix(3);
    return s;
}

char32_t cp860_to_unicode(uint8_t b) { return cp860_table[b]; }

int unicode_to_cp860(char32_t cp) {
    // Control codes keep their value, so a newline stays 10.
    if (cp < 0x80) return static_cast<int>(cp);
    for (int b = 0x80; b < 256; ++b)
        if (cp860_table[b] == cp) return b;
    // the display symbols of the control codes (arrows, etc.)
    for (int b = 1; b < 32; ++b)
        if (cp860_table[b] == cp) return b;
    // Byte 127 lies outside both loops.
    if (cp == 0x2302) return 127;
    return -1;
}

uint8_t next_cp860(std::string_view s, size_t& i, long* unmapped) {
    char32_t cp;
    if (!utf8_next(s, i, cp)) cp = 0xFFFD;
    int code = unicode_to_cp860(cp);
    if (code < 0) {
        if (unmapped) ++*unmapped;
        code = '?';
    }
    return static_cast<uint8_t>(code);
}

int cp860_length(std::string_view utf8) {
    int n = 0;
    for (size_t i = 0; i < utf8.size(); ++n) next_cp860(utf8, i);
    return n;
}

bool to_cp860_text(std::string_view utf8, Cp860Text& out, long* unmapped) {
    out.length = 0;
    for (size_t i = 0; i < utf8.size();) {
        // Tested before converting, so exactly 255 characters still succeed.
        if (out.length == cp860_text_capacity) return false;
        out.bytes[out.length++] = static_cast<char>(next_cp860(utf8, i, unmapped));
    }
    return true;
}

std::string utf8_to_cp860(std::string_view s, long* unmapped) {
    std::string out;
    // Each character takes at least one byte and gives exactly one, so this is enough.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out += static_cast<char>(next_cp860(s, i, unmapped));
    return out;
}

std::string cp860_to_utf8(std::string_view s) {
    std::string out;
    for (char c : s) utf8_append(out, cp860_table[static_cast<unsigned char>(c)]);
    return out;
}
