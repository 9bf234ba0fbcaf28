#include "entry/lesson.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "entry/challenge.h"
#include "entry/entry.h"
#include "machine/text.h"
#include "params/params.h"
#include "textui/format.h"

Lesson lesson;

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
    size_t value_length;
    bool has_equals;
};

// The parse under way: the parsed lesson, and the version's value kept
// beside the named ones.
struct Reading {
    ParsedLesson& out;
    LessonValue version;
    LessonValue& slot(int s) { return s == version_slot ? version : s == palette_slot ? out.palette : out.values[s]; }
};

void add_line(LessonReport& r, const char* text) {
    if (r.line_count < lesson_listed_refusals) {
        std::snprintf(r.lines[r.line_count++], lesson_line_capacity, "%s", text);
    }
}

// A text shown back to the teacher: printable ASCII only, cut short.
void shown(const char* text, size_t length, char* out, size_t capacity) {
    size_t n = 0;
    for (size_t i = 0; i < length && n + 4 < capacity; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out[n++] = c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
        if (i == 23 && length > 24) {
            out[n++] = '.';
            out[n++] = '.';
            out[n++] = '.';
            break;
        }
    }
    out[n] = '\0';
}

void refuse_item(LessonReport& r, const Item& item, const char* why) {
    ++r.refused_items;
    char who[40], value[40];
    shown(item.name, item.name_length, who, sizeof who);
    shown(item.value, item.value_length > item_capacity ? item_capacity : item.value_length, value, sizeof value);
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
        char why[lesson_line_capacity];
        std::snprintf(why, sizeof why, "nome desconhecido (nomes aceitos: %.*s)", static_cast<int>(known_names.size()),
                      known_names.data());
        refuse_item(r, item, why);
        return;
    }
    LessonValue& slot = reading.slot(s);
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

// Copies a piece into out, decoding an address's %XX escapes ("+" stays a
// sign: no value holds a blank).
size_t decode(const char* begin, const char* end, bool address, char* out, size_t capacity, bool& cut) {
    size_t n = 0;
    cut = false;
    for (const char* p = begin; p < end; ++p) {
        char c = *p;
        if (address && c == '%' && end - p >= 3 && hex_digit(p[1]) >= 0 && hex_digit(p[2]) >= 0) {
            c = static_cast<char>(hex_digit(p[1]) * 16 + hex_digit(p[2]));
            p += 2;
        }
        if (n < capacity) {
            out[n++] = c;
        } else {
            cut = true;
        }
    }
    return n;
}

void read_piece(Reading& reading, const char* begin, const char* end, bool address) {
    Item item{};
    trim(begin, end);
    const char* equals = static_cast<const char*>(std::memchr(begin, '=', static_cast<size_t>(end - begin)));
    item.has_equals = equals != nullptr;
    const char* name_end = equals ? equals : end;
    const char* name_begin = begin;
    trim(name_begin, name_end);
    item.name_length = decode(name_begin, name_end, address, item.name, item_capacity, item.name_cut);
    if (equals) {
        const char* value_begin = equals + 1;
        const char* value_end = end;
        trim(value_begin, value_end);
        bool cut = false;
        item.value_length = decode(value_begin, value_end, address, item.value, item_capacity, cut);
        if (cut) item.value_length = item_capacity + 1;  // too long for any field
    }
    take_item(reading, item);
}

// Whether the text is UTF-8 with no control characters but tab and line ends.
bool plain_utf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        if (!utf8_next(text, i, c)) return false;
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f) return false;
    }
    return true;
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
    if (v.find(',') != std::string_view::npos) {
        while (!v.empty() && v.back() == '0') v.remove_suffix(1);
        if (!v.empty() && v.back() == ',') v.remove_suffix(1);
    }
    if (v == "-0") v = "0";
    std::snprintf(out, capacity, "%.*s", static_cast<int>(v.size()), v.data());
}

const char* unit_of(const DialogField& f) {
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
constexpr char range_prefix[] = "valores aceitos: de ";
// The longest unit a field is shown with, the time step's included.
constexpr size_t unit_capacity = 24;
constexpr size_t range_text_capacity =
    (sizeof range_prefix - 1) + 2 * (sizeof widest_bound - 1) + (sizeof " a " - 1) + 1 + unit_capacity + 1;

void range_text(const DialogField& f, const SimulationParameters& p, char (&out)[range_text_capacity]) {
    long double lowest = 0, highest = 0;
    field_typed_range(f, p, lowest, highest);
    char lo[sizeof widest_bound], hi[sizeof widest_bound];
    const int decimals = f.decimals == 0 ? 0 : 5;
    compact_number(lowest, decimals, lo, sizeof lo);
    compact_number(highest, decimals, hi, sizeof hi);
    const char* unit = unit_of(f);
    std::snprintf(out, sizeof out, "%s%s a %s%s%s", range_prefix, lo, hi,
                  unit[0] == ' ' || unit[0] == ',' || unit[0] == '\0' ? "" : " ", unit);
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
    char value[40];
    shown(slot.text, slot.length > lesson_value_capacity ? lesson_value_capacity : slot.length, value, sizeof value);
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
    if (slot.length > f.width) {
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
    if (!address) p = end - utf8_without_bom(std::string_view(p, static_cast<size_t>(end - p))).size();
    if (!plain_utf8(std::string_view(p, static_cast<size_t>(end - p)))) {
        refuse_whole(r, address ? "o endereço não é texto UTF-8" : "o arquivo não é texto UTF-8");
        return false;
    }
    if (address) {
        const char* start = p;
        while (start < end && *start != '?' && *start != '#') ++start;
        if (start == end) return true;  // no lesson in this address
        p = start;
    }
    given = true;
    Reading reading{out, LessonValue{}};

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
            read_piece(reading, p, piece_end, true);
            p = piece_end;
        } else {
            while (piece_end < end && *piece_end != '\n') ++piece_end;
            const char* comment = static_cast<const char*>(std::memchr(p, '#', static_cast<size_t>(piece_end - p)));
            read_piece(reading, p, comment ? comment : piece_end, false);
            p = piece_end < end ? piece_end + 1 : end;
        }
    }

    const LessonValue& version = reading.version;
    if (version.count > 0 && !(version.count == 1 && version.length == 1 && version.text[0] == '1')) {
        refuse_whole(r, "versão do formato desconhecida (este programa lê v=1)");
        return false;
    }
    return true;
}

void apply_lesson(const ParsedLesson& parsed, SimulationParameters& values, LessonReport& report, Palette* palette) {
    report = parsed.report;
    if (report.refused_whole) return;
    for (int s = 0; s < lesson_name_count; ++s)
        if (parsed.values[s].count > 0 && !apply_value(s, parsed.values[s], values, report))
            report.refused_names |= 1u << s;
    if (palette && parsed.palette.count > 0) apply_palette(parsed.palette, *palette, report);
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

bool read_lesson(const char* text, size_t length, LessonSource source) {
    clear_lesson();
    static ParsedLesson parsed;  // its texts are too large for a small stack
    bool given = false;
    bool read = parse_lesson(text, length, source, parsed, given);
    if (read && given) read = unseal_lesson(parsed);
    lesson.report = parsed.report;
    if (!read || !given) return read;
    lesson.values = default_parameters();
    Palette palette = Palette::Normal;
    apply_lesson(parsed, lesson.values, lesson.report, &palette);
    lesson.palette = palette;
    lesson.palette_given = palette_of_value(parsed.palette, palette);
    settle_lesson_challenge(parsed, lesson.values, lesson.report);
    lesson.present = true;
    return true;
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
        compact_number(field_typed_value(f, values), decimals, text, sizeof text);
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
