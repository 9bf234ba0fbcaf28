#include "entry/lesson.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "entry/challenge.h"
#include "entry/entry.h"
#include "machine/text.h"
#include "params/params.h"
#include "textui/format.h"

// values are meaningful only while present is true, which read_lesson sets as its last step.
Lesson lesson;

namespace {

// The length of the UTF-8 sequence at s[i] and its code point, or 0 for a
// byte that starts no valid one (overlong forms, surrogates and anything
// above U+10FFFF are not valid).
size_t utf8_step(const unsigned char* s, size_t n, size_t i, uint32_t& cp) {
    size_t pos = i;
    char32_t c = 0;
    const bool ok = utf8_next(std::string_view(reinterpret_cast<const char*>(s), n), pos, c);
    cp = c;
    return ok ? pos - i : 0;
}

size_t utf8_put(uint32_t cp, char* out) { return static_cast<size_t>(utf8_encode(cp, out)); }

bool control_character(uint32_t cp) {
    return (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || (cp >= 0x7f && cp < 0xa0);
}

// Whether the text is UTF-8 with no control characters but tab and line ends.
bool plain_utf8(const unsigned char* s, size_t n) {
    for (size_t i = 0; i < n;) {
        uint32_t cp = 0;
        const size_t k = utf8_step(s, n, i, cp);
        if (k == 0 || control_character(cp)) return false;
        i += k;
    }
    return true;
}

// Windows-1252's 0x80 to 0x9F; 0 where it has no character.
constexpr uint16_t cp1252_high[32] = {
    0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017d, 0,      0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178,
};
uint32_t cp1252_character(unsigned char c) { return c >= 0x80 && c < 0xa0 ? cp1252_high[c - 0x80] : c; }

// Whether a text that is not UTF-8 reads as Windows-1252 (what Notepad
// writes in Brazil) without doubt: every byte a character, none a control.
bool plain_cp1252(const unsigned char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t cp = cp1252_character(s[i]);
        if (cp == 0 || control_character(cp)) return false;
    }
    return true;
}

}  // namespace

bool utf16_lesson(const char* text, size_t length) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    return length >= 2 && ((s[0] == 0xff && s[1] == 0xfe) || (s[0] == 0xfe && s[1] == 0xff));
}

bool utf16_lesson_to_utf8(const char* text, size_t length, char* out, size_t capacity, size_t& written) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    written = 0;
    if (!utf16_lesson(text, length) || length % 2 != 0) return false;
    const bool little = s[0] == 0xff;
    auto unit = [&](size_t i) -> uint32_t { return little ? s[i] | (s[i + 1] << 8) : (s[i] << 8) | s[i + 1]; };
    for (size_t i = 2; i < length; i += 2) {
        uint32_t cp = unit(i);
        if (cp >= 0xdc00 && cp <= 0xdfff) return false;
        if (cp >= 0xd800 && cp <= 0xdbff) {
            if (i + 2 >= length) return false;
            const uint32_t low = unit(i + 2);
            if (low < 0xdc00 || low > 0xdfff) return false;
            cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
            i += 2;
        }
        char bytes[4];
        const size_t k = utf8_put(cp, bytes);
        if (written + k > capacity) {
            written = capacity;  // the whole capacity: more than fits
            return true;
        }
        std::memcpy(out + written, bytes, k);
        written += k;
    }
    return true;
}

const char* const lesson_names[lesson_name_count] = {"amplitude", "fase", "k",          "massa",  "atrito",
                                                     "passo",     "t0",   "velocidade", "escala", "modo"};

const char* const challenge_item_names[challenge_item_count] = {"oculto", "pergunta", "tolerancia", "titulo",
                                                                "desafio"};

namespace {

// The field that takes each name's value.
struct NamedField {
    const ParameterDialog& dialog;
    int field;
    const DialogField& get() const { return dialog.fields[static_cast<size_t>(field)]; }
};
const NamedField named_fields[lesson_name_count] = {
    {motion_dialog, 0}, {motion_dialog, 1}, {motion_dialog, 2},  {motion_dialog, 3},  {motion_dialog, 4},
    {time_dialog, 0},   {time_dialog, 1},   {display_dialog, 1}, {display_dialog, 2}, {display_dialog, 0},
};
constexpr int version_slot = lesson_name_count;      // "v"
constexpr int palette_slot = lesson_name_count + 1;  // "cores"
constexpr std::string_view known_names =
    "v, amplitude, fase, k, massa, atrito, passo, t0, velocidade, escala, modo, cores, oculto, pergunta, tolerancia, "
    "titulo, desafio";
constexpr const char* palette_values = "valores aceitos: padrao, vermelho-verde, azul-amarelo ou contraste";

// The pieces of one item, decoded: a title's or a seal's text the longest.
constexpr size_t item_capacity = lesson_text_capacity;
struct Item {
    char name[item_capacity + 1];
    size_t name_length;
    bool name_cut;
    char value[item_capacity + 1];
    // item_capacity + 1 marks a value that was cut; name_cut does the same job for the name.
    size_t value_length;
    bool has_equals;
};

// The parse under way: the parsed lesson, and the version's value kept
// beside the named ones.
struct Reading {
    ParsedLesson& out;
    bool other_version;  // a "v" other than 1, once or more
};

void add_line(LessonReport& r, const char* text) {
    if (r.line_count < lesson_listed_refusals) {
        std::snprintf(r.lines[r.line_count++], lesson_line_capacity, "%s", text);
    }
}

// A text shown back to the teacher: its characters as they are, a control
// character or a byte that is no UTF-8 as "?", cut after 24 characters.
constexpr size_t shown_capacity = 24 * 4 + 4;
void shown(const char* text, size_t length, char (&out)[shown_capacity]) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t n = 0;
    int characters = 0;
    for (size_t i = 0; i < length;) {
        if (characters == 24) {
            std::memcpy(out + n, "...", 3);
            n += 3;
            break;
        }
        uint32_t cp = 0;
        const size_t k = utf8_step(s, length, i, cp);
        if (k == 0 || control_character(cp)) {
            out[n++] = '?';
            i += k == 0 ? 1 : k;
        } else {
            std::memcpy(out + n, text + i, k);
            n += k;
            i += k;
        }
        ++characters;
    }
    out[n] = '\0';
}

void refuse_item(LessonReport& r, const Item& item, const char* why) {
    ++r.refused_items;
    char who[shown_capacity], value[shown_capacity];
    shown(item.name, item.name_length, who);
    shown(item.value, item.value_length > item_capacity ? item_capacity : item.value_length, value);
    char line[lesson_line_capacity];
    std::snprintf(line, sizeof line, "%s%s%s: %s", who[0] ? who : "(sem nome)", item.has_equals ? "=" : "", value, why);
    add_line(r, line);
}

void refuse_whole(LessonReport& r, const char* why) {
    r.refused_whole = true;
    r.line_count = 0;
    r.refused_items = 0;
    r.refused_names = 0;
    char line[lesson_line_capacity];
    std::snprintf(line, sizeof line, "aula recusada: %s", why);
    add_line(r, line);
}

// Only `a` is lowered, and only its ASCII letters, so `b` has to be lower case already: "FASE"
// matches "fase". The length test comes first, so `a` needs no terminator and is not read when the
// lengths differ.
bool same_name(const char* a, size_t length, const char* b) {
    if (std::strlen(b) != length) return false;
    for (size_t i = 0; i < length; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

int slot_of(const Item& item) {
    if (item.name_cut) return -1;
    if (same_name(item.name, item.name_length, "v")) return version_slot;
    if (same_name(item.name, item.name_length, "cores")) return palette_slot;
    for (int i = 0; i < lesson_name_count; ++i)
        if (same_name(item.name, item.name_length, lesson_names[i])) return i;
    return -1;
}

// Why an item is refused, at most: the longest is the list of the names.
constexpr size_t reason_capacity = 240;

// A name as a slip of the teacher's may differ from a lesson's: lower case,
// with no accents (Latin-1's letters), "φ" as "phi". Another character
// stays as "?", which no name holds.
size_t folded(const char* name, size_t length, char (&out)[item_capacity + 1]) {
    // U+00C0 to U+00FF without their accents
    static constexpr char latin1[] = "aaaaaaaceeeeiiiidnooooo?ouuuuytsaaaaaaaceeeeiiiidnooooo?ouuuuyty";
    const auto* s = reinterpret_cast<const unsigned char*>(name);
    size_t n = 0;
    for (size_t i = 0; i < length && n + 3 <= item_capacity;) {
        uint32_t cp = 0;
        size_t k = utf8_step(s, length, i, cp);
        if (k == 0) k = 1, cp = '?';
        i += k;
        if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
        if (cp == 0x3c6 || cp == 0x3a6) {
            std::memcpy(out + n, "phi", 3);
            n += 3;
            continue;
        }
        out[n++] = cp < 0x80 ? static_cast<char>(cp) : cp >= 0xc0 && cp <= 0xff ? latin1[cp - 0xc0] : '?';
    }
    out[n] = '\0';
    return n;
}

// The edits that turn one name into another (Levenshtein).
size_t edits(std::string_view a, std::string_view b) {
    size_t row[item_capacity + 2];
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const size_t replaced = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replaced});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// What a refusal of an unknown name says: the name meant, where a slip
// shows it, or what the name stands for.
void unknown_name(const Item& item, char (&why)[reason_capacity]) {
    struct Meant {
        const char* slip;
        const char* meant;  // a lesson's name, or a hint in a text of its own
        bool hint;
    };
    static constexpr Meant meant[] = {
        {"m", "massa", false},
        {"b", "atrito", false},
        {"a", "amplitude", false},
        {"phi", "fase", false},
        {"fi", "fase", false},
        {"dt", "passo", false},
        {"intervalo", "passo", false},
        {"tempo", "t0", false},
        {"mola", "k", false},
        {"constante", "k", false},
        {"amortecimento", "atrito", false},
        {"cor", "cores", false},
        {"periodo", "o período não é dado: vem de k e de massa", true},
        {"frequencia", "a frequência não é dada: vem de k e de massa", true},
    };
    char f[item_capacity + 1];
    const std::string_view name(f, item.name_cut ? item_capacity : folded(item.name, item.name_length, f));
    const char* best = nullptr;
    bool hint = false;
    for (const Meant& m : meant)
        if (name == m.slip) best = m.meant, hint = m.hint;
    size_t fewest = 3;
    for (int i = 0; i < lesson_name_count && !best; ++i) {
        const std::string_view known = lesson_names[i];
        if (name == known) {
            best = lesson_names[i];
            break;
        }
        // one slip in a short name, two in a long one; none in "k" or "t0"
        const size_t allowed = known.size() < 4 ? 0 : known.size() < 7 ? 1 : 2;
        const size_t d = edits(name, known);
        if (d <= allowed && d < fewest) fewest = d, best = lesson_names[i];
    }
    if (!best && edits(name, "cores") <= 1) best = "cores";
    if (best && hint)
        std::snprintf(why, sizeof why, "nome desconhecido; %s", best);
    else if (best)
        std::snprintf(why, sizeof why, "nome desconhecido; quis dizer %s?", best);
    else
        std::snprintf(why, sizeof why, "nome desconhecido (nomes aceitos: %.*s)", static_cast<int>(known_names.size()),
                      known_names.data());
}

void take_item(Reading& reading, const Item& item) {
    LessonReport& r = reading.out.report;
    if (item.name_length == 0 && !item.has_equals && item.value_length == 0) return;  // an empty piece
    if (!item.has_equals) {
        refuse_item(r, item, "falta o sinal = entre o nome e o valor");
        return;
    }
    for (int c = 0; c < challenge_item_count; ++c) {
        if (item.name_cut || !same_name(item.name, item.name_length, challenge_item_names[c])) continue;
        LessonText& text = reading.out.challenge[c];
        if (++text.count > 1) return;
        text.length = item.value_length;
        std::memcpy(text.text, item.value, text.length <= lesson_text_capacity ? text.length : lesson_text_capacity);
        return;
    }
    const int s = slot_of(item);
    if (s < 0) {
        char why[reason_capacity];
        unknown_name(item, why);
        refuse_item(r, item, why);
        return;
    }
    if (s == version_slot) {
        // given twice (a link's "?" and "#" parts), it is the same version
        if (!(item.value_length == 1 && item.value[0] == '1')) reading.other_version = true;
        return;
    }
    LessonValue& slot = s == palette_slot ? reading.out.palette : reading.out.values[s];
    if (++slot.count > 1) return;
    slot.length = item.value_length <= lesson_value_capacity ? item.value_length : lesson_value_capacity + 1;
    std::memcpy(slot.text, item.value, slot.length <= lesson_value_capacity ? slot.length : lesson_value_capacity);
}

// Blanks around a name or value do not count.
void trim(const char*& begin, const char*& end) {
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\r')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) --end;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Copies a name or value into out, each Windows-1252 byte as its UTF-8
// character when the text is Windows-1252.
size_t copy_text(const char* begin, const char* end, bool cp1252, char* out, size_t capacity, bool& cut) {
    size_t n = 0;
    cut = false;
    for (const char* p = begin; p < end; ++p) {
        char bytes[4] = {*p};
        const size_t k = cp1252 ? utf8_put(cp1252_character(static_cast<unsigned char>(*p)), bytes) : 1;
        if (n + k <= capacity) {
            std::memcpy(out + n, bytes, k);
            n += k;
        } else {
            cut = true;
        }
    }
    return n;
}

void read_piece(Reading& reading, const char* begin, const char* end, bool cp1252) {
    Item item{};
    trim(begin, end);
    const char* equals = static_cast<const char*>(std::memchr(begin, '=', static_cast<size_t>(end - begin)));
    item.has_equals = equals != nullptr;
    const char* name_end = equals ? equals : end;
    const char* name_begin = begin;
    trim(name_begin, name_end);
    item.name_length = copy_text(name_begin, name_end, cp1252, item.name, item_capacity, item.name_cut);
    if (equals) {
        const char* value_begin = equals + 1;
        const char* value_end = end;
        trim(value_begin, value_end);
        bool cut = false;
        item.value_length = copy_text(value_begin, value_end, cp1252, item.value, item_capacity, cut);
        if (cut) item.value_length = item_capacity + 1;  // too long for any field
    }
    take_item(reading, item);
}

// Parameters that sites add to a link they pass on; a lesson leaves them
// out without a word.
bool added_by_sites(const char* piece, size_t length) {
    static constexpr std::string_view prefixes[] = {
        "fbclid=", "gclid=",  "dclid=",  "gbraid=", "wbraid=", "msclkid=", "igshid=", "yclid=",
        "ttclid=", "twclid=", "mc_cid=", "mc_eid=", "utm_",    "_ga=",     "_gl="};
    const std::string_view p(piece, length);
    for (std::string_view prefix : prefixes)
        if (p.substr(0, prefix.size()) == prefix) return true;
    return false;
}

// An address's piece: its %XX escapes decoded first ("+" stays a sign: no
// value holds a blank), so that blanks in it count as a file's do.
void read_address_piece(Reading& reading, const char* begin, const char* end) {
    char piece[lesson_address_limit];
    size_t n = 0;
    for (const char* p = begin; p < end && n < sizeof piece; ++p) {
        char c = *p;
        if (c == '%' && end - p >= 3 && hex_digit(p[1]) >= 0 && hex_digit(p[2]) >= 0) {
            c = static_cast<char>(hex_digit(p[1]) * 16 + hex_digit(p[2]));
            p += 2;
        }
        piece[n++] = c;
    }
    if (added_by_sites(piece, n)) return;
    read_piece(reading, piece, piece + n, false);
}

// The number form a field reads, with a point taken for the comma.
bool number_form(const char* s, size_t n) {
    size_t i = 0;
    if (n > 0 && (s[0] == '+' || s[0] == '-')) i = 1;
    int digits = 0, separators = 0;
    for (; i < n; ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            ++digits;
        } else if (s[i] == ',' || s[i] == '.') {
            // One separator at most, so thousands cannot be marked: "1.000,5" is refused.
            if (++separators > 1) return false;
        } else {
            return false;
        }
    }
    return digits > 0;
}

// A number as the lesson writes it: as few decimals as give back the value,
// the comma as separator, no blanks.
void compact_number(long double value, int decimals, char* out, size_t capacity) {
    const DecimalText t = format_decimal(value, 0, static_cast<unsigned>(decimals));
    std::string_view v = trimmed(t);
    // Zeros are stripped only behind a comma: "12,50000" becomes "12,5" and "3,00000" becomes "3",
    // while "100" keeps its zeros.
    if (v.find(',') != std::string_view::npos) {
        while (!v.empty() && v.back() == '0') v.remove_suffix(1);
        if (!v.empty() && v.back() == ',') v.remove_suffix(1);
    }
    // A tiny negative value rounds to "-0,00000", which the stripping leaves as "-0".
    if (v == "-0") v = "0";
    std::snprintf(out, capacity, "%.*s", static_cast<int>(v.size()), v.data());
}

const char* unit_of(const DialogField& f) {
    // This field is typed as a count, so its range is given as a count too: 50 stands for 50 times
    // 0,00001 s, or 0,0005 s.
    if (f.storage == FieldStorage::StepCount) return ", vezes 0,00001 s";
    return f.unit;
}

// A range's bound as compact_number writes it: no field's bound reaches
// 100000 (the friction's bound is 2 sqrt(k m) at most), so it takes a sign,
// five whole digits, the comma and five decimals at most.
constexpr char widest_bound[] = "-99999,99999";
static_assert(amplitude_maximum < 100000 && phase_maximum_degrees < 100000 && start_time_maximum < 100000 &&
              time_step_count_maximum < 100000 && speed_maximum < 100000 && time_scale_maximum < 100000 &&
              spring_constant_maximum * mass_maximum < 2.5e9L);
constexpr char range_prefix[] = "valores aceitos: acima de ";
// The longest unit a field is shown with, the time step's included.
constexpr size_t unit_capacity = 24;
constexpr size_t range_text_capacity =
    (sizeof range_prefix - 1) + 2 * (sizeof widest_bound - 1) + (sizeof " até " - 1) + 1 + unit_capacity + 1;

void range_text(const DialogField& f, const SimulationParameters& p, char (&out)[range_text_capacity]) {
    long double lowest = 0, highest = 0;
    bool lowest_refused = false;
    field_typed_range(f, p, lowest, lowest_refused, highest);
    char lo[sizeof widest_bound], hi[sizeof widest_bound];
    const int decimals = f.decimals == 0 ? 0 : 5;
    compact_number(lowest, decimals, lo, sizeof lo);
    compact_number(highest, decimals, hi, sizeof hi);
    const char* unit = unit_of(f);
    const char* space = unit[0] == ' ' || unit[0] == ',' || unit[0] == '\0' ? "" : " ";
    // what the field takes: above a refused lowest value, however little
    if (lowest_refused)
        std::snprintf(out, sizeof out, "%s%s até %s%s%s", range_prefix, lo, hi, space, unit);
    else
        std::snprintf(out, sizeof out, "valores aceitos: de %s a %s%s%s", lo, hi, space, unit);
}

// The characters a value takes in its field: a "0" before the decimal
// separator need not be typed (",75" is 0,75), so it does not count.
size_t typed_length(const char* s, size_t n) {
    const size_t sign = n > 0 && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    const bool leading_zero = n >= sign + 2 && s[sign] == '0' && (s[sign + 1] == ',' || s[sign + 1] == '.');
    return leading_zero ? n - 1 : n;
}

// The value a lesson writes for a field: what the student typed, with the
// time step's count unrounded (1,5 typed is 1,5, though the entry shows 2).
long double written_value(const DialogField& f, const SimulationParameters& p) {
    if (f.storage == FieldStorage::StepCount) return p.time_step * time_step_count_unit;
    return field_typed_value(f, p);
}

const char* error_reason(EntryError e) {
    switch (e) {
    case EntryError::Zero: return "não pode ser 0";
    case EntryError::BelowMinimum: return "menor que o valor mínimo";
    case EntryError::AboveMaximum: return "maior que o valor máximo";
    }
    return "";
}

void refuse_named(LessonReport& r, const char* name, const LessonValue& slot, const char* why, const char* allowed) {
    char value[shown_capacity];
    shown(slot.text, slot.length > lesson_value_capacity ? lesson_value_capacity : slot.length, value);
    char line[lesson_line_capacity];
    std::snprintf(line, sizeof line, "%s=%s: %s (%s)", name, value, why, allowed);
    ++r.refused_items;
    add_line(r, line);
}

void refuse_value(LessonReport& r, int s, const LessonValue& slot, const char* why, const char* allowed) {
    refuse_named(r, lesson_names[s], slot, why, allowed);
}

// "cores": one of the palettes' names, in any case.
bool palette_of_value(const LessonValue& slot, Palette& palette) {
    if (slot.count != 1 || slot.length > lesson_value_capacity) return false;
    char lower[lesson_value_capacity];
    for (size_t i = 0; i < slot.length; ++i) {
        const char c = slot.text[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return palette_of_name(std::string_view(lower, slot.length), &palette);
}

void apply_palette(const LessonValue& slot, Palette& palette, LessonReport& r) {
    if (slot.count > 1) {
        char why[80];
        std::snprintf(why, sizeof why, "aparece %d vezes, nenhuma delas aplicada", slot.count);
        refuse_named(r, "cores", slot, why, palette_values);
    } else if (!palette_of_value(slot, palette)) {
        refuse_named(r, "cores", slot, "valor desconhecido", palette_values);
    }
}

// Applies one named value to `p` as its field would take it typed; false
// when it was refused.
bool apply_value(int s, const LessonValue& slot, SimulationParameters& p, LessonReport& r) {
    const DialogField& f = named_fields[s].get();
    char allowed[range_text_capacity];
    if (slot.count > 1) {
        char why[80];
        std::snprintf(why, sizeof why, "aparece %d vezes, nenhuma delas aplicada", slot.count);
        if (f.storage == FieldStorage::ModeSelector)
            std::snprintf(allowed, sizeof allowed, "valores aceitos: auto ou manual");
        else
            range_text(f, p, allowed);
        refuse_value(r, s, slot, why, allowed);
        return false;
    }
    if (f.storage == FieldStorage::ModeSelector) {
        if (same_name(slot.text, slot.length, "auto")) {
            p.display_mode = Auto;
        } else if (same_name(slot.text, slot.length, "manual")) {
            p.display_mode = Manual;
        } else {
            refuse_value(r, s, slot, "valor desconhecido", "valores aceitos: auto ou manual");
            return false;
        }
        return true;
    }
    range_text(f, p, allowed);
    if (slot.length > lesson_value_capacity || !number_form(slot.text, slot.length)) {
        refuse_value(r, s, slot, "não é um número", allowed);
        return false;
    }
    if (typed_length(slot.text, slot.length) > f.width) {
        char why[80];
        std::snprintf(why, sizeof why, "mais de %d caracteres, que o campo não aceita", f.width);
        refuse_value(r, s, slot, why, allowed);
        return false;
    }
    char typed[lesson_value_capacity + 1];
    for (size_t i = 0; i < slot.length; ++i) typed[i] = slot.text[i] == '.' ? ',' : slot.text[i];
    const std::string_view text(typed, slot.length);
    long double value = entry_text_value(text);
    // The field reads 100000 or more as 0; a lesson says what was meant.
    if (value == 0 && text.find_first_of("123456789") != std::string_view::npos) {
        refuse_value(r, s, slot, error_reason(EntryError::AboveMaximum), allowed);
        return false;
    }
    EntryError error = EntryError::Zero;
    if (enter_field_value(f, value, p, error)) return true;
    refuse_value(r, s, slot, error_reason(error), allowed);
    return false;
}

void reset_report(LessonReport& r) {
    r.refused_whole = false;
    r.refused_items = 0;
    r.taken_items = 0;
    r.line_count = 0;
    r.refused_names = 0;
}

}  // namespace

bool parse_lesson(const char* text, size_t length, LessonSource source, ParsedLesson& out, bool& given) {
    out = ParsedLesson{};
    given = false;
    LessonReport& r = out.report;
    const bool address = source == LessonSource::Address;
    if (!address && length > lesson_file_limit) {
        refuse_whole(r, "arquivo maior que 64 KiB");
        return false;
    }
    if (address && length > lesson_address_limit) {
        refuse_whole(r, "endereço com mais de 2000 caracteres");
        return false;
    }
    const char* p = text;
    const char* end = text + length;
    if (!address && length >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    const size_t count = static_cast<size_t>(end - p);
    bool cp1252 = false;
    if (!plain_utf8(bytes, count)) {
        cp1252 = !address && plain_cp1252(bytes, count);
        if (!cp1252) {
            refuse_whole(r, address ? "o endereço não é texto UTF-8"
                                    : "o arquivo não é texto (UTF-8, UTF-16 ou Windows-1252) ou tem caracteres de "
                                      "controle");
            return false;
        }
    }
    if (address) {
        const char* start = p;
        while (start < end && *start != '?' && *start != '#') ++start;
        if (start == end) return true;  // no lesson in this address
        p = start;
    }
    given = true;
    Reading reading{out, false};

    // Pieces: lines of a file (a "#" starts a comment), pieces of an address
    // between "&", "?" and "#".
    while (p < end) {
        const char* piece_end = p;
        if (address) {
            if (*p == '?' || *p == '#' || *p == '&') {
                ++p;
                continue;
            }
            while (piece_end < end && *piece_end != '&' && *piece_end != '#' && *piece_end != '?') ++piece_end;
            read_address_piece(reading, p, piece_end);
            p = piece_end;
        } else {
            while (piece_end < end && *piece_end != '\n') ++piece_end;
            const char* comment = static_cast<const char*>(std::memchr(p, '#', static_cast<size_t>(piece_end - p)));
            read_piece(reading, p, comment ? comment : piece_end, cp1252);
            p = piece_end < end ? piece_end + 1 : end;
        }
    }

    if (reading.other_version) {
        refuse_whole(r, "versão do formato desconhecida (este programa lê v=1)");
        return false;
    }
    return true;
}

void apply_lesson(const ParsedLesson& parsed, SimulationParameters& values, LessonReport& report, Palette* palette) {
    report = parsed.report;
    if (report.refused_whole) return;
    for (int s = 0; s < lesson_name_count; ++s) {
        if (parsed.values[s].count == 0) continue;
        if (apply_value(s, parsed.values[s], values, report))
            ++report.taken_items;
        else
            report.refused_names |= 1u << s;
    }
    if (palette && parsed.palette.count > 0) {
        const int refused = report.refused_items;
        apply_palette(parsed.palette, *palette, report);
        if (report.refused_items == refused) ++report.taken_items;
    }
    const int unlisted = report.refused_items - report.line_count;
    if (unlisted > 0) {
        char line[lesson_line_capacity];
        std::snprintf(line, sizeof line, "e mais %d item(ns) recusado(s)", unlisted);
        std::snprintf(report.lines[report.line_count++], lesson_line_capacity, "%s", line);
    }
}

void clear_lesson() {
    lesson.present = false;
    clear_challenge();
    lesson.palette_given = false;
    reset_report(lesson.report);
}

bool read_lesson_into(Lesson& out, const char* text, size_t length, LessonSource source) {
    out.present = false;
    out.palette_given = false;
    reset_report(out.report);
    static ParsedLesson parsed;  // its texts are too large for a small stack
    bool given = false;
    bool read = parse_lesson(text, length, source, parsed, given);
    if (read && given) read = unseal_lesson(parsed);
    out.report = parsed.report;
    if (!read || !given) return read;
    out.values = default_parameters();
    Palette palette = Palette::Normal;
    apply_lesson(parsed, out.values, out.report, &palette);
    out.palette = palette;
    out.palette_given = palette_of_value(parsed.palette, palette);
    // a challenge is the next start's only: a lesson only looked at leaves it
    if (&out == &lesson) settle_lesson_challenge(parsed, lesson.values, lesson.report);
    out.present = true;
    return true;
}

bool read_lesson(const char* text, size_t length, LessonSource source) {
    clear_lesson();
    return read_lesson_into(lesson, text, length, source);
}

void refuse_lesson(const char* why) {
    clear_lesson();
    refuse_whole(lesson.report, why);
}

void lesson_report_line(char* out, size_t capacity) {
    size_t n = 0;
    if (capacity == 0) return;
    out[0] = '\0';
    const LessonReport& r = lesson.report;
    for (int i = 0; i < r.line_count; ++i) {
        const int wrote = std::snprintf(out + n, capacity - n, "%s%s", i ? "; " : "", r.lines[i]);
        // snprintf returns the length it wanted, so adding it after a cut would carry n past the
        // buffer. The cut line stays, terminated, as the last one.
        if (wrote < 0 || static_cast<size_t>(wrote) >= capacity - n) break;
        n += static_cast<size_t>(wrote);
    }
}

void apply_start_lesson() {
    apply_challenge_hiding();
    if (!lesson.present) return;
    params = lesson.values;
    if (lesson.palette_given) preferences.palette = lesson.palette;
}

size_t lesson_value_text(int s, const SimulationParameters& values, char* out, size_t capacity) {
    const DialogField& f = named_fields[s].get();
    if (f.storage == FieldStorage::ModeSelector)
        return static_cast<size_t>(
            std::snprintf(out, capacity, "%s", values.display_mode == Manual ? "manual" : "auto"));
    // as few decimals as the field reads back as the value held
    const long double held = values.*f.parameter;
    char text[64] = "0";
    for (int decimals = 0; decimals <= 12; ++decimals) {
        compact_number(written_value(f, values), decimals, text, sizeof text);
        SimulationParameters tried = values;
        store_field_value(f, entry_text_value(text), tried);
        if (tried.*f.parameter == held) break;
    }
    return static_cast<size_t>(std::snprintf(out, capacity, "%s", text));
}

size_t write_lesson(const SimulationParameters& values, char* out, size_t capacity, char separator) {
    if (challenge.present) return write_challenge_lesson(out, capacity, separator);
    size_t n = 0;
    bool fits = true;
    auto put = [&](const char* s) {
        const size_t k = std::strlen(s);
        if (n + k + 1 > capacity) {
            fits = false;
            return;
        }
        std::memcpy(out + n, s, k);
        n += k;
        out[n] = '\0';
    };
    const char sep[2] = {separator, '\0'};
    if (separator == '\n') put("# Aula do Quirto: um valor por linha, nome=valor\n");
    put("v=1");
    for (int s = 0; s < lesson_name_count; ++s) {
        put(sep);
        put(lesson_names[s]);
        put("=");
        char text[64];
        lesson_value_text(s, values, text, sizeof text);
        put(text);
    }
    if (separator == '\n') put(sep);
    return fits ? n : 0;
}
