// The replay words' parser shared by quirto-replay and the test harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/text.h"
#include "script.h"

TEST(ReplayScript, ALongTextCostsItsLengthOnce) {
    // Every typed character used to carry the whole word: 10,000 characters
    // took 200 MB.
    const size_t n = 200'000;
    // The quotes mark the word as typed text: 200,000 sevens become one script entry each, and
    // Enter adds the last one.
    const std::string word = "'" + std::string(n, '7') + "'";
    std::vector<ScriptWord> script;
    std::string bad;
    ASSERT_TRUE(parse_script({word, "Enter"}, script, bad));
    ASSERT_EQ(script.size(), n + 1);
    size_t text = 0;
    for (const ScriptWord& w : script) text += w.codes.size() + w.name.size();
    // With one code byte per entry, codes take 200,001 of the 600,000 bytes allowed, leaving about
    // two name bytes per entry. A copy of the word in each entry would need some 40 billion.
    EXPECT_LE(text, 3 * n);
    EXPECT_EQ(script[0].codes, "7");
    EXPECT_EQ(script[n - 1].codes, "7");
    EXPECT_EQ(script[n].codes, "\r");
}

TEST(ReplayScript, RefusesShotNamesOutsideTheFolder) {
    for (const char* w : {"shot:", "shot:.", "shot:..", "shot:a/b", "shot:../x", "shot:a\\b"}) {
        std::vector<ScriptWord> script;
        std::string bad;
        EXPECT_FALSE(parse_script({w}, script, bad)) << w;
        // The refused word comes back whole, prefix included, so a message can quote it as it was
        // typed.
        EXPECT_EQ(bad, w);
    }
}

struct LineCase {
    const char* line;
    bool ok;
    // Compared on failure too: the words split before an unclosed quote stay in the list. Quoted
    // words keep their quotes, which tell the parser text from key names.
    std::vector<std::string> words;
};

TEST(ReplayScript, ScriptLinesSplitIntoWords) {
    const LineCase cases[] = {
        {"Esc Enter", true, {"Esc", "Enter"}},
        {"  Esc\t Enter  ", true, {"Esc", "Enter"}},
        {"# a comment", true, {}},
        {"Esc # the rest is a comment 'x", true, {"Esc"}},
        {"'a b' '#' shot:x", true, {"'a b'", "'#'", "shot:x"}},
        {"Enter\r", true, {"Enter"}},  // written on another system
        {"", true, {}},
        {"Esc '0,5", false, {"Esc"}},  // unclosed quote
    };
    for (const LineCase& c : cases) {
        std::vector<std::string> words;
        EXPECT_EQ(split_script_line(c.line, words), c.ok) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
}

struct RepeatCase {
    const char* word;
    size_t keys;  // 0: the word is refused
};

TEST(ReplayScript, ARepeatedKeyIsThatKeyNTimes) {
    // Counts run from 1 to 999 without a leading zero or trailing characters, and a quoted text or
    // an unknown key takes no count.
    const RepeatCase cases[] = {
        {"Del*10", 10}, {"F1*1", 1},   {"S-Tab*999", 999}, {"Del*0", 0}, {"Del*1000", 0},
        {"Del*", 0},    {"Del*07", 0}, {"Del*1x", 0},      {"'a'*2", 0}, {"Dell*2", 0},
    };
    for (const RepeatCase& c : cases) {
        std::vector<ScriptWord> script;
        std::string bad;
        ASSERT_EQ(parse_script({c.word}, script, bad), c.keys > 0) << c.word;
        if (c.keys == 0) {
            EXPECT_EQ(bad, c.word);
            continue;
        }
        std::vector<ScriptWord> once;
        // Cutting at the star turns "S-Tab*999" into "S-Tab", so the expected codes come from the
        // same parser and no key code is written here.
        ASSERT_TRUE(parse_script({std::string(c.word).substr(0, std::string(c.word).find('*'))}, once, bad));
        ASSERT_EQ(script.size(), c.keys) << c.word;
        for (const ScriptWord& w : script) EXPECT_EQ(w.codes, once[0].codes) << c.word;
    }
}

TEST(ReplayScript, Utf8IsReadStrictly) {
    // the first and last of each length, and the edges of the surrogates
    for (const char* ok : {"a\x7f", "\xc2\x80", "\xc3\xa7\xc3\xa3o", "\xdf\xbf", "\xe0\xa0\x80", "\xed\x9f\xbf",
                           "\xee\x80\x80", "\xef\xbf\xbf", "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf"})
        EXPECT_TRUE(utf8_valid(ok)) << shown_bytes(ok);
    // Overlong forms come first: C0 8D would decode to 0D, the code of Enter. Surrogates, values
    // above 10FFFF, stray bytes and cut sequences follow.
    for (const char* bad : {"\xc0\x8d", "\xc1\xbf", "\xe0\x9f\xbf", "\xf0\x8f\xbf\xbf", "\xed\xa0\x80", "\xed\xbf\xbf",
                            "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xff", "\x80", "\xc3(", "\xe2\x82", "a\xc3"})
        EXPECT_FALSE(utf8_valid(bad)) << shown_bytes(bad);
}

TEST(ReplayScript, MessagesShowTheBytes) {
    // The explicit length keeps the zero byte, where a plain literal would end at "Es".
    EXPECT_EQ(shown_bytes(std::string("Es\0c", 4)), "Es\\x00c");
    EXPECT_EQ(shown_bytes("'\xc0\x8d'"), "'\\xc0\\x8d'");
    // The literal is split because a hex escape takes in as many hex digits as follow, and E is
    // one.
    EXPECT_EQ(shown_bytes("\xef\xbb\xbf"
                          "Esc\n"),
              "\\xef\\xbb\\xbfEsc\\x0a");
    EXPECT_EQ(shown_bytes("a\xc2\x85"
                          "b"),
              "a\\xc2\\x85b");  // a C1 control
    EXPECT_EQ(shown_bytes("a\xe2\x82"), "a\\xe2\\x82");
    EXPECT_EQ(shown_bytes("posi\xc3\xa7\xc3\xa3o"), "posi\xc3\xa7\xc3\xa3o");
}
