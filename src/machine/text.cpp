#include "machine/text.h"

#include <iterator>

namespace {
const char32_t cp860_table[] = {
#include "machine/cp860_table.inc"
};
static_assert(std::size(cp860_table) == 256, "one code point for each byte");

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

char32_t cp860_to_unicode(uint8_t b) { return cp860_table[b]; }

int unicode_to_cp860(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    for (int b = 0x80; b < 256; ++b)
        if (cp860_table[b] == cp) return b;
    // the display symbols of the control codes (arrows, etc.)
    for (int b = 1; b < 32; ++b)
        if (cp860_table[b] == cp) return b;
    if (cp == 0x2302) return 127;
    return -1;
}

uint8_t next_cp860(std::string_view s, size_t& i, long* unmapped) {
    auto b = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int len;
    if (b < 0x80) {
        cp = b;
        len = 1;
    } else if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F;
        len = 2;
    } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F;
        len = 3;
    } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07;
        len = 4;
    } else {
        cp = 0xFFFD;
        len = 1;
    }
    if (i + static_cast<size_t>(len) > s.size()) {
        cp = 0xFFFD;
        len = 1;
    }
    for (int k = 1; k < len && cp != 0xFFFD; ++k) {
        auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            cp = 0xFFFD;
            len = k;
            break;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(len);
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
        if (out.length == cp860_text_capacity) return false;
        out.bytes[out.length++] = static_cast<char>(next_cp860(utf8, i, unmapped));
    }
    return true;
}

std::string utf8_to_cp860(std::string_view s, long* unmapped) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out += static_cast<char>(next_cp860(s, i, unmapped));
    return out;
}

std::string cp860_to_utf8(std::string_view s) {
    std::string out;
    for (char c : s) append_utf8(out, cp860_table[static_cast<unsigned char>(c)]);
    return out;
}
