/*
 * Reads a lesson's challenge items into the shared `challenge`, and writes that challenge back as
 * a sealed student's copy. unseal_lesson has to run on the parsed text before the values are
 * applied, because it puts the hidden values and the sealed items in the places where plain ones
 * would stand. settle_lesson_challenge then checks the items against the applied values and the
 * report of refused ones, and fills `challenge`. write_challenge_lesson and apply_challenge_hiding
 * read that result together with `lesson`, so they come last. Sealing and opening both go through
 * visible_text, which must yield the same bytes on both sides for a seal to open.
 */
#include "entry/challenge.h"
#include "entry/lesson.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "machine/preferences.h"
#include "params/hidden.h"
#include "textui/format.h"

namespace {

// The names a lesson may hide: the first five of lesson_names.
constexpr int hideable_count = hidden_value_count;
// Shown in refusals only; the matching itself goes by lesson_names, so a change to its first five
// names has to be repeated here and in question_list.
constexpr char hideable_list[] = "amplitude, fase, k, massa, atrito";
constexpr char question_list[] = "amplitude, fase, k, massa, atrito, periodo";
// The period of a mass on a spring follows from these two values, so it is unknown to the student
// only while at least one of them is hidden.
constexpr uint8_t period_givers = hidden_bit(HiddenValue::SpringConstant) | hidden_bit(HiddenValue::Mass);

// A text of bounded length, appended to.
struct Text {
    char* out;
    size_t capacity, length;
    // Starts true and turns false at the first piece that does not fit. Whoever builds a text
    // tests it once at the end instead of after each add.
    bool fits;
    // Appends a piece whole or not at all, keeping one byte for the NUL. After a piece is dropped,
    // a later and shorter one may still go in, so with `fits` false the text can have a gap and is
    // not to be used.
    void add(std::string_view s) {
        if (length + s.size() + 1 > capacity) {
            fits = false;
            return;
        }
        std::memcpy(out + length, s.data(), s.size());
        length += s.size();
        out[length] = '\0';
    }
};

// One value's "name=value" line, as the lesson writes it.
void add_value_item(Text& t, int s, const SimulationParameters& values) {
    char text[64];
    lesson_value_text(s, values, text, sizeof text);
    t.add(lesson_names[s]);
    t.add("=");
    t.add(text);
    t.add("\n");
}

// Folds only ASCII capitals, and only in `a`; `b` has to be given in lower case. Bytes of accented
// letters are compared as they are.
bool same_word(std::string_view a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

// Strips spaces and tabs at both ends without copying; the view still points into the caller's
// text.
std::string_view trimmed_view(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A text that was too long has length lesson_text_capacity + 1, one more than what was kept, so
// the view is cut to the kept bytes. Callers that must tell such a text apart test `length`
// themselves.
std::string_view view_of(const LessonText& t) {
    return {t.text, t.length <= lesson_text_capacity ? t.length : lesson_text_capacity};
}

// A refusal's line is "name=value: why": the longest item name, the value
// as far as it is shown, and room left for the reason, so that the whole
// line always fits.
constexpr size_t longest_item_name = sizeof "tolerancia" - 1;
constexpr size_t shown_value_capacity = 40;
// Comes to 480 - 10 - 39 - 3 = 428 bytes, the NUL included. A reason of 427 characters after the
// longest name and value fills the line exactly, with its own NUL in the last byte.
constexpr size_t refusal_why_capacity =
    lesson_line_capacity - longest_item_name - (shown_value_capacity - 1) - (sizeof "=: " - 1);
// The reason that quotes question_list grows with that list, so its length is checked when
// compiling.
static_assert(sizeof "pergunta desconhecida (aceitas: )" - 1 + sizeof question_list - 1 < refusal_why_capacity);

void add_refusal(LessonReport& r, const char* name, std::string_view value, const char* why) {
    ++r.refused_items;
    if (r.line_count >= lesson_listed_refusals) return;
    char shown[shown_value_capacity];
    size_t n = 0;
    for (size_t i = 0; i < value.size() && n + 4 < sizeof shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        shown[n++] = c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    shown[n] = '\0';
    std::snprintf(r.lines[r.line_count++], lesson_line_capacity, "%s=%s: %s", name, shown, why);
}

// Replaces whatever the parse had reported with a single line: once the lesson is refused whole,
// its separate refusals no longer matter.
void refuse_sealed(ParsedLesson& parsed, const char* why) {
    LessonReport& r = parsed.report;
    r.refused_whole = true;
    r.refused_items = 0;
    r.refused_names = 0;
    r.line_count = 1;
    std::snprintf(r.lines[0], lesson_line_capacity, "aula recusada: %s", why);
}

// The character count of UTF-8 text (it was checked whole on reading).
size_t characters(std::string_view s) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so "fé", three bytes long, counts
    // as 2.
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xc0u) != 0x80u) ++n;
    return n;
}

// What the seal binds besides its own items: every other value's text as
// the lesson gives it, and the title.
size_t visible_text(const ParsedLesson& parsed, uint8_t hidden, char* out, size_t capacity) {
    Text t{out, capacity, 0, true};
    out[0] = '\0';
    for (int s = 0; s < lesson_name_count; ++s) {
        const LessonValue& v = parsed.values[s];
        // Names not given leave no trace, so adding one to a sealed lesson changes this text.
        if (v.count == 0 || (s < hideable_count && (hidden >> s & 1u))) continue;
        t.add(lesson_names[s]);
        // A name given more than once gets a different mark, so repeating a visible value does not
        // pass for the original single one.
        t.add(v.count > 1 ? "*=" : "=");
        t.add({v.text, v.length <= lesson_value_capacity ? v.length : lesson_value_capacity});
        t.add("\n");
    }
    if (parsed.challenge[item_title].count > 0) {
        t.add("titulo=");
        t.add(view_of(parsed.challenge[item_title]));
        t.add("\n");
    }
    return t.fits ? t.length : 0;
}

// The names of the hidden values, joined by commas.
void hidden_names(uint8_t mask, Text& t) {
    bool first = true;
    for (int s = 0; s < hideable_count; ++s) {
        if (!(mask >> s & 1u)) continue;
        if (!first) t.add(",");
        t.add(lesson_names[s]);
        first = false;
    }
}

// The tolerance as the lesson writes it: six decimals at most, no trailing
// zeros, the comma (through the program's own formatting, which every host
// shares).
void add_number(Text& t, long double value) {
    // Zeros are stripped up to the comma, and the comma goes next: "2,500000" becomes "2,5", and
    // "5,000000" becomes "5," and then "5".
    const DecimalText text = format_decimal(value, 0, 6);
    std::string_view v = trimmed(text);
    while (v.size() > 1 && v.back() == '0') v.remove_suffix(1);
    if (!v.empty() && v.back() == ',') v.remove_suffix(1);
    t.add(v);
}

// The sealed items: what is hidden, what is asked, the tolerance, and the
// hidden values' texts.
size_t payload_text(const SimulationParameters& values, char* out, size_t capacity) {
    Text t{out, capacity, 0, true};
    out[0] = '\0';
    t.add("oculto=");
    hidden_names(challenge.hidden, t);
    t.add("\n");
    if (challenge.question != ChallengeQuestion::None) {
        t.add("pergunta=");
        t.add(question_name(challenge.question));
        t.add("\ntolerancia=");
        add_number(t, challenge.tolerance);
        t.add("\n");
    }
    for (int s = 0; s < hideable_count; ++s) {
        if (!(challenge.hidden >> s & 1u)) continue;
        add_value_item(t, s, values);
    }
    return t.fits ? t.length : 0;
}

bool question_of(std::string_view word, ChallengeQuestion& q) {
    // Indexed by position in lesson_names: the two orders must agree, or a word would ask for
    // another value.
    static constexpr ChallengeQuestion questions[] = {ChallengeQuestion::Amplitude, ChallengeQuestion::Phase,
                                                      ChallengeQuestion::SpringConstant, ChallengeQuestion::Mass,
                                                      ChallengeQuestion::Friction};
    for (int s = 0; s < hideable_count; ++s)
        if (same_word(word, lesson_names[s])) {
            q = questions[s];
            return true;
        }
    if (same_word(word, "periodo") || same_word(word, "período") || same_word(word, "PERÍODO")) {
        q = ChallengeQuestion::Period;
        return true;
    }
    return false;
}

// The tolerance in percent: a number, a "%" after it allowed.
bool tolerance_of(std::string_view text, long double& value) {
    // Trimmed again once the sign is off, so "5 %" and "5%" both leave "5". One sign is dropped,
    // no more.
    text = trimmed_view(text);
    if (!text.empty() && text.back() == '%') text = trimmed_view(text.substr(0, text.size() - 1));
    return parse_answer(text, value);
}

}  // namespace

bool unseal_lesson(ParsedLesson& parsed) {
    const LessonText& sealed = parsed.challenge[item_sealed];
    // A teacher's copy, or a lesson without a challenge: its items are already in the clear and
    // stay as parsed.
    if (sealed.count == 0) return true;
    if (sealed.count > 1) {
        refuse_sealed(parsed, "desafio= aparece mais de uma vez");
        return false;
    }
    // The student's copy carries these three inside the seal, so one of them next to desafio= was
    // added afterwards.
    if (parsed.challenge[item_hidden].count + parsed.challenge[item_question].count +
            parsed.challenge[item_tolerance].count >
        0) {
        refuse_sealed(parsed, "o desafio foi alterado (oculto=, pergunta= e tolerancia= vêm só dentro de desafio=)");
        return false;
    }
    static char visible[lesson_name_count * (lesson_value_capacity + 16) + lesson_text_capacity + 16];
    // No value is masked out here: the hidden ones are not in the clear, so they have no count yet
    // and are skipped for that. If one was typed in, it changes the text.
    const size_t visible_length = visible_text(parsed, 0, visible, sizeof visible);
    char payload[lesson_text_capacity + 1];
    size_t length = 0;
    // The length is tested first because view_of would cut a longer text down to its kept part.
    if (sealed.length > lesson_text_capacity ||
        !open_challenge({visible, visible_length}, view_of(sealed), payload, sizeof payload, length)) {
        refuse_sealed(parsed, "o desafio foi alterado ou está incompleto: peça ao professor o endereço ou o arquivo");
        return false;
    }
    // its items, one a line; a seal that opened holds only these
    std::string_view rest{payload, length};
    while (!rest.empty()) {
        const size_t newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, equals), value = line.substr(equals + 1);
        bool known = false;
        // Relies on item_hidden, item_question and item_tolerance coming before item_title in the
        // enum; the title and the seal itself are not taken from inside a seal.
        for (int c = 0; c < item_title; ++c) {
            if (!same_word(name, challenge_item_names[c])) continue;
            LessonText& t = parsed.challenge[c];
            t.count = 1;
            t.length = value.size() < lesson_text_capacity ? value.size() : lesson_text_capacity;
            std::memcpy(t.text, value.data(), t.length);
            known = true;
        }
        for (int s = 0; s < hideable_count && !known; ++s) {
            if (!same_word(name, lesson_names[s])) continue;
            LessonValue& v = parsed.values[s];
            // The slot has to be empty, otherwise the sealed value would overwrite one that came
            // from elsewhere. Earlier lines may already have been filled in by now, but the lesson
            // is refused whole, so `parsed` is not to be applied.
            if (v.count > 0) {
                refuse_sealed(parsed, "o desafio foi alterado (um valor oculto aparece também às claras)");
                return false;
            }
            v.count = 1;
            v.length = value.size() < lesson_value_capacity ? value.size() : lesson_value_capacity;
            std::memcpy(v.text, value.data(), v.length);
            known = true;
        }
    }
    // Neither 0 nor a real count, so settle_lesson_challenge can still tell this copy from the
    // teacher's after the items have been filled in.
    parsed.challenge[item_sealed].count = -1;  // opened: the student's copy
    return true;
}

// Checks in the order title, hidden names, question, tolerance, since each of the last two depends
// on what was accepted before it. `report` must already hold the refusals of the applied values,
// because a refused value cannot be hidden.
void settle_lesson_challenge(const ParsedLesson& parsed, const SimulationParameters& values, LessonReport& report) {
    // Cleared first, so that nothing of an earlier lesson's challenge remains when items are
    // missing or refused.
    clear_challenge();
    const LessonText& title = parsed.challenge[item_title];
    if (title.count > 1) {
        add_refusal(report, "titulo", view_of(title), "aparece mais de uma vez, nenhuma delas aplicada");
    } else if (title.count == 1) {
        const std::string_view t = trimmed_view(view_of(title));
        // The limit counts characters after trimming, so 60 accented letters pass although they
        // take 120 bytes.
        if (title.length > lesson_text_capacity || characters(t) > lesson_title_characters) {
            add_refusal(report, "titulo", t, "mais de 60 caracteres");
        } else {
            // The view has no NUL at its end, hence the explicit length.
            std::snprintf(challenge.title, sizeof challenge.title, "%.*s", static_cast<int>(t.size()), t.data());
        }
    }

    uint8_t mask = 0;
    const LessonText& hidden = parsed.challenge[item_hidden];
    const std::string_view hidden_text = view_of(hidden);
    if (hidden.count > 1) {
        add_refusal(report, "oculto", hidden_text, "aparece mais de uma vez, nenhuma delas aplicada");
    } else if (hidden.count == 1) {
        uint8_t named = 0;
        bool known = true;
        std::string_view rest = hidden_text;
        // For "k, massa" the words give bits 2 and 3, so `named` ends as 4 + 8 = 12. A name given
        // twice sets the same bit again. A comma at the very end is accepted, but an empty word
        // between two commas matches no name.
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            const std::string_view word = trimmed_view(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            int found = -1;
            for (int s = 0; s < hideable_count; ++s)
                if (same_word(word, lesson_names[s])) found = s;
            if (found < 0)
                known = false;
            else
                named |= static_cast<uint8_t>(1u << found);
        }
        // One unknown word refuses the whole list, so a misspelt name does not leave the challenge
        // hiding less than the teacher listed. An empty oculto= ends here too.
        if (!known || named == 0) {
            char why[refusal_why_capacity];
            std::snprintf(why, sizeof why, "só se ocultam %s, separados por vírgula", hideable_list);
            add_refusal(report, "oculto", hidden_text, why);
        } else {
            mask = named;
            for (int s = 0; s < hideable_count; ++s) {
                // Drops just the refused values from the mask; the other names stay hidden. Each
                // one dropped gets its own line.
                if (!(named >> s & 1u) || !(report.refused_names >> s & 1u)) continue;
                char why[refusal_why_capacity];
                std::snprintf(why, sizeof why, "o valor de %s foi recusado, e um valor recusado não se oculta",
                              lesson_names[s]);
                add_refusal(report, "oculto", lesson_names[s], why);
                mask = static_cast<uint8_t>(mask & ~(1u << s));
            }
        }
    }

    ChallengeQuestion question = ChallengeQuestion::None;
    const LessonText& asked = parsed.challenge[item_question];
    const std::string_view asked_text = trimmed_view(view_of(asked));
    if (asked.count > 1) {
        add_refusal(report, "pergunta", asked_text, "aparece mais de uma vez, nenhuma delas aplicada");
    } else if (asked.count == 1) {
        ChallengeQuestion q = ChallengeQuestion::None;
        char why[refusal_why_capacity];
        if (!question_of(asked_text, q)) {
            std::snprintf(why, sizeof why, "pergunta desconhecida (aceitas: %s)", question_list);
            add_refusal(report, "pergunta", asked_text, why);
        } else if (q == ChallengeQuestion::Period && !(mask & period_givers)) {
            add_refusal(report, "pergunta", asked_text,
                        "o período só fica oculto com k ou massa ocultos (oculto=k ou oculto=massa)");
        } else if (q != ChallengeQuestion::Period && !(mask >> (static_cast<int>(q) - 1) & 1u)) {
            std::snprintf(why, sizeof why, "%s não está oculto (acrescente-o a oculto=)", question_name(q));
            add_refusal(report, "pergunta", asked_text, why);
        } else {
            question = q;
        }
    }

    // A refused tolerance leaves this default in place, and the question still stands.
    long double tolerance = default_tolerance;
    const LessonText& tol = parsed.challenge[item_tolerance];
    const std::string_view tol_text = trimmed_view(view_of(tol));
    if (tol.count > 1) {
        add_refusal(report, "tolerancia", tol_text, "aparece mais de uma vez, nenhuma delas aplicada");
    } else if (tol.count == 1) {
        long double t = 0;
        if (question == ChallengeQuestion::None) {
            add_refusal(report, "tolerancia", tol_text, "sem uma pergunta aceita, não há resposta a tolerar");
        } else if (!tolerance_of(tol_text, t)) {
            add_refusal(report, "tolerancia", tol_text, "não é um número (valores aceitos: acima de 0 até 50 %)");
        } else if (!(t > 0) || t > tolerance_maximum) {
            add_refusal(report, "tolerancia", tol_text, "fora dos valores aceitos: acima de 0 até 50 %");
        } else {
            tolerance = t;
        }
    }

    // With nothing hidden there is no challenge, though an accepted title is kept. No question can
    // have been accepted either, since both kinds need a bit of the mask.
    if (mask == 0) return;
    challenge.present = true;
    // An opened seal has the count -1, so 0 means that the items came in the clear.
    challenge.teacher_copy = parsed.challenge[item_sealed].count == 0;
    challenge.hidden = mask;
    challenge.question = question;
    challenge.tolerance = question == ChallengeQuestion::None ? 0 : tolerance;
    // The key of the codes: every value as the lesson writes it, and the
    // challenge's items; the teacher's copy and the student's give the same.
    static char canonical[2048];
    // Holds all the values, hidden ones included, written from the parameters. Its form and order
    // must stay the same for both copies, or their codes would differ.
    Text t{canonical, sizeof canonical, 0, true};
    t.add("v=1\n");
    for (int s = 0; s < lesson_name_count; ++s) {
        add_value_item(t, s, values);
    }
    char payload[lesson_text_capacity];
    // payload_text reads `challenge`, so this has to come after the assignments above.
    t.add({payload, payload_text(values, payload, sizeof payload)});
    t.add("titulo=");
    t.add(challenge.title);
    t.add("\n");
    settle_challenge({canonical, t.length}, values);
}

// Writes from `lesson` and `challenge` as settled. Each visible item goes both to the output and
// to `as_read`, and the seal is then made over the latter. Returns 0 if a piece did not fit or the
// sealing gave nothing, and `out` may then hold part of a text.
size_t write_challenge_lesson(char* out, size_t capacity, char separator) {
    Text t{out, capacity, 0, true};
    // Must come before the NUL is written, which needs one byte.
    if (capacity == 0) return 0;
    out[0] = '\0';
    const SimulationParameters& values = lesson.values;
    const char sep[2] = {separator, '\0'};
    const bool address = separator != '\n';
    if (!address) t.add("# Aula do Quirto: um desafio do professor (os valores ocultos vão selados em desafio=)\n");
    t.add("v=1");
    // the lesson as the student's copy gives it, parsed, to seal against
    static ParsedLesson as_read;
    // Static, so it is emptied at each call; otherwise a value visible in the last challenge would
    // still count as given in this one.
    as_read = ParsedLesson{};
    for (int s = 0; s < lesson_name_count; ++s) {
        // Left out of both the text and `as_read`; its value travels inside the payload.
        if (s < hideable_count && (challenge.hidden >> s & 1u)) continue;
        LessonValue& v = as_read.values[s];
        v.count = 1;
        v.length = lesson_value_text(s, values, v.text, sizeof v.text);
        t.add(sep);
        t.add(lesson_names[s]);
        t.add("=");
        t.add({v.text, v.length});
    }
    if (challenge.title[0]) {
        LessonText& title = as_read.challenge[item_title];
        title.count = 1;
        title.length = std::strlen(challenge.title);
        // The seal takes the title's plain bytes, while an address carries them escaped.
        std::memcpy(title.text, challenge.title, title.length);
        t.add(sep);
        t.add("titulo=");
        for (size_t i = 0; i < title.length; ++i) {
            const unsigned char c = static_cast<unsigned char>(title.text[i]);
            const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                               c == '.' || c == '_' || c == '~';
            // In an address, everything but letters, digits and - . _ ~ is written as % and two
            // hex digits: a space becomes %20 and "é" becomes %C3%A9. A "&" or "=" in the title
            // would otherwise be read as the end of the item or of a name.
            if (!address || plain) {
                const char ch = static_cast<char>(c);
                t.add({&ch, 1});
            } else {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", c);
                t.add(escaped);
            }
        }
    }
    // the graphs' colours are the student's to change: outside the seal
    if (lesson.palette_given) {
        const std::string_view palette = palette_name(lesson.palette);
        t.add(sep);
        t.add("cores=");
        t.add(palette);
    }
    static char visible[lesson_name_count * (lesson_value_capacity + 16) + lesson_text_capacity + 16];
    const size_t visible_length = visible_text(as_read, 0, visible, sizeof visible);
    char payload[lesson_text_capacity];
    const size_t payload_length = payload_text(values, payload, sizeof payload);
    char sealed[lesson_text_capacity + 1];
    const size_t sealed_length =
        seal_challenge({visible, visible_length}, {payload, payload_length}, sealed, sizeof sealed);
    t.add(sep);
    t.add("desafio=");
    t.add({sealed, sealed_length});
    // A file's last line gets its newline; an address ends right after the sealed text.
    if (!address) t.add(sep);
    return t.fits && sealed_length > 0 ? t.length : 0;
}

void apply_challenge_hiding() {
    // Reset before the test, so a run without a challenge does not keep the hiding of the run
    // before.
    hidden_values = HiddenValues{};
    if (!lesson.present || !challenge.present) return;
    hidden_values.mask = challenge.hidden;
    // The period has no bit in the mask, as it is not a lesson value, so it is passed on
    // separately.
    hidden_values.period_asked = challenge.question == ChallengeQuestion::Period;
}
