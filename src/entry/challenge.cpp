/*
 * Runs the question a lesson asks: it checks answers, counts attempts, gives a code for a right
 * answer and verifies lists of such codes. settle_challenge must run first, since answers, kept
 * progress and codes depend on the key and answer it puts in the shared challenge. A code is not
 * decoded to be verified: completion_code computes it again from key, name and attempts. Apart
 * from that, seal_challenge and open_challenge turn a payload into letters and back under a seed
 * hashed from the visible text, so both need the same visible text.
 */
#include "entry/challenge.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "machine/preferences.h"
#include "model/model.h"
#include "params/hidden.h"

Challenge challenge;

namespace {

// The explicit lengths count the closing NUL, which a string_view made from the literal alone
// would leave out. Each prefix keeps its use of the hash apart from the others; changing one
// changes all keys, codes or seals made with it.
constexpr std::string_view key_domain{"quirto-chave\0", 13};
constexpr std::string_view code_domain{"quirto-codigo\0", 14};
constexpr std::string_view cipher_domain{"quirto-cifra\0", 13};
constexpr std::string_view seal_domain{"quirto-selo\0", 12};
constexpr uint8_t seal_format = 1;
constexpr size_t seal_tag = 8;
// Sizes the fixed buffers of tag_of, seal_challenge and open_challenge, so a longer payload must
// be refused before it reaches them.
constexpr size_t payload_maximum = 512;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Small letters count as capitals. strchr also finds the closing NUL of the alphabet, so '\0' is
// ruled out by hand; anything outside gives -1.
int alphabet_index(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const char* p = std::strchr(code_alphabet, c);
    return c != '\0' && p ? static_cast<int>(p - code_alphabet) : -1;
}

// Bytes as letters of code_alphabet, five bits each, the first bits first.
size_t to_letters(const uint8_t* data, size_t n, char* out, size_t capacity) {
    // Rounds up to whole letters: 5 bytes are 40 bits and give 8 letters, 1 byte gives 2. When
    // they and the NUL do not fit, the result is 0 and out is left alone.
    const size_t letters = (n * 8 + 4) / 5;
    if (letters + 1 > capacity) return 0;
    uint32_t buffer = 0;
    int bits = 0;
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        // Bits already written are not cleared; they move up and the mask of 31 hides them. At
        // most 4 waiting bits meet 8 new ones.
        buffer = (buffer << 8) | data[i];
        bits += 8;
        while (bits >= 5) {
            out[k++] = code_alphabet[(buffer >> (bits - 5)) & 31u];
            bits -= 5;
        }
    }
    // The last bits are filled up with zeros on the right. The byte 0xFF gives index 31, then its
    // three remaining bits give 28.
    if (bits > 0) out[k++] = code_alphabet[(buffer << (5 - bits)) & 31u];
    out[k] = '\0';
    return k;
}

// The bytes back; false for a letter outside the alphabet, or spare bits
// that are not 0 (each text has one reading).
bool from_letters(std::string_view text, uint8_t* out, size_t capacity, size_t& n) {
    uint32_t buffer = 0;
    int bits = 0;
    n = 0;
    for (char c : text) {
        const int v = alphabet_index(c);
        if (v < 0) return false;
        buffer = (buffer << 5) | static_cast<uint32_t>(v);
        bits += 5;
        if (bits >= 8) {
            if (n == capacity) return false;
            out[n++] = static_cast<uint8_t>(buffer >> (bits - 8));
            bits -= 8;
        }
        // Drops the bits already given out, so that at the end buffer holds the spare ones alone.
        buffer &= (1u << bits) - 1;
    }
    // Five or more spare bits mean a letter too many: three letters make 15 bits, one byte and 7
    // left over, and are refused.
    return bits < 5 && buffer == 0;
}

// Both the key stream and the tag start from this seed, so a change in the visible text makes
// open_challenge refuse the seal.
void seed_of(std::string_view visible, uint8_t (&seed)[sha256_size]) {
    Sha256 h;
    sha256_begin(h);
    sha256_add(h, cipher_domain.data(), cipher_domain.size());
    sha256_add(h, visible.data(), visible.size());
    sha256_end(h, seed);
}

// XORs data with the key stream of the seed: SHA-256 of the seed and a
// block count.
void stream(const uint8_t (&seed)[sha256_size], uint8_t* data, size_t n) {
    // Each block covers one hash's length: 40 bytes take 32 from block 0 and 8 from block 1. Since
    // it is an XOR, a second run with the same seed gives the data back.
    for (size_t block = 0; block * sha256_size < n; ++block) {
        uint8_t input[sha256_size + 4];
        std::memcpy(input, seed, sha256_size);
        for (int i = 0; i < 4; ++i) input[sha256_size + i] = static_cast<uint8_t>(block >> (24 - 8 * i));
        uint8_t pad[sha256_size];
        sha256(input, sizeof input, pad);
        for (size_t i = 0; i < sha256_size && block * sha256_size + i < n; ++i) data[block * sha256_size + i] ^= pad[i];
    }
}

// The tag is taken over the plain payload, so sealing calls this before stream and opening calls
// it after. n must not pass payload_maximum, or message overflows.
void tag_of(const uint8_t (&seed)[sha256_size], const uint8_t* payload, size_t n, uint8_t (&tag)[sha256_size]) {
    uint8_t message[payload_maximum + 16];
    std::memcpy(message, seal_domain.data(), seal_domain.size());
    std::memcpy(message + seal_domain.size(), payload, n);
    hmac_sha256(seed, sizeof seed, message, seal_domain.size() + n, tag);
}

// This table and the next are indexed by the question's integer value, so a new question needs its
// entry at the same position in both.
const char* const question_names[] = {"", "amplitude", "fase", "k", "massa", "atrito", "periodo"};
const char* const question_labels[] = {"",
                                       "Amplitude do Movimento (m)",
                                       "Constante de Fase (°)",
                                       "Constante Elástica da Mola (N/m)",
                                       "Massa do Corpo (Kg)",
                                       "Coeficiente de Atrito (Kg/s)",
                                       "Período (s)"};

long double answer_of(ChallengeQuestion q, const SimulationParameters& v) {
    switch (q) {
    case ChallengeQuestion::None: return 0;
    case ChallengeQuestion::Amplitude: return v.amplitude;
    case ChallengeQuestion::Phase: return v.phase_degrees;
    case ChallengeQuestion::SpringConstant: return v.spring_constant;
    case ChallengeQuestion::Mass: return v.mass;
    case ChallengeQuestion::Friction: return v.friction;
    case ChallengeQuestion::Period: break;
    }
    // The period is not among the values read directly above, so it is computed from them.
    OscillatorConstants c;
    compute_constants(v, c);
    return c.period;
}

// Within the tolerance of the value; a value that five decimals show as 0
// takes an answer within their last one.
bool close_enough(long double answer, long double value, long double tolerance) {
    // A share of a value near 0 would leave almost no room, so a fixed margin is used there
    // instead.
    if (std::fabs(value) < smallest_shown_value / 2) return std::fabs(answer) <= smallest_shown_value;
    // The tolerance is a percentage: with a value of 2.5 and a tolerance of 2, answers from 2.45
    // to 2.55 pass. The tiny extra factor keeps rounding from refusing an answer right on the
    // edge.
    return std::fabs(answer - value) <= std::fabs(value) * tolerance / 100 * (1 + 1e-12L);
}

}  // namespace

// The hidden values go together with the challenge, so none remain from the lesson before.
void clear_challenge() {
    challenge = Challenge{};
    hidden_values = HiddenValues{};
}

// The question must already be set, because the answer is worked out from it here. Attempts, name
// and code start afresh, so kept progress can be restored only after this call; the remaining
// fields, tolerance among them, are left as they were.
void settle_challenge(std::string_view canonical, const SimulationParameters& values) {
    Sha256 h;
    sha256_begin(h);
    sha256_add(h, key_domain.data(), key_domain.size());
    sha256_add(h, canonical.data(), canonical.size());
    sha256_end(h, challenge.key);
    challenge.answer = answer_of(challenge.question, values);
    challenge.attempts = 0;
    challenge.solved = false;
    challenge.name[0] = '\0';
    challenge.code[0] = '\0';
}

// Takes an optional sign, digits and one comma or point; value is written only on success. "2,5"
// gives whole 2 and fraction 0.5, and ",5" and "5," pass too, but "1.000,5" is refused at its
// second separator.
bool parse_answer(std::string_view text, long double& value) {
    text = trim(text);
    if (text.size() > 40) return false;
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    long double whole = 0, fraction = 0, scale = 1;
    int digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            if (separator) {
                scale /= 10;
                fraction += (c - '0') * scale;
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else if ((c == ',' || c == '.') && !separator) {
            separator = true;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    value = negative ? -(whole + fraction) : whole + fraction;
    return true;
}

// Makes names comparable: "  Maria   SOUZA " becomes "maria souza", 11 bytes. Only A to Z are
// folded, so accented letters in UTF-8 keep their case and "É" differs from "é". What does not fit
// in capacity, NUL included, is cut.
size_t normalized_name(std::string_view name, char* out, size_t capacity) {
    name = trim(name);
    size_t n = 0;
    bool gap = false;
    for (char c : name) {
        if (blank(c)) {
            gap = true;
            continue;
        }
        // The space waits for the next visible character, so a run of blanks gives a single one.
        if (gap && n + 1 < capacity) out[n++] = ' ';
        gap = false;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (n + 1 < capacity) out[n++] = c;
    }
    if (capacity > 0) out[n] = '\0';
    return n;
}

// The code is the first 5 bytes of an HMAC over the prefix, the normalized name, the attempts and
// a fixed word. Spacing and ASCII case in the name therefore do not alter it.
void completion_code(const uint8_t (&key)[sha256_size], std::string_view name, int attempts,
                     char (&out)[completion_code_length + 1]) {
    char message[student_name_capacity + 40];
    std::memcpy(message, code_domain.data(), code_domain.size());
    size_t n = code_domain.size();
    n += normalized_name(name, message + n, student_name_capacity);
    // Counts above the maximum share one code, which is what lets check_code_line try a limited
    // number of them.
    const int told = attempts < attempts_told_maximum ? attempts : attempts_told_maximum;
    // The NULs part the fields. snprintf counts them in its result, so n is the true length, where
    // strlen would stop at the first.
    n += static_cast<size_t>(std::snprintf(message + n, sizeof message - n, "%c%d%ccorreto", '\0', told, '\0'));
    uint8_t mac[sha256_size];
    hmac_sha256(key, sizeof key, message, n, mac);
    to_letters(mac, 5, out, sizeof out);  // 40 bits, eight letters
}

// The order of the checks decides what costs an attempt: a missing or changed name and a text that
// is no number return before the count goes up.
AnswerOutcome answer_challenge(std::string_view name, std::string_view text) {
    if (!challenge.present || challenge.question == ChallengeQuestion::None) return AnswerOutcome::NoQuestion;
    char given[student_name_capacity];
    if (normalized_name(name, given, sizeof given) == 0) return AnswerOutcome::NoName;
    // Once an attempt is counted the name is fixed, because the code will be made from it; another
    // spacing or ASCII case still passes.
    if (challenge.attempts > 0) {
        char first[student_name_capacity];
        normalized_name(challenge.name, first, sizeof first);
        if (std::strcmp(first, given) != 0) return AnswerOutcome::NameChanged;
    }
    long double value = 0;
    if (!parse_answer(text, value)) return AnswerOutcome::NotANumber;
    // After a right answer, any further number returns Right without being compared or counted, so
    // the code stays as it was given.
    if (challenge.solved) return AnswerOutcome::Right;
    if (challenge.attempts == 0) {
        const std::string_view kept = trim(name).substr(0, sizeof challenge.name - 1);
        std::memcpy(challenge.name, kept.data(), kept.size());
        challenge.name[kept.size()] = '\0';
    }
    // Counted before the comparison, so an answer right at the first try gets a code made with 1
    // attempt.
    ++challenge.attempts;
    if (!close_enough(value, challenge.answer, challenge.tolerance)) return AnswerOutcome::Wrong;
    challenge.solved = true;
    completion_code(challenge.key, challenge.name, challenge.attempts, challenge.code);
    return AnswerOutcome::Right;
}

// The first 16 bytes of the key become 32 hex digits after the prefix. The name thus follows the
// lesson's key and holds only characters fit for a file name.
void challenge_progress_id(char (&out)[challenge_progress_id_size]) {
    static constexpr char hex[] = "0123456789abcdef";
    std::memcpy(out, "desafio-", 8);
    for (size_t i = 0; i < 16; ++i) {
        out[8 + 2 * i] = hex[challenge.key[i] >> 4];
        out[9 + 2 * i] = hex[challenge.key[i] & 15];
    }
    out[challenge_progress_id_size - 1] = '\0';
}

size_t write_challenge_progress(char (&out)[challenge_progress_capacity]) {
    out[0] = '\0';
    if (!challenge.present || challenge.attempts == 0) return 0;
    // An unsolved challenge writes an empty "codigo", which restore_challenge_progress reads as
    // attempts without a right answer.
    const int n = std::snprintf(out, sizeof out, "tentativas=%d\nnome=%s\ncodigo=%s\n", challenge.attempts,
                                challenge.name, challenge.solved ? challenge.code : "");
    return n > 0 && static_cast<size_t>(n) < sizeof out ? static_cast<size_t>(n) : 0;
}

// Everything is gathered in locals and checked first, so a refused text leaves the challenge as it
// was.
void restore_challenge_progress(std::string_view text) {
    if (!challenge.present || challenge.question == ChallengeQuestion::None || challenge.solved) return;
    long double attempts = 0;
    std::string_view name, code;
    bool counted = false;
    std::string_view item, value;
    while (next_setting(text, item, value)) {
        if (item == "tentativas")
            counted = value.find_first_not_of("0123456789") == std::string_view::npos && parse_answer(value, attempts);
        else if (item == "nome")
            name = trim(value);
        else if (item == "codigo")
            code = value;
    }
    // The range is checked while the count is still a long double, so the cast to int below cannot
    // overflow.
    if (!counted || attempts < 1 || attempts > 1e6L || name.empty() || name.size() >= sizeof challenge.name) return;
    const int kept = static_cast<int>(attempts);
    if (challenge.attempts > 0) {
        // the same student's count, which a restart must not lower
        char first[student_name_capacity], other[student_name_capacity];
        normalized_name(challenge.name, first, sizeof first);
        normalized_name(name, other, sizeof other);
        if (std::strcmp(first, other) != 0 || kept <= challenge.attempts) return;
    }
    char expected[completion_code_length + 1];
    completion_code(challenge.key, name, kept, expected);
    // Three outcomes follow: a matching code restores a solved challenge, an empty one restores
    // only the name and attempts, and any other code discards the whole text.
    const bool right = code == expected;
    if (!right && !code.empty()) return;
    std::memcpy(challenge.name, name.data(), name.size());
    challenge.name[name.size()] = '\0';
    challenge.attempts = kept;
    challenge.solved = right;
    std::memcpy(challenge.code, right ? expected : "", right ? sizeof expected : 1);
}

const char* answer_message(AnswerOutcome outcome) {
    switch (outcome) {
    case AnswerOutcome::NoQuestion: return "Esta aula não faz pergunta.";
    case AnswerOutcome::NoName: return "Escreva o seu nome antes de responder.";
    case AnswerOutcome::NameChanged: return "O nome não pode mudar depois da primeira tentativa.";
    case AnswerOutcome::NotANumber:
        return "Isso não é um número: escreva só o valor, com vírgula decimal (por exemplo 2,5). Não foi contado como "
               "tentativa.";
    case AnswerOutcome::Wrong: return "Ainda não: tente de novo";
    case AnswerOutcome::Right: return "Correto";
    }
    return "";
}

const char* question_label() { return question_labels[static_cast<int>(challenge.question)]; }
const char* question_name(ChallengeQuestion q) { return question_names[static_cast<int>(q)]; }

// Leaves the verdict Blank for an empty line, Junk when no name and code can be told apart, and
// Invalid when the code fits none of the attempt counts tried.
CodeLine check_code_line(const uint8_t (&key)[sha256_size], std::string_view line) {
    CodeLine r{};
    line = trim(line);
    if (line.empty()) return r;  // Blank
    r.verdict = CodeVerdict::Junk;
    // the code is the last word; the name all before it, less the marks
    // that part them ("Maria Souza: K7PQX9ZM", "Maria Souza;K7PQX9ZM")
    size_t end = line.size();
    size_t start = end;
    while (start > 0 && !blank(line[start - 1]) && line[start - 1] != ';' && line[start - 1] != ',' &&
           line[start - 1] != ':' && line[start - 1] != '=')
        --start;
    const std::string_view code = line.substr(start, end - start);
    std::string_view name = line.substr(0, start);
    // A dash is stripped here but does not part words above: "Maria - K7PQX9ZM" gives the name
    // "Maria", while "Maria-K7PQX9ZM" is a single word, leaves no name and is Junk.
    while (!name.empty() && (blank(name.back()) || name.back() == ';' || name.back() == ',' || name.back() == ':' ||
                             name.back() == '=' || name.back() == '-'))
        name.remove_suffix(1);
    name = trim(name);
    if (name.empty() || code.size() != static_cast<size_t>(completion_code_length)) return r;
    for (char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return r;
    // Only the copy to be shown is cut to fit; completion_code below gets the name as it stands in
    // the line.
    const size_t kept = name.size() < sizeof r.name - 1 ? name.size() : sizeof r.name - 1;
    std::memcpy(r.name, name.data(), kept);
    r.name[kept] = '\0';
    r.verdict = CodeVerdict::Invalid;
    char upper[completion_code_length + 1];
    for (int i = 0; i < completion_code_length; ++i) {
        char c = code[static_cast<size_t>(i)];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        upper[i] = c;
    }
    upper[completion_code_length] = '\0';
    // The count cannot be read out of the code, so each possible one is tried, and the one that
    // matches tells the attempts.
    for (int attempts = 1; attempts <= attempts_told_maximum; ++attempts) {
        char expected[completion_code_length + 1];
        completion_code(key, name, attempts, expected);
        if (std::memcmp(expected, upper, completion_code_length) == 0) {
            r.verdict = CodeVerdict::Valid;
            r.attempts = attempts;
            return r;
        }
    }
    return r;
}

// Writes one line of verdict for each line that is not blank, and returns the length without the
// NUL. It uses the current challenge's key, so the lesson the codes came from must be the one
// settled.
size_t check_code_list(std::string_view list, char* out, size_t capacity) {
    size_t n = 0;
    if (capacity == 0) return 0;
    out[0] = '\0';
    int number = 0;
    while (!list.empty()) {
        const size_t newline = list.find('\n');
        const std::string_view line = list.substr(0, newline);
        list = newline == std::string_view::npos ? std::string_view{} : list.substr(newline + 1);
        // Blank lines are counted too, so the number told for a junk line is its place in the
        // pasted list.
        ++number;
        const CodeLine r = check_code_line(challenge.key, line);
        char text[student_name_capacity + 96];
        switch (r.verdict) {
        case CodeVerdict::Blank: continue;
        case CodeVerdict::Junk:
            std::snprintf(text, sizeof text, "linha %d: não traz um nome e um código de %d caracteres\n", number,
                          completion_code_length);
            break;
        case CodeVerdict::Valid:
            std::snprintf(text, sizeof text, "%s: válido, %d tentativa%s%s\n", r.name, r.attempts,
                          r.attempts == 1 ? "" : "s", r.attempts == attempts_told_maximum ? " ou mais" : "");
            break;
        case CodeVerdict::Invalid: std::snprintf(text, sizeof text, "%s: inválido\n", r.name); break;
        }
        const size_t k = std::strlen(text);
        // A verdict that does not fit with its NUL ends the list, so out holds only whole lines.
        if (n + k + 1 > capacity) break;
        std::memcpy(out + n, text, k + 1);
        n += k;
    }
    return n;
}

// Lays out a format byte, the payload under the key stream and the first 8 bytes of the tag, then
// writes it all as letters. A payload of 20 bytes makes 29 bytes and 47 letters. The result is 0
// when the payload is too long or out too small.
size_t seal_challenge(std::string_view visible, std::string_view payload, char* out, size_t capacity) {
    if (payload.size() > payload_maximum) return 0;
    uint8_t sealed[1 + payload_maximum + seal_tag];
    uint8_t seed[sha256_size];
    seed_of(visible, seed);
    sealed[0] = seal_format;
    std::memcpy(sealed + 1, payload.data(), payload.size());
    uint8_t tag[sha256_size];
    tag_of(seed, sealed + 1, payload.size(), tag);
    stream(seed, sealed + 1, payload.size());
    std::memcpy(sealed + 1 + payload.size(), tag, seal_tag);
    return to_letters(sealed, 1 + payload.size() + seal_tag, out, capacity);
}

bool open_challenge(std::string_view visible, std::string_view sealed, char* payload, size_t capacity, size_t& length) {
    uint8_t bytes[1 + payload_maximum + seal_tag];
    size_t n = 0;
    length = 0;
    // The length must cover at least the format byte and the tag, or the subtraction for body
    // would wrap around.
    if (!from_letters(sealed, bytes, sizeof bytes, n) || n < 1 + seal_tag || bytes[0] != seal_format) return false;
    const size_t body = n - 1 - seal_tag;
    if (body + 1 > capacity) return false;
    uint8_t seed[sha256_size];
    seed_of(visible, seed);
    stream(seed, bytes + 1, body);
    uint8_t tag[sha256_size];
    tag_of(seed, bytes + 1, body, tag);
    // Differences are gathered over the whole tag with no early exit, so the time taken does not
    // tell which byte differed.
    uint8_t differ = 0;
    for (size_t i = 0; i < seal_tag; ++i) differ |= static_cast<uint8_t>(tag[i] ^ bytes[1 + body + i]);
    if (differ != 0) return false;
    // The payload is handed over only after the tag has matched; on failure the caller's buffer is
    // untouched and length is 0.
    std::memcpy(payload, bytes + 1, body);
    payload[body] = '\0';
    length = body;
    return true;
}
