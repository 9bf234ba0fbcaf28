// Lessons: the reader's plain data and its refusals, the values applied to
// a record the caller owns, the lessons written, and the CSV of a run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "entry/entry.h"
#include "entry/lesson.h"
#include "hosts/headless/headless.h"
#include "model/model.h"
#include "params/params.h"
#include "shell/shell.h"
#include "support.h"
#include "viz/viz.h"

namespace {

// Fetches the defaults by way of the global params and puts back what it held, so a test can call
// this between its steps and the global record comes out as it went in.
SimulationParameters defaults() {
    const SimulationParameters held = params;
    params = default_parameters();
    const SimulationParameters d = params;
    params = held;
    return d;
}

// Both readers leave their result in the one global lesson, values and report alike, so a caller
// that needs two results must copy the first before reading the second.
bool read_file_text(const std::string& text) { return read_lesson(text.data(), text.size(), LessonSource::File); }
bool read_address(const std::string& text) { return read_lesson(text.data(), text.size(), LessonSource::Address); }

// Copies the lines into strings of their own, so they stay readable after the next read or
// clear_lesson changes the report.
std::vector<std::string> report_lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < lesson.report.line_count; ++i) lines.emplace_back(lesson.report.lines[i]);
    return lines;
}

// Every line ends in a newline and an empty report gives an empty string, so comparing the result
// with one expected line plus a newline also proves that no second line was reported.
std::string all_lines() {
    std::string s;
    for (const std::string& l : report_lines()) s += l + "\n";
    return s;
}

}  // namespace

TEST(Lesson, AddressAndFileGiveTheSameValues) {
    ASSERT_TRUE(read_address("quirto.html#v=1&k=50&massa=2,5&modo=manual"));
    // A copy, since the file read below puts its own values in lesson.values.
    const SimulationParameters from_link = lesson.values;
    EXPECT_EQ(lesson.report.line_count, 0) << all_lines();
    // The file says the same as the link in the loosest form accepted: a byte-order mark, CR LF
    // and LF endings mixed, spaces round "=", a capital in a name and in a value, a point for the
    // comma. The first line is a comment that holds "k = 50", so k would be counted twice if
    // comments were read as items.
    ASSERT_TRUE(
        read_file_text("\xEF\xBB\xBF# k = 50 N/m\r\nv = 1\r\nK=50\nmassa=2.5   # um ponto também\nmodo=Manual\n"));
    EXPECT_EQ(lesson.report.line_count, 0) << all_lines();
    const SimulationParameters& v = lesson.values;
    EXPECT_EQ(v.spring_constant, 50);
    EXPECT_EQ(v.mass, 2.5L);
    EXPECT_EQ(v.display_mode, Manual);
    EXPECT_EQ(from_link.spring_constant, v.spring_constant);
    EXPECT_EQ(from_link.mass, v.mass);
    EXPECT_EQ(from_link.display_mode, v.display_mode);
    EXPECT_EQ(v.amplitude, defaults().amplitude);  // the rest stay the defaults

    // "?" and "#" both start pairs; an escaped comma is a comma
    ASSERT_TRUE(read_address("http://127.0.0.1/quirto.html?k=80#massa=1%2C5&&fase=90"));
    // The "&&" in the link leaves an empty item between massa and fase; fase after it must still
    // be read.
    EXPECT_EQ(lesson.values.spring_constant, 80);
    EXPECT_EQ(lesson.values.mass, 1.5L);
    EXPECT_EQ(lesson.values.phase_degrees, 90);
    // The record keeps the phase in degrees and in radians, and a lesson that gives degrees has to
    // set both. The comparison is exact, so the reader must arrive at the same long double as 90 *
    // pi / 180.
    EXPECT_EQ(lesson.values.phase_radians, 90 * pi_ld / 180);

    // no "#" or "?": no lesson, a plain start
    ASSERT_TRUE(read_address("file:///home/prof/quirto.html"));
    // The return value says only that the text was not refused; whether it held a lesson at all is
    // told by lesson.present.
    EXPECT_FALSE(lesson.present);
    clear_lesson();
}

TEST(Lesson, RefusedItemsAreListedAndTheRestApply) {
    struct Case {
        const char* item;
        const char* line;  // the start of its line
    };
    // Expected lines are compared as beginnings, so a row may stop before the list of accepted
    // values where that list is not its point.
    const Case cases[] = {
        {"massa=abc", "massa=abc: não é um número (valores aceitos: acima de 0 até 100 Kg)"},
        {"amplitude=1,2,3", "amplitude=1,2,3: não é um número"},
        {"massa=", "massa=: não é um número"},
        {"fase=1e3", "fase=1e3: não é um número"},
        {"massa=200", "massa=200: maior que o valor máximo (valores aceitos: acima de 0 até 100 Kg)"},
        {"amplitude=100000", "amplitude=100000: maior que o valor máximo (valores aceitos: de -100 a 100 m)"},
        {"t0=-1", "t0=-1: menor que o valor mínimo (valores aceitos: de 0 a 99999,99999 s)"},
        {"passo=0", "passo=0: menor que o valor mínimo (valores aceitos: acima de 0 até 9999, vezes 0,00001 s)"},
        {"passo=12345", "passo=12345: mais de 4 caracteres"},
        {"velocidade=0", "velocidade=0: não pode ser 0 (valores aceitos: acima de 0 até 100 %)"},
        {"escala=0", "escala=0: menor que o valor mínimo (valores aceitos: acima de 0 até 100 s/pixel)"},
        {"modo=rapido", "modo=rapido: valor desconhecido (valores aceitos: auto ou manual)"},
        {"cor=azul", "cor=azul: nome desconhecido; quis dizer cores?"},
        {"xyz=1", "xyz=1: nome desconhecido (nomes aceitos: v, amplitude, fase, k,"},
        {"massa", "massa: falta o sinal ="},
    };
    for (const Case& c : cases) {
        // An item that is refused does not make the read fail: false is kept for a text refused
        // whole. The k=50 on the second line is there to show that reading went on past the bad
        // item.
        ASSERT_TRUE(read_file_text(std::string(c.item) + "\nk=50\n")) << c.item;
        const auto lines = report_lines();
        // An assertion that stops the test, because lines[0] is read next and must exist.
        ASSERT_EQ(lines.size(), 1u) << c.item << "\n" << all_lines();
        // rfind with position 0 can match only at the very start, so this is a "starts with" test.
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
        EXPECT_EQ(lesson.values.spring_constant, 50) << c.item;
        const SimulationParameters d = defaults();
        // A value out of range is dropped and not brought to the nearest limit: massa=200 leaves
        // the default mass, not 100.
        EXPECT_EQ(lesson.values.mass, d.mass) << c.item;
        EXPECT_EQ(lesson.values.amplitude, d.amplitude) << c.item;
    }

    // Twice: neither value applies, whatever they are.
    ASSERT_TRUE(read_address("#k=50&k=50&massa=2"));
    // The repeated name gets one line for both uses, and the massa given once beside it still
    // applies.
    EXPECT_EQ(all_lines(),
              "k=50: aparece 2 vezes, nenhuma delas aplicada (valores aceitos: acima de 0 até 1000 N/m)\n");
    EXPECT_EQ(lesson.values.spring_constant, defaults().spring_constant);
    EXPECT_EQ(lesson.values.mass, 2);

    // More refusals than are listed are counted in one more line.
    std::string many;
    for (int i = 0; i < 40; ++i) many.append("x").append(std::to_string(i)).append("=1\n");
    ASSERT_TRUE(read_file_text(many));
    // The count covers all 40 items, listed or not. The summary line stands for 24 of them, which
    // leaves 16 with lines of their own.
    EXPECT_EQ(lesson.report.refused_items, 40);
    EXPECT_EQ(report_lines().back(), "e mais 24 item(ns) recusado(s)");
    clear_lesson();
}

TEST(Lesson, FrictionIsBoundByTheLessonsSpringAndMass) {
    // 2*sqrt(1*1) - 0,00001 whatever order the items come in
    ASSERT_TRUE(read_file_text("atrito=2\nk=1\nmassa=1\n"));
    // atrito comes first in the text, so it has to wait for k and massa before it is judged.
    // Checked as it was met, against the defaults' bound of about 89,44, the 2 would have been
    // taken.
    EXPECT_EQ(all_lines(), "atrito=2: maior que o valor máximo (valores aceitos: de 0 a 1,99998 Kg/s)\n");
    EXPECT_EQ(lesson.values.friction, 0);
    // The greatest value the refusal above names is itself accepted, so a number copied from the
    // message works.
    ASSERT_TRUE(read_file_text("atrito=1,99998\nk=1\nmassa=1\n"));
    EXPECT_EQ(lesson.report.line_count, 0) << all_lines();
    EXPECT_EQ(lesson.values.friction, 1.99998L);
    // with the defaults' k and m the bound is 89,44271
    ASSERT_TRUE(read_file_text("atrito=50\n"));
    EXPECT_EQ(lesson.values.friction, 50);
    // a refused mass leaves the default in the bound
    ASSERT_TRUE(read_file_text("massa=0\nk=1\natrito=6\n"));
    // The bound here is about 6,32, from k=1 of the lesson and the default mass of 10. Had the
    // refused massa=0 entered the bound, it would have been 0 or less and 6 would have been
    // refused.
    EXPECT_EQ(lesson.values.friction, 6);  // below 2*sqrt(1*10)
    clear_lesson();
}

TEST(Lesson, ParsedValuesApplyToTheCallersRecordAlone) {
    ParsedLesson parsed;
    bool given = false;
    const std::string text = "k=1\natrito=1,5\nmassa=abc\n";
    // Parsing succeeds with massa=abc in the text: it only separates names from values, and
    // whether a value is a number in range is settled in apply_lesson, whose report names the
    // refusal.
    ASSERT_TRUE(parse_lesson(text.data(), text.size(), LessonSource::File, parsed, given));
    ASSERT_TRUE(given);
    // Values are kept as text with a length, so the string is built from both and not from the
    // pointer alone. The slots follow the order of the lesson's names: amplitude 0, fase 1, k 2,
    // massa 3, atrito 4.
    EXPECT_EQ(std::string(parsed.values[2].text, parsed.values[2].length), "1");    // k
    EXPECT_EQ(std::string(parsed.values[4].text, parsed.values[4].length), "1,5");  // atrito
    EXPECT_EQ(parsed.values[0].count, 0);                                           // amplitude not given

    // applied over a record of the caller's: its own mass bounds the friction
    const SimulationParameters held = params;
    params = default_parameters();
    // An amplitude of 7 sets the global record apart from the defaults, so that defaults written
    // over it by mistake would show in the comparisons below.
    params.amplitude = 7;
    const SimulationParameters global_before = params;
    SimulationParameters mine = default_parameters();
    mine.mass = 1;
    // Zeroed with braces, so line_count starts at 0 whatever apply_lesson does with it.
    LessonReport report{};
    apply_lesson(parsed, mine, report);
    EXPECT_EQ(mine.spring_constant, 1);
    EXPECT_EQ(mine.friction, 1.5L);  // below 2*sqrt(1*1)
    EXPECT_EQ(mine.mass, 1);         // the refused mass leaves it as it was
    ASSERT_EQ(report.line_count, 1);
    EXPECT_EQ(std::string(report.lines[0]).rfind("massa=abc: não é um número", 0), 0u) << report.lines[0];
    EXPECT_TRUE(params == global_before);

    // read_lesson and write_lesson never touch the global record either
    ASSERT_TRUE(read_file_text("k=60\nmassa=3\n"));
    EXPECT_TRUE(params == global_before);
    char written[1024];
    ASSERT_GT(write_lesson(mine, written, sizeof written, '&'), 0u);
    // The record written is the caller's, not the lesson just read, which would give k=60 and
    // massa=3. The "&" at both ends pins whole items: without the last one, atrito=1,5 would also
    // match atrito=1,55.
    EXPECT_NE(std::string(written).find("&k=1&massa=1&atrito=1,5&"), std::string::npos) << written;
    EXPECT_TRUE(params == global_before);
    params = held;
    clear_lesson();
}

// Faults that refuse the text as a whole, as against single items: the read returns false, no
// lesson is present and the report holds one line with the reason.
TEST(Lesson, WholeTextLimits) {
    struct Case {
        std::string text;
        LessonSource source;
        const char* line;
    };
    std::string big = "k=50\n";
    // One byte past the limit. The padding is a run of "#" on a line of its own, which reads as a
    // comment, so size is the only ground for refusing this text.
    big.resize(lesson_file_limit + 1, '#');
    std::string fits = "k=50\n";
    // Exactly at the limit, which is still accepted; the blanks add nothing to read.
    fits.resize(lesson_file_limit, ' ');
    const std::string long_address = "quirto.html#k=50&" + std::string(lesson_address_limit, 'x');
    const char* not_text =
        "aula recusada: o arquivo não é texto (UTF-8, UTF-16 ou Windows-1252) ou tem caracteres de controle";
    // The text with a zero byte is built with its length, 6, because a string made from the
    // literal alone would end at the zero. In the case after it, 0xE9 rules out UTF-8 first, so
    // the control byte 0x1B is met while the text is taken as Windows-1252.
    const Case cases[] = {
        {big, LessonSource::File, "aula recusada: arquivo maior que 64 KiB"},
        // neither UTF-8 nor Windows-1252 (0x81 is no character there), or a control byte
        {"k=50\nmassa=2\xE9\x81\n", LessonSource::File, not_text},
        {std::string("k=50\0\n", 6), LessonSource::File, not_text},
        {std::string("k=50\n\xE9\x1B\n"), LessonSource::File, not_text},
        {"#k=50\xC0\xAF", LessonSource::Address, "aula recusada: o endereço não é texto UTF-8"},
        {long_address, LessonSource::Address, "aula recusada: endereço com mais de 2000 caracteres"},
        {"#k=50&massa=%FF", LessonSource::Address, nullptr},  // an escape that decodes to no UTF-8
        {"v=2\nk=50\n", LessonSource::File, "aula recusada: versão do formato desconhecida (este programa lê v=1)"},
    };
    for (const Case& c : cases) {
        const bool read = read_lesson(c.text.data(), c.text.size(), c.source);
        // A row with no expected line asks only that the read comes back; it may accept or refuse
        // the text.
        if (!c.line) continue;
        EXPECT_FALSE(read) << c.line;
        EXPECT_FALSE(lesson.present);
        EXPECT_EQ(all_lines(), std::string(c.line) + "\n");
    }
    ASSERT_TRUE(read_file_text(fits));
    EXPECT_EQ(lesson.values.spring_constant, 50);
    ASSERT_TRUE(read_file_text("fase=45 # em graus: 45°\n"));  // UTF-8 in a comment
    EXPECT_EQ(lesson.values.phase_degrees, 45);
    clear_lesson();
}

namespace {

// What Notepad writes: Windows-1252 ("ANSI") and UTF-16 with its mark
// ("Unicode"), besides UTF-8.
std::string utf16(const std::string& utf8, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = c;
        size_t k = 1;
        // Tested from the longest sequence down, since each lead byte of a longer one also passes
        // the tests below it. For "½", bytes C2 BD, the lead gives 2 and the continuation 0x3D, so
        // the character is (2 << 6) | 0x3D = 0xBD.
        if (c >= 0xf0)
            cp = c & 0x07, k = 4;
        else if (c >= 0xe0)
            cp = c & 0x0f, k = 3;
        else if (c >= 0xc0)
            cp = c & 0x1f, k = 2;
        for (size_t j = 1; j < k; ++j) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + j]) & 0x3f);
        i += k;
        // Writes one 16-bit unit in the chosen byte order: 0x00BD goes out as BD 00 when little
        // and as 00 BD otherwise.
        auto unit = [&](uint32_t u) {
            out += static_cast<char>(little ? u & 0xff : u >> 8);
            out += static_cast<char>(little ? u >> 8 : u & 0xff);
        };
        // Characters past 0xFFFF take two units, a high surrogate with the upper ten bits and a
        // low one with the lower ten. U+1F600 leaves 0xF600 after the subtraction and becomes D83D
        // DE00.
        if (cp >= 0x10000) {
            unit(0xd800 + ((cp - 0x10000) >> 10));
            unit(0xdc00 + ((cp - 0x10000) & 0x3ff));
        } else {
            unit(cp);
        }
    }
    return out;
}

// Takes a file's bytes down one of two paths: UTF-16 is first converted to UTF-8 and then read,
// while anything else goes to read_lesson as it is, which itself tells UTF-8 from Windows-1252.
bool read_notepad_file(const std::string& bytes) {
    if (!utf16_lesson(bytes.data(), bytes.size())) return read_file_text(bytes);
    char utf8[lesson_file_limit + 1];
    size_t written = 0;
    // A failed conversion ends here without a call to read_lesson, so the reason for the refusal
    // has to be in the lesson's report already; the test of the large UTF-16 file below looks for
    // it there.
    if (!utf16_lesson_to_utf8(bytes.data(), bytes.size(), utf8, sizeof utf8, written)) return false;
    return read_lesson(utf8, written, LessonSource::File);
}

}  // namespace

TEST(Lesson, NotepadsEncodingsReadAsUtf8Does) {
    const std::string text = "# Aula de física: ½ m v²\r\nk=50\r\nmassa=2,5\r\nperíodo=2\r\n";
    const std::string cp1252 = "# Aula de f\xEDsica: \xBD m v\xB2\r\nk=50\r\nmassa=2,5\r\nper\xEDodo=2\r\n";
    // The same UTF-8 line is expected from all five encodings. An accented name that is refused
    // serves the purpose, because the report repeats it and so shows that its letters were
    // converted, which the values of k and massa could not show.
    const std::string line = "período=2: nome desconhecido; o período não é dado: vem de k e de massa\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-8", text},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text},
        {"Windows-1252", cp1252},
        {"UTF-16LE", utf16(text, true)},
        {"UTF-16BE", utf16(text, false)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(read_notepad_file(c.bytes)) << c.what << "\n" << all_lines();
        EXPECT_EQ(lesson.values.spring_constant, 50) << c.what;
        EXPECT_EQ(lesson.values.mass, 2.5L) << c.what;
        EXPECT_EQ(all_lines(), line) << c.what;
    }
    // Windows-1252's own characters past Latin-1: "€" and the curly quotes
    ASSERT_TRUE(read_file_text("k=50\n\x93\x80\x94=1\n"));
    // at(0) throws when nothing was reported and so fails the test, where an index of 0 would read
    // outside an empty vector.
    EXPECT_EQ(report_lines().at(0).rfind("“€”=1: nome desconhecido", 0), 0u) << all_lines();

    // Both texts hold zero bytes, hence the explicit lengths. The first ends in the unit 0xDC00
    // with no high surrogate before it; the second ends after one byte of "=", half a unit.
    const std::string bad_utf16[] = {
        std::string("\xFF\xFE"
                    "k\0=\0\x00\xDC",
                    8),  // a lone low surrogate
        std::string("\xFF\xFE"
                    "k\0=",
                    5),  // an odd length
    };
    for (const std::string& b : bad_utf16) EXPECT_FALSE(read_notepad_file(b));
    // within 64 KiB as UTF-16, past them as UTF-8
    std::string euros = "#";
    // "€" takes three bytes in UTF-8 and two in UTF-16, so the text has 90001 bytes in the one and
    // 60004, mark included, in the other.
    for (int i = 0; i < 30000; ++i) euros += "\xE2\x82\xAC";
    const std::string big = utf16(euros, true);
    // Makes sure that the refusal below can only come from the size after conversion, not from the
    // size of the file.
    ASSERT_LT(big.size(), lesson_file_limit);
    EXPECT_FALSE(read_notepad_file(big));
    EXPECT_EQ(all_lines(), "aula recusada: arquivo maior que 64 KiB\n");
    clear_lesson();
}

TEST(Lesson, AnUnknownNameIsShownAsWrittenWithTheNameMeant) {
    struct Case {
        const char* item;
        const char* line;
    };
    // Three kinds of answer are covered: a name close to a known one gets a suggestion, the period
    // and the frequency get an explanation since they follow from k and massa, and a name near
    // none gets the whole list. A long value is cut in the report, here to its first 24 characters
    // and "...".
    const Case cases[] = {
        {"período=2", "período=2: nome desconhecido; o período não é dado: vem de k e de massa"},
        {"freqüência=3", "freqüência=3: nome desconhecido; a frequência não é dada: vem de k e de massa"},
        {"Fáse=30", "Fáse=30: nome desconhecido; quis dizer fase?"},
        {"masa=2", "masa=2: nome desconhecido; quis dizer massa?"},
        {"amplitud=1", "amplitud=1: nome desconhecido; quis dizer amplitude?"},
        {"velocidad=5", "velocidad=5: nome desconhecido; quis dizer velocidade?"},
        {"m=2", "m=2: nome desconhecido; quis dizer massa?"},
        {"φ=30", "φ=30: nome desconhecido; quis dizer fase?"},
        {"ângulo=30",
         "ângulo=30: nome desconhecido (nomes aceitos: v, amplitude, fase, k, massa, atrito, passo, t0, "
         "velocidade, escala, modo, cores, oculto, pergunta, tolerancia, titulo, desafio)"},
        {"fase=45°", "fase=45°: não é um número"},
        {"k=cinqüenta e cinco newtons por metro", "k=cinqüenta e cinco newton...: não é um número"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(read_file_text(std::string(c.item) + "\nmassa=3\n")) << c.item;
        ASSERT_EQ(report_lines().size(), 1u) << all_lines();
        EXPECT_EQ(report_lines()[0].rfind(c.line, 0), 0u) << report_lines()[0];
        // A suggestion is never applied: with masa=2 or m=2 the mass is 3, from the second line.
        // Nor does the misspelt name count as a second massa, since a name given twice would leave
        // the default.
        EXPECT_EQ(lesson.values.mass, 3) << c.item;
    }
    // the same in a link, its accents escaped
    ASSERT_TRUE(read_address("quirto.html#per%C3%ADodo=2&k=50"));
    // The report shows the name with its escapes decoded, as a student would write it.
    EXPECT_EQ(report_lines().at(0).rfind("período=2: nome desconhecido; o período", 0), 0u) << all_lines();
    clear_lesson();
}

TEST(Lesson, ALinkReadsAsTheFileOfTheSameText) {
    struct Case {
        const char* text;
        LessonSource source;
    };
    // each gives k=50 and a mass of 2, and nothing refused
    const Case cases[] = {
        {"k = 50\nmassa=2\n", LessonSource::File},
        {"#k = 50&massa=2", LessonSource::Address},
        {"#k%20=%2050&massa=2", LessonSource::Address},
        {"#k%09=50&massa=%202%20", LessonSource::Address},
        // "v" twice, as a link's "?" and "#" parts both hold it, or a file copied twice
        {"?v=1&k=50#v=1&massa=2", LessonSource::Address},
        {"v=1\nv=1\nk=50\nmassa=2\n", LessonSource::File},
        // what social sites add to a link they pass on
        {"quirto.html?fbclid=IwAR0xYz&utm_source=facebook&utm_medium=social#k=50&massa=2&gclid=abc",
         LessonSource::Address},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        ASSERT_TRUE(read_lesson(text.data(), text.size(), c.source)) << c.text << "\n" << all_lines();
        // An unknown name or a second k would add a line to the report, so a count of 0 shows that
        // the trackers' names and a repeated v=1 are let through in silence.
        EXPECT_EQ(lesson.report.line_count, 0) << c.text << "\n" << all_lines();
        EXPECT_EQ(lesson.values.spring_constant, 50) << c.text;
        EXPECT_EQ(lesson.values.mass, 2) << c.text;
    }
    // another version, even beside v=1, is still refused whole
    EXPECT_FALSE(read_address("#v=1&v=2&k=50"));
    EXPECT_EQ(all_lines(), "aula recusada: versão do formato desconhecida (este programa lê v=1)\n");
    clear_lesson();
}

TEST(Lesson, RefusalsNameTheRangeTheFieldTakes) {
    struct Case {
        const char* item;
        bool accepted;
        const char* line;  // the refusal's, if refused
    };
    // "Above 0" is meant literally: 0,000001 is taken though it is smaller than the five decimals
    // a field shows, and only 0 itself is refused. passo counts in units of 0,00001 s and may be a
    // fraction of one.
    const Case cases[] = {
        {"velocidade=0,5", true, nullptr},
        {"velocidade=0", false, "velocidade=0: não pode ser 0 (valores aceitos: acima de 0 até 100 %)"},
        {"passo=0,5", true, nullptr},
        {"passo=0", false, "passo=0: menor que o valor mínimo (valores aceitos: acima de 0 até 9999, vezes 0,00001 s)"},
        {"escala=0,000001", true, nullptr},
        {"massa=0,000001", true, nullptr},
        {"massa=0", false, "massa=0: não pode ser 0 (valores aceitos: acima de 0 até 100 Kg)"},
        {"t0=0", true, nullptr},
        {"t0=-0,5", false, "t0=-0,5: menor que o valor mínimo (valores aceitos: de 0 a 99999,99999 s)"},
        {"amplitude=-100", true, nullptr},
    };
    for (const Case& c : cases) {
        // The item stands alone with no newline after it, so this also reads a last line that is
        // not ended.
        ASSERT_TRUE(read_file_text(c.item));
        if (c.accepted)
            EXPECT_EQ(lesson.report.line_count, 0) << c.item << "\n" << all_lines();
        else
            EXPECT_EQ(all_lines(), std::string(c.line) + "\n");
    }
    clear_lesson();
}

TEST(Lesson, WrittenLessonReadsBackTheSameValues) {
    const SimulationParameters held = params;
    params = default_parameters();
    params.amplitude = -0.123456L;  // more decimals than the field shows, as typed
    params.phase_degrees = 30;
    params.phase_radians = 30 * pi_ld / 180;
    params.spring_constant = 1000;
    params.mass = 0.00001L;
    params.friction = 0;
    // The record holds seconds and the lesson holds a count of units: 250 units of 0,00001 s are
    // 0,0025 s, written as passo=250.
    params.time_step = 250 / time_step_count_unit;
    params.start_time = 99999.99999L;
    // The record holds a delay between frames while the lesson gives a speed in percent, so the
    // writer has to undo this formula to arrive at velocidade=35.
    params.frame_delay_ms = no_speed_delay_ms - delay_ms_per_speed * 35;
    params.time_scale = 0.025L;
    params.display_mode = Manual;
    // Kept apart because params goes back to its old values before the texts are read and
    // compared.
    const SimulationParameters written = params;
    char link[1024];
    ASSERT_GT(write_lesson(params, link, sizeof link, '&'), 0u);
    EXPECT_STREQ(link,
                 "v=1&amplitude=-0,123456&fase=30&k=1000&massa=0,00001&atrito=0&passo=250&t0=99999,99999&"
                 "velocidade=35&escala=0,025&modo=manual");
    char file[1024];
    ASSERT_GT(write_lesson(params, file, sizeof file, '\n'), 0u);
    EXPECT_EQ(write_lesson(params, file, 20, '\n'), 0u);  // too small: nothing
    // Written again so that the buffer holds a whole lesson for the list below, whatever the call
    // with 20 bytes left in it.
    ASSERT_GT(write_lesson(params, file, sizeof file, '\n'), 0u);
    params = held;
    // write_lesson gives bare pairs; without the "#" before them the text would be an address with
    // no lesson in it.
    const std::pair<std::string, LessonSource> texts[] = {{std::string("#") + link, LessonSource::Address},
                                                          {file, LessonSource::File}};
    for (const auto& [text, source] : texts) {
        ASSERT_TRUE(read_lesson(text.data(), text.size(), source));
        EXPECT_EQ(lesson.report.line_count, 0) << all_lines();
        const SimulationParameters& v = lesson.values;
        EXPECT_EQ(v.amplitude, written.amplitude);
        EXPECT_EQ(v.phase_radians, written.phase_radians);
        EXPECT_EQ(v.mass, written.mass);
        EXPECT_EQ(v.time_step, written.time_step);
        EXPECT_EQ(v.start_time, written.start_time);
        EXPECT_EQ(v.frame_delay_ms, written.frame_delay_ms);
        EXPECT_EQ(v.time_scale, written.time_scale);
        EXPECT_EQ(v.display_mode, written.display_mode);
    }
    clear_lesson();
}

// Random states of the three dialogs, each value typed as a student types
// it (up to the field's width, with or without the "0" before the comma),
// written as a link and as a file: each reads back to the same values.
TEST(Lesson, EveryLessonWrittenReadsBackTheSameValues) {
    const ParameterDialog* dialogs[] = {&motion_dialog, &time_dialog, &display_dialog};
    uint32_t seed = 2027;
    // A small generator with a fixed seed, so each run of the test tries the same states and a
    // failure can be repeated. The product wraps at 32 bits by design. The low 8 bits are dropped
    // because in such a generator they repeat after short cycles; n must not be 0.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int states = 0;
    for (int round = 0; round < 3000; ++round) {
        SimulationParameters p = default_parameters();
        // a few entries, in any order, as the dialogs take them
        for (int entry = 0; entry < 12; ++entry) {
            const ParameterDialog& d = *dialogs[next(3)];
            const DialogField& f = d.fields[next(static_cast<uint32_t>(d.fields.size()))];
            // The mode is chosen and not typed, so it is set directly and has no text to make up.
            if (f.storage == FieldStorage::ModeSelector) {
                p.display_mode = next(2) ? Manual : Auto;
                continue;
            }
            std::string typed;
            const size_t length = 1 + next(f.width);
            if (next(4) == 0) typed += '-';
            // A comma position equal to the length is never reached by the loop below, which gives
            // a text without a comma, about one time in three. With length 5, a minus and comma 2,
            // the text comes out like "-7,31"; with comma 0 and no minus it starts with the comma,
            // like ",75".
            const size_t comma = next(3) == 0 ? length : next(static_cast<uint32_t>(length));
            while (typed.size() < length) typed += typed.size() == comma ? ',' : static_cast<char>('0' + next(10));
            EntryError error = EntryError::Zero;
            // The result is not looked at: texts such as "-" alone or a number out of range are
            // bound to turn up, and only the state reached after the twelve entries matters.
            enter_field_value(f, entry_text_value(typed), p, error);
        }
        // a friction above the bound of a spring or mass changed after it
        // is refused by the field's own test, as the pre-run checks refuse it
        if (p.friction > friction_maximum(p)) continue;
        ++states;
        char link[1024], file[1024];
        ASSERT_GT(write_lesson(p, link, sizeof link, '&'), 0u);
        ASSERT_GT(write_lesson(p, file, sizeof file, '\n'), 0u);
        const std::pair<std::string, LessonSource> texts[] = {{std::string("#") + link, LessonSource::Address},
                                                              {file, LessonSource::File}};
        for (const auto& [text, source] : texts) {
            ASSERT_TRUE(read_lesson(text.data(), text.size(), source)) << text;
            ASSERT_EQ(lesson.report.line_count, 0) << text << "\n" << all_lines();
            // The whole record is compared exactly, so a single digit lost in writing or reading
            // fails the test.
            ASSERT_TRUE(lesson.values == p) << text;
        }
    }
    // Guards the test against its own skip: if the friction check above passed over too many of
    // the 3000 rounds, little would have been compared.
    EXPECT_GT(states, 2000);

    // the cases that did not read back
    struct Case {
        const char* field;
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {"passo", "1,5", "passo=1,5"},               // was written as passo=2
        {"passo", "0,5", "passo=0,5"},               // was passo=0, refused
        {"velocidade", ",75", "velocidade=0,75"},    // was refused as 4 characters
        {"t0", ",12345678901", "t0=0,12345678901"},  // 13 characters
    };
    for (const Case& c : cases) {
        SimulationParameters p = default_parameters();
        for (int s = 0; s < lesson_name_count; ++s) {
            if (std::string(lesson_names[s]) != c.field) continue;
            // Finds the dialog and field of a lesson name by its position. Names 0 to 4 are the
            // motion dialog's fields in order, and 5 and 6 (passo, t0) are the time dialog's 0 and
            // 1. In the display dialog the mode comes first, so name 9 is field 0, while 7 and 8
            // (velocidade, escala) are fields 1 and 2.
            const ParameterDialog& d = s < 5 ? motion_dialog : s < 7 ? time_dialog : display_dialog;
            const int i = s < 5 ? s : s < 7 ? s - 5 : s == 9 ? 0 : s - 6;
            EntryError error = EntryError::Zero;
            ASSERT_TRUE(enter_field_value(d.fields[static_cast<size_t>(i)], entry_text_value(c.typed), p, error));
        }
        char link[1024];
        ASSERT_GT(write_lesson(p, link, sizeof link, '&'), 0u);
        EXPECT_NE(std::string(link).find(std::string("&") + c.written + "&"), std::string::npos) << link;
        const std::string text = std::string("#") + link;
        ASSERT_TRUE(read_address(text));
        EXPECT_EQ(lesson.report.line_count, 0) << all_lines();
        EXPECT_TRUE(lesson.values == p) << c.typed;
    }
    clear_lesson();
}

// ---------------------------------------------------------------------------
// The CSV of a run, read as a spreadsheet in a Portuguese locale reads it:
// ";" between cells, a decimal comma, a byte-order mark before UTF-8.

namespace {

// The receiver write_run_csv hands its text to, piece by piece; out is the string whose address
// was passed beside it. The length is used because a piece need not end in a zero.
bool append(const char* data, size_t length, void* out) {
    static_cast<std::string*>(out)->append(data, length);
    return true;
}

// Splits at every ";" without regard to quotes, which is enough as long as no cell holds one. The
// quotes stay on the cells, since number_cell checks for them.
std::vector<std::vector<std::string>> rows_of(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    while (start < csv.size()) {
        size_t end = csv.find("\r\n", start);
        if (end == std::string::npos) end = csv.size();
        std::vector<std::string> cells;
        const std::string line = csv.substr(start, end - start);
        size_t c = 0;
        // The cell is stored before the end is tested, so a blank line yields one empty cell and a
        // line that ends in ";" yields an empty last one.
        for (;;) {
            const size_t semi = line.find(';', c);
            cells.push_back(line.substr(c, semi == std::string::npos ? std::string::npos : semi - c));
            if (semi == std::string::npos) break;
            c = semi + 1;
        }
        rows.push_back(cells);
        // Skips the CR LF. For a last line without one this passes the end of the text, which
        // stops the loop.
        start = end + 2;
    }
    return rows;
}

// A cell as a number: in quotes, digits with one decimal comma and a sign,
// nothing else.
bool number_cell(const std::string& s, long double& value) {
    if (s.size() < 3 || s.front() != '"' || s.back() != '"') return false;
    std::string t = s.substr(1, s.size() - 2);
    size_t commas = 0;
    // The comma becomes a point for strtold, which expects one in the C locale that a program
    // starts with.
    for (char& c : t) {
        if (c == ',') {
            c = '.';
            ++commas;
        } else if (!(c >= '0' && c <= '9') && c != '-') {
            return false;
        }
    }
    // Exactly one comma is asked for, so a whole number written without decimals is refused as
    // well: "2,0000000000" in quotes passes and "2" does not.
    if (commas != 1) return false;
    char* end = nullptr;
    value = std::strtold(t.c_str(), &end);
    // Catches a sign in the wrong place, which the loop lets through: for 1-2,0 strtold stops at
    // the "-".
    return *end == '\0';
}

// Runs the whole program in this process with the script.
void run_program(const std::string& words) {
    headless_reset(script_of(words));
    headless.on_script_end = throw_script_end;
    headless.on_exit = throw_exit;
    headless.time_limit_ms = 50'000'000;
    try {
        program_main();
    } catch (const ScriptEnded&) {}
}

// Checks a CSV against the model computed afresh: rows 0 to 12 are the values, 13 is blank, 14 is
// the header and the instants start at 15.
void expect_rows_from_model(const std::string& csv, const SimulationParameters& p, int64_t instants) {
    ASSERT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u);
    const auto rows = rows_of(csv.substr(3));
    // the values, a blank line, the header, then a row per instant
    ASSERT_GE(rows.size(), 15u);
    EXPECT_EQ(rows[0][0], "Amplitude do Movimento (m)");
    EXPECT_EQ(rows[12][0], "Freqüência Angular (rad/s)");
    EXPECT_EQ(rows[13], std::vector<std::string>{""});
    EXPECT_EQ(rows[14], (std::vector<std::string>{"Tempo (s)", "Posição (m)", "Velocidade (m/s)", "Aceleração (m/s²)",
                                                  "Energia Mecânica (J)", "Energia Potencial (J)",
                                                  "Energia Cinética (J)", "Força (N)"}));
    ASSERT_EQ(static_cast<int64_t>(rows.size()) - 15, instants);
    // The model is evaluated with the run's parameters in the global record, which is put back at
    // the end.
    const SimulationParameters held = params;
    params = p;
    OscillatorConstants k;
    compute_constants(params, k);
    long double v = 0;
    ASSERT_TRUE(number_cell(rows[2][1], v));
    EXPECT_NEAR(v, p.spring_constant, 1e-9);
    ASSERT_TRUE(number_cell(rows[10][1], v));
    EXPECT_NEAR(v, k.period, 1e-9);
    for (int64_t i = 0; i < instants; ++i) {
        const auto& row = rows[static_cast<size_t>(15 + i)];
        ASSERT_EQ(row.size(), 8u) << i;
        MotionState m{};
        // Each time is the start plus i whole steps and not a running sum, so rounding errors do
        // not pile up over the rows. The tolerance of 1e-9 leaves room for the rounding of cells
        // with ten decimals.
        m.time = p.start_time + static_cast<long double>(i) * p.time_step;
        evaluate_motion(params, k, m);
        const long double want[] = {
            m.time,           m.position, m.velocity, m.acceleration, m.mechanical_energy, m.potential_energy,
            m.kinetic_energy, m.force};
        for (size_t c = 0; c < 8; ++c) {
            ASSERT_TRUE(number_cell(row[c], v)) << row[c];
            EXPECT_NEAR(v, want[c], 1e-9) << "row " << i << " column " << c;
        }
    }
    params = held;
}

}  // namespace

TEST(RunCsv, ManualRunOfAFewSteps) {
    ASSERT_TRUE(read_file_text("modo=manual\natrito=3\nt0=2\n"));
    // Enter starts, each Enter one more instant; F3 shows the last one again
    run_program("Esc Right Enter Enter Enter Enter F3 F3 Enter Esc");
    // Only now, because the program takes the lesson up when it starts; the run keeps its own copy
    // of the parameters in last_run.
    clear_lesson();
    EXPECT_FALSE(last_run.running);
    // Of the script's five Enters the first opens the view and each of the others shows an
    // instant, which makes 4; the two F3 add none, and the last Esc ends the run.
    EXPECT_EQ(last_run.instants_shown, 4);
    std::string csv;
    ASSERT_TRUE(write_run_csv(last_run, true, append, &csv));
    expect_rows_from_model(csv, last_run.parameters, 4);
    EXPECT_NE(csv.find("\r\nModo de Exibição;MANUAL\r\n"), std::string::npos);
    EXPECT_NE(csv.find("\r\nTempo Inicial (s);\"2,0000000000\"\r\n"), std::string::npos);
}

TEST(RunCsv, AutoRunShowsEveryInstantUpToTheLast) {
    // 150 ms a step at the default speed: 2 s of waiting shows 14 instants
    run_program("Esc Right Enter Enter wait:2000");
    // The script ends without an Esc, so the run is still going and the CSV is taken from it
    // midway.
    EXPECT_TRUE(last_run.running);
    std::string csv;
    ASSERT_TRUE(write_run_csv(last_run, true, append, &csv));
    // The first instant shows at once and 13 more steps of 150 ms fit in 2000 ms, the last at
    // 1950.
    EXPECT_EQ(last_run.instants_shown, 14);
    expect_rows_from_model(csv, last_run.parameters, last_run.instants_shown);
    const auto rows = rows_of(csv.substr(3));
    // the last row is the instant the results panel shows
    EXPECT_EQ(rows.back()[0], "\"0,1300000000\"");
}

TEST(Lesson, CoresChoosesThePaletteOfTheGraphs) {
    struct Case {
        std::string text;
        bool given;
        Palette palette;
        const char* line;  // the refusal, if any
    };
    const Case cases[] = {
        {"cores=vermelho-verde\n", true, Palette::RedGreen, nullptr},
        {"#k=50&cores=Azul-Amarelo", true, Palette::BlueYellow, nullptr},
        {"cores=contraste\nk=50\n", true, Palette::HighContrast, nullptr},
        {"cores=padrao\n", true, Palette::Normal, nullptr},
        {"cores=roxo\n", false, Palette::Normal,
         "cores=roxo: valor desconhecido (valores aceitos: padrao, vermelho-verde, azul-amarelo ou contraste)"},
        {"cores=contraste\ncores=padrao\n", false, Palette::Normal,
         "cores=contraste: aparece 2 vezes, nenhuma delas aplicada (valores aceitos: padrao, vermelho-verde, "
         "azul-amarelo ou contraste)"},
        {"k=50\n", false, Palette::Normal, nullptr},
    };
    for (const Case& c : cases) {
        const LessonSource source = c.text[0] == '#' ? LessonSource::Address : LessonSource::File;
        ASSERT_TRUE(read_lesson(c.text.data(), c.text.size(), source)) << c.text;
        EXPECT_EQ(lesson.palette_given, c.given) << c.text;
        // With no palette given the one in the row is only a filler and is not compared; what
        // matters then is that palette_given is false.
        if (c.given) {
            EXPECT_EQ(lesson.palette, c.palette) << c.text;
        }
        EXPECT_EQ(all_lines(), c.line ? std::string(c.line) + "\n" : std::string()) << c.text;
    }
    // The start applies it over the student's own choice; a lesson without it
    // leaves that choice.
    preferences.palette = Palette::RedGreen;
    ASSERT_TRUE(read_file_text("cores=contraste\n"));
    apply_start_lesson();
    EXPECT_EQ(preferences.palette, Palette::HighContrast);
    // The palette from the lesson before now stands as the student's own, and a start with a
    // lesson that names none must not set it back to Normal.
    ASSERT_TRUE(read_file_text("k=50\n"));
    apply_start_lesson();
    EXPECT_EQ(preferences.palette, Palette::HighContrast);
    // apply_start_lesson works on the program's global state, so the preferences and the
    // parameters are reset for the tests that run after this one in the same process.
    preferences = Preferences{};
    params = default_parameters();
    clear_lesson();
}
