// Reading a measured run: the file's delimiter and decimal mark, its header
// and which columns hold the time and the motion are recognised, then the
// rows are read in passes over the bytes (checked, then counted for periods,
// then stored), so that a file refused at any point leaves everything as it
// was without a second store of samples.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "measure/measure.h"
#include "textui/format.h"

// Turns the bytes of a table into the global record of samples and its summary.
// read_measurement_file maps a file and hands the bytes to read_measurement, which has make_plan
// settle the layout, columns and scales, then runs scan_rows three times with that one plan. The
// globals are written after the second pass has accepted the run. From there the order matters:
// mark_dropouts needs the stored count, derive_velocity steps over the flags mark_dropouts set,
// and clear_fit drops the fit of the previous run. The globals and the static buffers serve one
// read at a time.
Measurement measurement;
MeasuredSamples samples;
// mark_dropouts uses the first row as scratch and reorders it, so nothing left there survives the
// reading of a new run.
double measure_work[2][measurement_max_rows];

namespace {

// Bounds every array indexed by column below. split drops the fields past the 64th, so a column
// further right is not seen at all.
constexpr int max_fields = 64;
constexpr size_t layout_lines = 4000;    // lines looked at to choose the delimiter
constexpr long double spike_sigmas = 6;  // a dropout stands this far out of its neighbours

enum class Delimiter : uint8_t { Tab, Semicolon, Comma, Blanks };

struct Layout {
    Delimiter delimiter;
    char decimal;
};

struct Line {
    // Points into the caller's bytes and has no terminating zero. The length must go along with
    // it, and it is good only while those bytes stay mapped.
    const char* text;
    size_t length;
    int number;  // 1-based
};

struct Field {
    const char* text;
    size_t length;
};

struct Fields {
    Field field[max_fields];
    int count;
};

// Lines of the bytes, ends LF, CRLF or CR.
struct LineReader {
    const char* bytes;
    size_t size, pos;
    int number;
    // Blank and comment lines are counted too, so that the number in a refusal is the one a text
    // editor shows.
    bool next(Line& line) {
        if (pos >= size) return false;
        const size_t start = pos;
        while (pos < size && bytes[pos] != '\n' && bytes[pos] != '\r') ++pos;
        line = {bytes + start, pos - start, ++number};
        // The first test steps over the line end whichever byte it is; a second byte is taken only
        // for an LF right after a CR. So "a\r\nb" gives two lines, not three with an empty one in
        // the middle.
        if (pos < size && bytes[pos++] == '\r' && pos < size && bytes[pos] == '\n') ++pos;
        return true;
    }
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

Field strip(Field f) {
    while (f.length > 0 && (is_blank(f.text[0]))) ++f.text, --f.length;
    while (f.length > 0 && is_blank(f.text[f.length - 1])) --f.length;
    // Takes off one pair of quotes, then the loops after it strip the blanks that stood inside
    // them: "\" 1,5 \"" becomes "1,5". The length test keeps a lone quote from serving as both
    // ends of the pair.
    if (f.length >= 2 && f.text[0] == '"' && f.text[f.length - 1] == '"') ++f.text, f.length -= 2;
    while (f.length > 0 && is_blank(f.text[0])) ++f.text, --f.length;
    while (f.length > 0 && is_blank(f.text[f.length - 1])) --f.length;
    return f;
}

void split(const Line& line, Delimiter d, Fields& out) {
    out.count = 0;
    const char* s = line.text;
    const size_t n = line.length;
    // A run of blanks is one separator here, and leading or trailing blanks make no field, so this
    // layout has no empty cells. Quotes do not hold a field together in this branch.
    if (d == Delimiter::Blanks) {
        size_t i = 0;
        while (i < n) {
            while (i < n && is_blank(s[i])) ++i;
            if (i >= n) break;
            const size_t start = i;
            while (i < n && !is_blank(s[i])) ++i;
            if (out.count < max_fields) out.field[out.count++] = strip({s + start, i - start});
        }
        return;
    }
    const char sep = d == Delimiter::Tab ? '\t' : d == Delimiter::Semicolon ? ';' : ',';
    size_t start = 0;
    bool quoted = false;
    // Runs one step past the last byte so that the end of the line closes the last field: "1;2;"
    // gives three fields, the third empty. At i == n the tests stop before s[i] is read.
    for (size_t i = 0; i <= n; ++i) {
        // Separators between quotes belong to the field, so the comma-separated line "1,5","2,0"
        // with its quotes splits into two fields rather than four.
        if (i < n && s[i] == '"') quoted = !quoted;
        if (i == n || (s[i] == sep && !quoted)) {
            if (out.count < max_fields) out.field[out.count++] = strip({s + start, i - start});
            start = i + 1;
        }
    }
}

// v·10^exponent: the powers a file's numbers use from a table, exact to
// 10^27 in extended precision; others through powl.
long double scaled_by_ten(long double v, int exponent) {
    static const long double powers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                         1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                         1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    constexpr int largest = sizeof powers / sizeof powers[0] - 1;
    if (exponent > 0 && exponent <= largest) return v * powers[exponent];
    // Divides by an exact power instead of multiplying by a negative one, since 0.001 has no exact
    // binary form. 125 with exponent -1 is 125 / 10 = 12.5, rounded once at most.
    if (exponent < 0 && -exponent <= largest) return v / powers[-exponent];
    return v * powl(10.0L, static_cast<long double>(exponent));
}

// A number as a spreadsheet or a logger writes it: sign, digits, the decimal
// mark, digits, an exponent. Nothing else (no thousands marks, no units).
bool parse_number(Field f, char decimal, long double& value) {
    // Gathers the digits in an integer and the place of the mark in a power of ten, joined at the
    // end. "-12,5" with a decimal comma gives mantissa 125 and exponent -1, hence 12.5, then the
    // sign. `value` is written on success alone, so a caller's earlier content survives a refusal.
    const char* s = f.text;
    const size_t n = f.length;
    size_t i = 0;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    uint64_t mantissa = 0;
    int exponent = 0, digits = 0;
    bool any = false;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i, any = true) {
        // Nineteen digits are the most that fit any uint64_t: 9999999999999999999 is below 2^64,
        // about 1.8e19. Further digits before the mark raise the exponent to keep the magnitude;
        // further ones after it are dropped.
        if (digits < 19) {
            mantissa = mantissa * 10 + uint64_t(s[i] - '0');
            // Leading zeros do not use up the nineteen digits: "0.001234" counts four digits and
            // ends with mantissa 1234 and exponent -6.
            if (mantissa) ++digits;
        } else {
            ++exponent;
        }
    }
    if (i < n && s[i] == decimal) {
        for (++i; i < n && s[i] >= '0' && s[i] <= '9'; ++i, any = true) {
            if (digits < 19) {
                mantissa = mantissa * 10 + uint64_t(s[i] - '0');
                if (mantissa) ++digits;
                --exponent;
            }
        }
    }
    // At least one digit on either side of the mark is required: "5," and ",5" pass, while a lone
    // sign or mark does not.
    if (!any) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
        int e = 0;
        bool edigits = false;
        // The cap keeps a long run of exponent digits from overflowing the int; a number that
        // large is refused by the finite test below.
        for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i, edigits = true) e = std::min(e * 10 + (s[i] - '0'), 100000);
        if (!edigits) return false;
        exponent += eneg ? -e : e;
    }
    // Anything left over refuses the field. This is what tells the layouts apart: "0,5" is no
    // number when the decimal mark is a point.
    if (i != n) return false;
    long double v = static_cast<long double>(mantissa);
    // Zero is left alone, because with a huge exponent the power would be infinite and zero times
    // infinity is not a number.
    if (exponent != 0 && mantissa != 0) v = scaled_by_ten(v, exponent);
    if (!std::isfinite(v)) return false;
    value = negative ? -v : v;
    return true;
}

bool comment_or_empty(const Line& line) {
    size_t i = 0;
    while (i < line.length && is_blank(line.text[i])) ++i;
    return i == line.length || line.text[i] == '#';
}

// A data line: two fields or more, every non-empty one a number, at least
// two of them.
bool data_line(const Fields& f, char decimal) {
    int numbers = 0;
    for (int i = 0; i < f.count; ++i) {
        // An empty cell does not spoil a row, so a table with holes in it is still recognised as
        // data.
        if (f.field[i].length == 0) continue;
        long double v;
        if (!parse_number(f.field[i], decimal, v)) return false;
        ++numbers;
    }
    return numbers >= 2;
}

// ---- header words ----

constexpr int header_capacity = 160;
struct ColumnText {
    char folded[header_capacity];  // lower-case ASCII, accents dropped, "²" as "2"
    char original[measurement_text_capacity];
    int folded_length, original_length;
};

void append_folded(ColumnText& c, Field f) {
    auto put = [&](char ch) {
        // Text past the capacity is dropped, leaving room for the terminating zero that strstr and
        // strncmp rely on.
        if (c.folded_length < header_capacity - 1) c.folded[c.folded_length++] = ch;
    };
    // Called once for each header line, so a name and the unit under it join in one text. The
    // space keeps them separate words: "Tempo" over "s" becomes "tempo s".
    if (c.folded_length > 0) put(' ');
    for (size_t i = 0; i < f.length; ++i) {
        const unsigned char b = static_cast<unsigned char>(f.text[i]);
        if (b < 0x80) {
            put(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b));
            continue;
        }
        // two-byte UTF-8 letters of Portuguese and "²", "µ"
        if (i + 1 < f.length && (b == 0xC2 || b == 0xC3)) {
            const unsigned char b2 = static_cast<unsigned char>(f.text[++i]);
            // Rebuilds the code point from the two bytes. For "ç", bytes C3 A7, it is 3 << 6 |
            // 0x27 = 0xE7, whose place in the table is 0xE7 - 0xC0 = 39, a "c".
            const unsigned code = ((b & 0x1F) << 6) | (b2 & 0x3F);
            char folded = '?';
            if (code == 0xB2)
                folded = '2';
            else if (code == 0xB5)
                folded = 'u';
            else if (code >= 0xC0 && code <= 0xFF) {
                static const char table[] =
                    "aaaaaaaceeeeiiiidnooooo*ouuuuyts"
                    "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
                folded = table[code - 0xC0];
            }
            put(folded);
            continue;
        }
        // Each byte of a longer UTF-8 character becomes its own "?", which has_word takes as the
        // edge of a word.
        put('?');
    }
    c.folded[c.folded_length] = '\0';
    if (c.original_length > 0 && c.original_length < measurement_text_capacity - 1)
        c.original[c.original_length++] = ' ';
    for (size_t i = 0; i < f.length && c.original_length < measurement_text_capacity - 1; ++i)
        c.original[c.original_length++] = f.text[i];
    c.original[c.original_length] = '\0';
}

// The words of a folded header, each compared whole.
bool has_word(const ColumnText& c, const char* word) {
    const size_t n = std::strlen(word);
    const char* s = c.folded;
    for (int i = 0; i + int(n) <= c.folded_length; ++i) {
        if (std::strncmp(s + i, word, n) != 0) continue;
        // Digits count as letters, so "x" is not found in "x2". In "time (ms)" the word "ms" is
        // found but "s" is not, since an "m" stands right before it.
        auto letter = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'); };
        const bool start_ok = i == 0 || !letter(s[i - 1]);
        const bool end_ok = i + int(n) == c.folded_length || !letter(s[i + n]);
        if (start_ok && end_ok) return true;
    }
    return false;
}

bool has_any(const ColumnText& c, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (has_word(c, w)) return true;
    return false;
}

// Looks for plain text anywhere, without regard to word edges, for units written with slashes and
// signs. A longer unit therefore also matches a shorter one inside it, which classify must allow
// for.
bool has_text(const ColumnText& c, const char* text) { return std::strstr(c.folded, text) != nullptr; }

enum class Kind : uint8_t { None, Time, Position, Velocity, Acceleration };

struct Column {
    Kind kind;
    long double scale;  // to s, m, m/s, m/s²
    bool unit_known;
    bool absolute;  // a magnitude ("Absolute acceleration"), used only when nothing else is there
    const char* unit;
};

// The kinds are tested in an order that matters. "m/s^2" contains "m/s", so acceleration goes
// before velocity; and in "m/s" the "s" stands as a whole word, so both must be settled before the
// test for time, which accepts a bare "s".
Column classify(const ColumnText& c) {
    Column col{Kind::None, 1, false, false, ""};
    // A column of uncertainties carries the unit of what it qualifies, so "Position error (m)"
    // would pass for a position if it were not turned away first.
    if (has_any(c, {"error", "erro", "uncertainty", "incerteza", "desvio", "sigma"})) return col;
    const bool acc_unit = has_text(c, "m/s^2") || has_text(c, "m/s2") || has_text(c, "m s^-2") ||
                          has_text(c, "m/s/s") || has_text(c, "m s-2");
    const bool vel_unit = !acc_unit && (has_text(c, "m/s") || has_text(c, "cm/s"));
    if (acc_unit || has_any(c, {"acceleration", "aceleracao", "accel", "ax", "ay", "az"})) {
        col.kind = Kind::Acceleration;
        col.unit_known = acc_unit;
        col.unit = acc_unit ? "m/s²" : "";
        col.absolute = has_any(c, {"absolute", "absoluta", "resultante", "modulo", "magnitude", "abs"});
        return col;
    }
    if (vel_unit || has_any(c, {"velocity", "velocidade", "speed", "v", "vx", "vy"})) {
        col.kind = Kind::Velocity;
        col.unit_known = vel_unit;
        // Brings cm/s to m/s, to go with positions that were brought to metres.
        col.scale = has_text(c, "cm/s") ? 0.01L : 1;
        return col;
    }
    const bool ms = has_word(c, "ms");
    if (has_any(c, {"time", "tempo", "t", "zeit", "tiempo", "temps"}) || has_word(c, "s") || ms) {
        col.kind = Kind::Time;
        col.scale = ms ? 0.001L : 1;
        col.unit_known = true;
        return col;
    }
    const bool m = has_word(c, "m"), cm = has_word(c, "cm"), mm = has_word(c, "mm");
    if (m || cm || mm ||
        has_any(c, {"position", "posicao", "distance", "distancia", "displacement", "deslocamento", "x", "y", "z",
                    "elongacao", "altura", "height", "comprimento", "length"})) {
        col.kind = Kind::Position;
        col.unit_known = m || cm || mm;
        col.scale = cm ? 0.01L : mm ? 0.001L : 1;
        // The unit is that of the values after scaling, so a column in cm or mm also reports "m".
        // Without a unit in the header the values stay as the file has them and the unit is empty.
        col.unit = col.unit_known ? "m" : "";
    }
    return col;
}

// ---- the recognised file ----

struct Plan {
    // Filled once by make_plan and read unchanged by every pass over the rows, so that all passes
    // pick the same rows, columns and scales.
    Layout layout;
    MeasurementFormat format;
    int header_line;            // 0: none
    int first_data_line;        // the file's line number
    int time, value, velocity;  // 0-based fields; velocity -1 when absent
    int series_count;
    long double time_scale, value_scale, velocity_scale;
    MeasuredQuantity quantity;
    bool units_known;
    const char* unit;
    char value_header[measurement_text_capacity];
};

void say(ReadRefusal& r, int line, int column, const char* format, ...) __attribute__((format(printf, 4, 5)));
void say(ReadRefusal& r, int line, int column, const char* format, ...) {
    // A line or column of 0 means no place. The prefix is written first and the sentence follows
    // in the room that is left, cut if it does not fit.
    r.line = line;
    r.column = column;
    int at = 0;
    if (line > 0 && column > 0)
        at = std::snprintf(r.text, sizeof r.text, "Linha %d, coluna %d: ", line, column);
    else if (line > 0)
        at = std::snprintf(r.text, sizeof r.text, "Linha %d: ", line);
    va_list args;
    va_start(args, format);
    std::vsnprintf(r.text + at, sizeof r.text - size_t(at), format, args);
    va_end(args);
    // a line without a place begins as a sentence does
    if (at == 0 && r.text[0] >= 'a' && r.text[0] <= 'z') r.text[0] = char(r.text[0] - 32);
}

// A value as the student reads it: a decimal comma and no more decimals than
// it needs.
const char* shown(long double v, char* buffer, size_t capacity) {
    const DecimalText t = format_decimal(v, 0, 5);
    std::string_view s = trimmed(t);
    while (s.size() > 1 && s.back() == '0') s.remove_suffix(1);
    // The comma goes after the zeros: "3,00000" becomes "3," and then "3", while "1,20000" stops
    // at "1,2".
    if (!s.empty() && s.back() == ',') s.remove_suffix(1);
    std::snprintf(buffer, capacity, "%.*s", int(s.size()), s.data());
    return buffer;
}

const char* delimiter_name(Delimiter d) {
    switch (d) {
    case Delimiter::Tab: return "tabulação";
    case Delimiter::Semicolon: return "ponto e vírgula";
    case Delimiter::Comma: return "vírgula";
    case Delimiter::Blanks: return "espaços";
    }
    return "";
}

// Line and column (1-based, in characters) of a byte of the file.
void place_of(const char* bytes, size_t at, int& line, int& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < at; ++i) {
        // A CR followed by an LF is passed over here, and the LF counts the line, so CRLF adds one
        // line and not two.
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= at || bytes[i + 1] != '\n'))) {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80 && bytes[i] != '\r') {
            ++column;
        }
    }
}

// Tab, LF, CR and form feed are the control bytes let through. Bytes of 0x80 and above pass
// whatever the encoding, while text in UTF-16 is stopped at the zero byte that goes with each
// plain letter.
bool check_text(const char* bytes, size_t size, ReadRefusal& refusal) {
    for (size_t i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') {
            int line, column;
            place_of(bytes, i, line, column);
            say(refusal, line, column,
                "o arquivo não é de texto (byte de controle %u): leia uma tabela em texto, "
                "como CSV ou TXT.",
                unsigned(b));
            return false;
        }
    }
    return true;
}

bool make_plan(const char* bytes, size_t size, int series, Plan& plan, ReadRefusal& refusal) {
    // The order settles ties. A tab-separated table of whole numbers reads equally well under both
    // tab layouts and under blanks; the first entry, tab with a decimal point, is then taken.
    static const Layout candidates[] = {
        {Delimiter::Tab, '.'},   {Delimiter::Tab, ','},    {Delimiter::Semicolon, ','}, {Delimiter::Semicolon, '.'},
        {Delimiter::Comma, '.'}, {Delimiter::Blanks, '.'}, {Delimiter::Blanks, ','},
    };
    constexpr int candidate_count = sizeof candidates / sizeof candidates[0];
    size_t score[candidate_count] = {};
    int first_line[candidate_count] = {};
    {
        Fields f;
        for (int c = 0; c < candidate_count; ++c) {
            LineReader reader{bytes, size, 0, 0};
            Line line;
            size_t seen = 0;
            // The limit counts lines that are neither empty nor comments, header lines included,
            // and applies to each candidate anew.
            while (seen < layout_lines && reader.next(line)) {
                if (comment_or_empty(line)) continue;
                ++seen;
                split(line, candidates[c].delimiter, f);
                if (data_line(f, candidates[c].decimal)) {
                    ++score[c];
                    // Kept for each candidate, since a header line that means nothing under one
                    // delimiter may look like data under another. The winner's line later
                    // separates the header from the rows.
                    if (first_line[c] == 0) first_line[c] = line.number;
                }
            }
        }
    }
    int best = 0;
    // Strictly greater, so the earlier candidate keeps a tie.
    for (int c = 1; c < candidate_count; ++c)
        if (score[c] > score[best]) best = c;
    if (score[best] == 0) {
        say(refusal, 0, 0, "nenhuma linha de números em colunas: não há dados de medição no arquivo.");
        return false;
    }
    // The caller's plan is static and still holds the previous file's choices, so it is emptied
    // before anything is set.
    plan = {};
    plan.layout = candidates[best];
    plan.first_data_line = first_line[best];
    plan.velocity = -1;
    plan.format = MeasurementFormat::Delimited;

    // the header: the lines before the data with as many fields as it has
    Fields f;
    int data_fields = 0;
    // Static because 64 columns of 264 bytes are about 17 kB, too much to put on the stack without
    // need. The texts of the last call are still there, hence the clearing on the next line.
    static ColumnText texts[max_fields];
    for (auto& t : texts) t = {};
    {
        LineReader reader{bytes, size, 0, 0};
        Line line{};
        // The condition leaves the loop with `line` holding the first data row itself, whose
        // number of fields the header lines are then measured against.
        while (reader.next(line) && line.number < plan.first_data_line) {}
        split(line, plan.layout.delimiter, f);
        data_fields = f.count;
    }
    {
        LineReader reader{bytes, size, 0, 0};
        Line line;
        while (reader.next(line) && line.number < plan.first_data_line) {
            if (comment_or_empty(line)) continue;
            // Tested before the count of fields, because a title line need not be laid out in
            // columns.
            if (line.length >= 7 && std::strncmp(line.text, "Vernier", 7) == 0)
                plan.format = MeasurementFormat::Vernier;
            split(line, plan.layout.delimiter, f);
            // Titles and notes usually split into another number of fields and are passed over.
            // Every line that matches is added to the column texts, and header_line ends as the
            // last of them.
            if (f.count != data_fields) continue;
            if (std::memchr(line.text, '\0', line.length)) continue;
            plan.header_line = line.number;
            for (int i = 0; i < f.count; ++i) append_folded(texts[i], f.field[i]);
            if (f.count > 0 && f.field[0].length >= 5 && std::strncmp(f.field[0].text, "Tempo", 5) == 0 &&
                f.count >= 8 && f.field[1].length >= 6 && std::strncmp(f.field[1].text, "Posi", 4) == 0)
                plan.format = MeasurementFormat::Quirto;
        }
    }

    Column cols[max_fields];
    if (plan.header_line == 0) {
        // bare columns: the time, then the position, in units the file does not say
        plan.format = MeasurementFormat::Bare;
        plan.time = 0;
        plan.value = 1;
        plan.series_count = 1;
        plan.time_scale = 1;
        plan.value_scale = 1;
        plan.quantity = MeasuredQuantity::Position;
        plan.units_known = false;
        plan.unit = "";
        std::snprintf(plan.value_header, sizeof plan.value_header, "coluna 2");
        return true;
    }
    int times[max_fields], time_count = 0;
    for (int i = 0; i < data_fields; ++i) {
        cols[i] = classify(texts[i]);
        // Each time column opens a series, so the number of time columns is the number of series.
        if (cols[i].kind == Kind::Time) times[time_count++] = i;
    }
    if (time_count == 0) {
        say(refusal, plan.header_line, 0,
            "nenhuma coluna de tempo no cabeçalho (procuro \"Tempo\", \"Time\", \"t\" ou a unidade s ou ms).");
        return false;
    }
    plan.series_count = time_count;
    if (series < 0 || series >= time_count) {
        say(refusal, plan.header_line, 0, "o arquivo tem %d série%s de medidas; a série %d não existe.", time_count,
            time_count == 1 ? "" : "s", series + 1);
        return false;
    }
    const int from = times[series];
    // A series owns the columns from its time up to the next time column. With times in fields 0
    // and 3 of six, series 0 reads fields 1 and 2 and series 1 reads fields 4 and 5.
    const int to = series + 1 < time_count ? times[series + 1] : data_fields;
    plan.time = from;
    plan.time_scale = cols[from].scale;
    int position = -1, velocity = -1;
    int accelerations[max_fields], acceleration_count = 0;
    for (int i = from + 1; i < to; ++i) {
        if (cols[i].kind == Kind::Position && position < 0) position = i;
        if (cols[i].kind == Kind::Velocity && velocity < 0) velocity = i;
        if (cols[i].kind == Kind::Acceleration) accelerations[acceleration_count++] = i;
    }
    if (position < 0 && acceleration_count == 0) {
        // a header of other words: the column after the time, in the file's units
        // (one that names a unit of its own is something else)
        const ColumnText& next = texts[from + 1];
        if (from + 1 < to && cols[from + 1].kind == Kind::None && !std::strchr(next.folded, '(') &&
            !std::strchr(next.folded, '['))
            position = from + 1;
    }
    if (position >= 0) {
        plan.value = position;
        plan.quantity = MeasuredQuantity::Position;
        plan.value_scale = cols[position].scale;
        plan.units_known = cols[position].unit_known;
        plan.unit = cols[position].unit;
        // Both units must be known or both unknown; otherwise a velocity in m/s would stand beside
        // positions in some other unit. When they disagree the column is ignored and
        // derive_velocity works the velocity out from the positions.
        if (velocity >= 0 && cols[velocity].unit_known == plan.units_known) {
            plan.velocity = velocity;
            plan.velocity_scale = cols[velocity].scale;
        }
    } else if (acceleration_count > 0) {
        // the axis the phone moved along: the largest spread among the
        // components, a magnitude only when there is nothing else
        int chosen = -1;
        // Starts below zero so that a column with no spread at all, such as one of equal values,
        // can still be chosen.
        long double chosen_spread = -1;
        bool components = false;
        // True as soon as one column is an axis and not a magnitude; the magnitudes are then
        // skipped below.
        for (int a = 0; a < acceleration_count; ++a) components |= !cols[accelerations[a]].absolute;
        for (int a = 0; a < acceleration_count; ++a) {
            const int i = accelerations[a];
            if (components && cols[i].absolute) continue;
            long double sum = 0, squares = 0;
            size_t n = 0;
            LineReader reader{bytes, size, 0, 0};
            Line line;
            while (reader.next(line)) {
                if (line.number < plan.first_data_line || comment_or_empty(line)) continue;
                split(line, plan.layout.delimiter, f);
                long double v;
                if (i < f.count && parse_number(f.field[i], plan.layout.decimal, v)) {
                    sum += v;
                    squares += v * v;
                    ++n;
                }
            }
            // The variance: the mean of the squares less the square of the mean. A constant part
            // such as gravity cancels, so an axis resting near 9.8 loses to one that swings about
            // zero.
            const long double spread = n > 1 ? squares / n - (sum / n) * (sum / n) : 0;
            if (spread > chosen_spread) chosen = i, chosen_spread = spread;
        }
        plan.value = chosen;
        plan.quantity = MeasuredQuantity::Acceleration;
        plan.value_scale = 1;
        plan.units_known = cols[chosen].unit_known;
        plan.unit = cols[chosen].unit;
    } else {
        say(refusal, plan.header_line, 0,
            "nenhuma coluna de posição nem de aceleração no cabeçalho (procuro \"Posição\", \"Distance\", "
            "\"Aceleração\", \"Acceleration\" ou as unidades m, cm, mm, m/s²).");
        return false;
    }
    std::snprintf(plan.value_header, sizeof plan.value_header, "%s", texts[plan.value].original);
    return true;
}

// One row as read: its line, the time and the values (NaN where empty).
struct Row {
    int line;
    long double time, value, velocity;
};

// Every data row in order, checked; `on_row` is called for each row that has
// both a time and a value.
template <class OnRow>
bool scan_rows(const char* bytes, size_t size, const Plan& plan, ReadRefusal& refusal, size_t& gaps, OnRow on_row) {
    LineReader reader{bytes, size, 0, 0};
    Line line;
    Fields f;
    size_t rows = 0;
    gaps = 0;
    bool have_last = false;
    long double last_time = 0;
    int last_line = 0;
    char a[48], b[48];
    // The same order as `values` below: time, value, velocity.
    const int used[] = {plan.time, plan.value, plan.velocity};
    while (reader.next(line)) {
        if (line.number < plan.first_data_line) continue;
        if (comment_or_empty(line)) continue;
        split(line, plan.layout.delimiter, f);
        long double values[3] = {NAN, NAN, NAN};
        for (int u = 0; u < 3; ++u) {
            const int i = used[u];
            // A missing velocity column, a row that is too short and an empty cell all leave the
            // NaN in place.
            if (i < 0 || i >= f.count || f.field[i].length == 0) continue;
            if (!parse_number(f.field[i], plan.layout.decimal, values[u])) {
                const Field& bad = f.field[i];
                say(refusal, line.number, i + 1, "\"%.*s\" não é um número (separador: %s; decimais com %s).",
                    int(std::min<size_t>(bad.length, 24)), bad.text, delimiter_name(plan.layout.delimiter),
                    plan.layout.decimal == ',' ? "vírgula" : "ponto");
                return false;
            }
        }
        // A row without a time or a value is counted as a gap and skipped. A missing velocity does
        // not drop the row; its NaN goes on to `on_row`.
        if (std::isnan(values[0]) || std::isnan(values[1])) {
            ++gaps;
            continue;
        }
        const long double t = values[0] * plan.time_scale;
        // Equal times pass here and are flagged later as duplicates. Times that go back are
        // refused, because the duplicate test and the differences rely on samples in order of
        // time.
        if (have_last && t < last_time) {
            say(refusal, line.number, plan.time + 1, "o tempo volta atrás (%s s depois de %s s, na linha %d).",
                shown(t, a, sizeof a), shown(last_time, b, sizeof b), last_line);
            return false;
        }
        // Tested before `on_row` is called, so no callback sees more rows than the arrays hold.
        // The storing pass has no bound of its own and depends on this.
        if (++rows > measurement_max_rows) {
            say(refusal, line.number, 0, "mais de %zu linhas de dados; o limite é %zu.", measurement_max_rows,
                measurement_max_rows);
            return false;
        }
        have_last = true;
        last_time = t;
        last_line = line.number;
        on_row(Row{line.number, t, values[1] * plan.value_scale, values[2] * plan.velocity_scale});
    }
    // Known only at the end, when `on_row` has already seen the rows; what a callback gathered
    // must be thrown away when this returns false.
    if (rows < measurement_min_rows) {
        say(refusal, 0, 0, "só %zu linha%s de dados com tempo e valor; são precisas ao menos %zu.", rows,
            rows == 1 ? "" : "s", measurement_min_rows);
        return false;
    }
    return true;
}

void mark_dropouts() {
    const size_t n = measurement.count;
    measurement.duplicates = measurement.dropouts = 0;
    // The times are in order, so equal ones are adjacent. Of three samples at one time the first
    // is kept and the other two are flagged; sample 0 is not flagged at all.
    for (size_t i = 1; i < n; ++i)
        if (samples.time[i] == samples.time[i - 1]) {
            samples.flag[i] = SampleDuplicate;
            ++measurement.duplicates;
        }
    // the value against its neighbours' line, over the samples kept
    size_t m = 0;
    for (size_t i = 1; i + 1 < n; ++i) {
        // Groups touching a duplicate are left out, since two values at one time say nothing of
        // the scatter between steps.
        if (samples.flag[i] || samples.flag[i - 1] || samples.flag[i + 1]) continue;
        const long double expect = (samples.value[i - 1] + samples.value[i + 1]) / 2;
        measure_work[0][m++] = static_cast<double>(fabsl(samples.value[i] - expect));
    }
    // Too few differences to judge the scatter by: the noise stays 0 and no dropout is marked.
    if (m < 8) return;
    double* scratch = measure_work[0];
    std::nth_element(scratch, scratch + m / 2, scratch + m);
    // The median is hardly moved by a few spikes, where a mean of squares would be inflated by the
    // very ones sought. The factor 1.4826 turns the median absolute deviation of normal errors
    // into their standard deviation.
    const long double sigma = 1.4826L * scratch[m / 2];
    // a second difference of independent values spreads √1.5 times theirs
    measurement.noise = sigma / sqrtl(1.5L);
    // With half the differences or more at zero, as in coarsely rounded data, the limit would be 0
    // and every small step would pass for a spike.
    if (!(sigma > 0)) return;
    const long double limit = spike_sigmas * sigma;
    for (size_t i = 1; i + 1 < n; ++i) {
        if (samples.flag[i]) continue;
        // Neighbours already flagged are stepped over, including dropouts marked earlier in this
        // same loop, so one spike does not condemn the sample after it.
        size_t before = i - 1, after = i + 1;
        while (before > 0 && samples.flag[before]) --before;
        while (after + 1 < n && samples.flag[after]) ++after;
        const long double expect = (samples.value[before] + samples.value[after]) / 2;
        const long double d = fabsl(samples.value[i] - expect);
        if (d <= limit) continue;
        // the spike itself, not the neighbours it pulls
        const long double left =
            i >= 2 ? fabsl(samples.value[i - 1] - (samples.value[i - 2] + samples.value[i]) / 2) : 0;
        const long double right =
            i + 2 < n ? fabsl(samples.value[i + 1] - (samples.value[i] + samples.value[i + 2]) / 2) : 0;
        // In 0, 0, 10, 0, 0 the second sample is 5 off its neighbours' mean, but the third is 10
        // off, so the second is kept. The third sees 5 on either side and is flagged; the fourth
        // then compares with the second and is 0 off.
        if (d >= left && d >= right) {
            samples.flag[i] = SampleDropout;
            ++measurement.dropouts;
        }
    }
}

// A central difference between the nearest unflagged samples on each side, leaving the sample
// itself out. Values 0, 0.02 and 0.04 at 0, 0.1 and 0.2 s give 0.04 / 0.2 = 0.2 in the middle.
void derive_velocity() {
    const size_t n = measurement.count;
    for (size_t i = 0; i < n; ++i) {
        size_t before = i, after = i;
        // The first step back is taken in any case; after it the loop goes on only over flagged
        // samples.
        while (before > 0 && (samples.flag[before - 1] || before == i)) {
            --before;
            if (!samples.flag[before]) break;
        }
        while (after + 1 < n) {
            ++after;
            if (!samples.flag[after]) break;
        }
        // At either end of the run one side stays on the sample itself, which makes a one-sided
        // difference. A duplicate in last place can find its twin before it and nothing after; dt
        // is then 0 and the velocity is set to 0.
        const long double dt = samples.time[after] - samples.time[before];
        samples.velocity[i] = dt > 0 ? (samples.value[after] - samples.value[before]) / dt : 0;
    }
}

void copy_name(char* out, size_t capacity, const char* name) {
    // A null name is stored as an empty one. Both kinds of slash end a folder, so what follows the
    // last of them is kept.
    const char* base = name ? name : "";
    for (const char* s = base; *s; ++s)
        if (*s == '/' || *s == '\\') base = s + 1;
    std::snprintf(out, capacity, "%s", base);
    // a name cut inside a UTF-8 character loses that character
    size_t n = std::strlen(out);
    while (n > 0 && (static_cast<unsigned char>(out[n - 1]) & 0xC0) == 0x80) --n;
    if (n > 0 && (static_cast<unsigned char>(out[n - 1]) & 0xC0) == 0xC0) out[n - 1] = '\0';
}

}  // namespace

bool read_measurement(const char* bytes, size_t size, const char* name, int series, ReadRefusal& refusal) {
    refusal = {};
    if (size > measurement_max_bytes) {
        int line, column;
        // Points the refusal at the first byte past the limit.
        place_of(bytes, measurement_max_bytes, line, column);
        say(refusal, line, column, "o arquivo passa de 16 MiB (%zu bytes); o limite é %zu bytes.", size,
            measurement_max_bytes);
        return false;
    }
    // The byte order mark would otherwise stick to the first field, where a bare file's first
    // number would not parse and the names compared at the start of a line would not match.
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) bytes += 3, size -= 3;
    // Tested after the mark is taken off, so a file holding nothing but the mark counts as empty.
    if (size == 0) {
        say(refusal, 0, 0, "o arquivo está vazio.");
        return false;
    }
    if (!check_text(bytes, size, refusal)) return false;
    static Plan plan;
    if (!make_plan(bytes, size, series, plan, refusal)) return false;

    // first pass: every row checked; the mean and spread of the values
    size_t gaps = 0, count = 0;
    long double sum = 0, squares = 0, low = INFINITY, high = -INFINITY;
    if (!scan_rows(bytes, size, plan, refusal, gaps, [&](const Row& r) {
            sum += r.value;
            squares += r.value * r.value;
            low = std::min(low, r.value);
            high = std::max(high, r.value);
            ++count;
        }))
        return false;
    // second pass: two periods at least, the period found from the
    // crossings of the mean beyond a margin of the range
    const long double mean = sum / count;
    // Five per cent of the range on each side of the mean. Without it, noise around the mean would
    // count as many crossings and make the period look far too short.
    const long double margin = (high - low) * 0.05L;
    int crossings = 0, side = 0, first_line = 0, last_line = 0;
    long double first_time = 0, last_time = 0, first_crossing = 0, last_crossing = 0;
    // The result is not looked at: the first pass accepted the same bytes with the same plan.
    scan_rows(bytes, size, plan, refusal, gaps, [&](const Row& r) {
        if (first_line == 0) first_line = r.line, first_time = r.time;
        last_line = r.line;
        last_time = r.time;
        const int now = r.value > mean + margin ? 1 : r.value < mean - margin ? -1 : 0;
        if (now != 0 && side != 0 && now != side) {
            if (crossings++ == 0) first_crossing = r.time;
            last_crossing = r.time;
        }
        // A sample inside the margin leaves the side as it was, so a slow passage through the
        // middle counts as one crossing, at the first sample beyond the margin.
        if (now != 0) side = now;
    });
    // Neighbouring crossings are half a period apart. Five crossings from 0.5 s to 2.5 s span four
    // halves, so the period is 2 · 2.0 / 4 = 1.0 s. Fewer than two crossings give no period, and
    // infinity makes the next test refuse the file.
    const long double period = crossings >= 2 ? 2 * (last_crossing - first_crossing) / (crossings - 1) : INFINITY;
    // Written as a negated comparison so that a NaN is refused as well.
    if (!(last_time - first_time >= 2 * period)) {
        say(refusal, 0, 0,
            "menos de dois períodos de oscilação nos dados (linhas %d a %d): são precisos ao menos "
            "dois para medir o período e o amortecimento.",
            first_line, last_line);
        return false;
    }

    // accepted: the samples are stored now
    size_t n = 0;
    scan_rows(bytes, size, plan, refusal, gaps, [&](const Row& r) {
        samples.time[n] = r.time;
        samples.value[n] = r.value;
        samples.velocity[n] = r.velocity;
        samples.flag[n] = SampleUsed;
        ++n;
    });
    refusal = {};
    measurement = {};
    measurement.loaded = true;
    measurement.format = plan.format;
    measurement.quantity = plan.quantity;
    measurement.units_known = plan.units_known;
    // For acceleration data a velocity column is not used, even if the file has one.
    measurement.velocity_read = plan.velocity >= 0 && plan.quantity == MeasuredQuantity::Position;
    copy_name(measurement.name, sizeof measurement.name, name);
    std::snprintf(measurement.value_header, sizeof measurement.value_header, "%s", plan.value_header);
    std::snprintf(measurement.unit, sizeof measurement.unit, "%s", plan.unit);
    measurement.value_column = plan.value + 1;
    measurement.time_column = plan.time + 1;
    measurement.series_count = plan.series_count;
    // A file without a header is read as a single series, whatever number was asked for.
    measurement.series = plan.header_line ? series : 0;
    measurement.count = n;
    measurement.gaps = gaps;
    // Needs the count, set above, and must come before derive_velocity, or spikes would leak into
    // the velocities beside them.
    mark_dropouts();
    if (plan.quantity == MeasuredQuantity::Position) {
        if (!measurement.velocity_read) derive_velocity();
    } else {
        // No velocity is derived from accelerations; NaN marks it as absent, where a 0 would read
        // as a measurement.
        for (size_t i = 0; i < n; ++i) samples.velocity[i] = NAN;
    }
    clear_fit();
    return true;
}

bool read_measurement_file(const char* path, int series, ReadRefusal& refusal) {
    refusal = {};
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        say(refusal, 0, 0, "não foi possível abrir o arquivo: %s.",
            errno == ENOENT   ? "ele não existe"
            : errno == EACCES ? "sem permissão de leitura"
                              : "erro do sistema");
        return false;
    }
    struct stat st;
    // A folder can be opened for reading without an error, so the kind of file has to be asked for
    // separately.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        say(refusal, 0, 0, "não é um arquivo comum (é uma pasta ou um dispositivo).");
        return false;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    // Checked before mapping, so an oversized file is refused without reading it; that is why this
    // refusal names no line or column.
    if (size > measurement_max_bytes) {
        close(fd);
        say(refusal, 0, 0, "o arquivo passa de 16 MiB (%zu bytes); o limite é %zu bytes.", size, measurement_max_bytes);
        return false;
    }
    // mmap fails on a length of zero, so an empty file goes straight to the reader, which has the
    // sentence for it.
    if (size == 0) {
        close(fd);
        return read_measurement("", 0, path, series, refusal);
    }
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid once the descriptor is closed, so no later return has to close it.
    close(fd);
    if (map == MAP_FAILED) {
        say(refusal, 0, 0, "não foi possível ler o arquivo (erro do sistema).");
        return false;
    }
    const bool ok = read_measurement(static_cast<const char*>(map), size, path, series, refusal);
    // Nothing kept points into the mapping: samples, names and the refusal's text have all been
    // copied out by now.
    munmap(map, size);
    return ok;
}

void clear_measurement() {
    // Sets the count to 0 and leaves the old samples in their arrays, so `samples` must be read no
    // further than `measurement.count`.
    measurement = {};
    clear_fit();
}
