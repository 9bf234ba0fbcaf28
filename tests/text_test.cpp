// The one text module: strict UTF-8 (decode, validate, encode, cut, the
// byte-order mark) and code page 860, on one table of byte strings, each
// with what it decodes to and the screen bytes it becomes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/text.h"
#include "script.h"

namespace {

constexpr char32_t bad = 0xFFFD;  // what a malformed sequence decodes to

struct TextCase {
    const char* what;
    std::string bytes;
    bool valid;
    std::vector<char32_t> codes;  // one per character, bad per malformed sequence
    std::string cp860;            // '?' for a character without a code, or malformed
};

std::string b(const char* s, size_t n) { return std::string(s, n); }

const TextCase text_cases[] = {
    {"ASCII", "Tempo", true, {'T', 'e', 'm', 'p', 'o'}, "Tempo"},
    {"NUL is a character", b("a\0b", 3), true, {'a', 0, 'b'}, b("a\0b", 3)},
    {"Portuguese letters",
     "Freq\xc3\xbc\xc3\xaancia",
     true,
     {'F', 'r', 'e', 'q', 0xFC, 0xEA, 'n', 'c', 'i', 'a'},
     "Freq\x81\x88ncia"},
    {"box drawing and shading", "\xe2\x95\x94\xe2\x96\x91", true, {0x2554, 0x2591}, "\xc9\xb0"},
    {"first and last of two bytes", "\xc2\x80\xdf\xbf", true, {0x80, 0x7FF}, "??"},
    {"first and last of three bytes", "\xe0\xa0\x80\xef\xbf\xbf", true, {0x800, 0xFFFF}, "??"},
    {"around the surrogates", "\xed\x9f\xbf\xee\x80\x80", true, {0xD7FF, 0xE000}, "??"},
    {"first and last of four bytes", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", true, {0x10000, 0x10FFFF}, "??"},
    {"a leading byte-order mark",
     "\xef\xbb\xbf"
     "a",
     true,
     {0xFEFF, 'a'},
     "?a"},
    // overlong forms: the lead byte can never start them, or the second byte
    // is out of the lead's range; each byte after it is a stray
    {"overlong NUL", "\xc0\x80", false, {bad, bad}, "??"},
    {"overlong slash", "\xc1\xaf", false, {bad, bad}, "??"},
    {"overlong in three bytes", "\xe0\x9f\xbf", false, {bad, bad, bad}, "???"},
    {"overlong in four bytes", "\xf0\x8f\xbf\xbf", false, {bad, bad, bad, bad}, "????"},
    {"high surrogate", "\xed\xa0\x80", false, {bad, bad, bad}, "???"},
    {"low surrogate", "\xed\xbf\xbf", false, {bad, bad, bad}, "???"},
    {"just past U+10FFFF", "\xf4\x90\x80\x80", false, {bad, bad, bad, bad}, "????"},
    {"a lead byte past U+10FFFF", "\xf5\x80\x80\x80", false, {bad, bad, bad, bad}, "????"},
    {"a byte no character uses", "\xff", false, {bad}, "?"},
    {"a stray continuation byte", "a\x80z", false, {'a', bad, 'z'}, "a?z"},
    {"cut short before ASCII", "\xc3(", false, {bad, '('}, "?("},
    {"cut short at the end, one character", "\xe2\x82", false, {bad}, "?"},
    {"cut short after a letter", "a\xc3", false, {'a', bad}, "a?"},
};

}  // namespace

TEST(Text, OneTableOfCases) {
    for (const TextCase& c : text_cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8_valid(c.bytes), c.valid) << shown_bytes(c.bytes);
        std::vector<char32_t> codes;
        bool all_well_formed = true;
        for (size_t i = 0; i < c.bytes.size();) {
            const size_t at = i;
            char32_t code = 0;
            all_well_formed &= utf8_next(c.bytes, i, code);
            ASSERT_GT(i, at) << "no progress";
            codes.push_back(code);
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(all_well_formed, c.valid);
        long unmapped = 0;
        EXPECT_EQ(utf8_to_cp860(c.bytes, &unmapped), c.cp860);
        EXPECT_EQ(cp860_length(c.bytes), static_cast<int>(c.cp860.size()));
        // each well-formed character encodes back to its own bytes
        if (c.valid) {
            std::string again;
            for (char32_t code : c.codes) EXPECT_TRUE(utf8_append(again, code));
            EXPECT_EQ(again, c.bytes);
        }
    }
}

TEST(Text, EncodesOnlyScalarValues) {
    char out[4];
    EXPECT_EQ(utf8_encode(0x7F, out), 1);
    EXPECT_EQ(utf8_encode(0x7FF, out), 2);
    EXPECT_EQ(utf8_encode(0xFFFF, out), 3);
    EXPECT_EQ(utf8_encode(0x10FFFF, out), 4);
    for (char32_t not_a_scalar : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu})
        EXPECT_EQ(utf8_encode(not_a_scalar, out), 0) << std::hex << static_cast<unsigned>(not_a_scalar);
    std::string s = "x";
    EXPECT_FALSE(utf8_append(s, 0xD800));
    EXPECT_EQ(s, "x");
}

TEST(Text, ByteOrderMarkAndCuts) {
    EXPECT_EQ(utf8_without_bom("\xef\xbb\xbf"
                               "a\xef\xbb\xbf"),
              "a\xef\xbb\xbf");  // only the leading one
    EXPECT_EQ(utf8_without_bom("\xef\xbb"), "\xef\xbb");
    EXPECT_EQ(utf8_without_bom(""), "");
    // "ação": a, then ç in two bytes, ã in two, o
    const std::string acao = "a\xc3\xa7\xc3\xa3o";
    EXPECT_EQ(utf8_cut(acao, 0), "");
    EXPECT_EQ(utf8_cut(acao, 1), "a");
    EXPECT_EQ(utf8_cut(acao, 2), "a");  // never half of ç
    EXPECT_EQ(utf8_cut(acao, 3), "a\xc3\xa7");
    EXPECT_EQ(utf8_cut(acao, 99), acao);
}

TEST(Text, EveryCodePage860ByteRoundTrips) {
    // byte 0 is shown as a blank, and a blank reads back as 0x20
    EXPECT_EQ(cp860_to_utf8(std::string(1, '\0')), " ");
    for (int byte = 1; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const std::string utf8 = cp860_to_utf8(one);
        EXPECT_TRUE(utf8_valid(utf8)) << byte;
        long unmapped = 0;
        EXPECT_EQ(utf8_to_cp860(utf8, &unmapped), one) << byte;
        EXPECT_EQ(unmapped, 0) << byte;
    }
}
