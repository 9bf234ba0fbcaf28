/*
 * Turns replay input into ScriptWord entries in two stages. read_script_file loads a file and has
 * split_script_line append its words, quotes still on, to the caller's list; parse_script sorts
 * each word into key, quoted text, Lab, shot or wait, and stops at the first that fits none.
 * Nothing is kept between calls: the caller holds the list and the byte budget, which several
 * files can draw on in turn.
 */
#include "script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "machine/keys.h"
#include "machine/text.h"

namespace {

// A shot's name is one plain file name inside the output folder.
bool plain_file_name(const std::string& s) {
    if (s.empty() || s == "." || s == "..") return false;
    // The cast matters where char is signed: UTF-8 bytes above 0x7F would be negative, count as
    // below 32 and be refused.
    for (char c : s)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) return false;
    return true;
}

// The N of a repeated key word (Del*10): 1 to 999, in plain digits; 0 when
// it is not one.
long repeat_count(std::string_view digits) {
    // At most three digits and no leading zero keep n within 999: "10" goes 1, then 10, while
    // "010" and "" give 0.
    if (digits.empty() || digits.size() > 3 || digits[0] == '0') return 0;
    long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

bool parse_script(const std::vector<std::string>& words, std::vector<ScriptWord>& out, std::string& bad_word) {
    out.clear();
    for (const std::string& w : words) {
        if (!utf8_valid(w)) {
            bad_word = w;
            return false;
        }
        const size_t star = w.find('*');
        const std::string key = w.substr(0, star);
        // "Del*10" gives key Del and times 10; "Del" alone counts once, and "Del*" gives 0, which
        // matches no key. A quoted 'a*b' is cut here too, but its closing quote makes the count 0,
        // so it goes on to the text branch.
        const long times = star == std::string::npos ? 1 : repeat_count(std::string_view(w).substr(star + 1));
        bool ok = false;
        for (const KeyWord& k : key_words) {
            if (key == k.word && times > 0) {
                std::string codes;
                // An extended key is a NUL and then its code, both in one entry, so repeats never
                // split the pair.
                if (k.extended) codes += '\0';
                codes += static_cast<char>(k.code);
                for (long i = 0; i < times; ++i) out.push_back({ScriptWord::Key, codes, key, 0});
                ok = true;
                break;
            }
        }
        if (ok) continue;
        // A typed NUL would read as the start of an extended key.
        if (w.size() >= 3 && w.front() == '\'' && w.back() == '\'' && w.find('\0') == std::string::npos) {
            long unmapped = 0;
            const std::string bytes = utf8_to_cp860(std::string_view(w).substr(1, w.size() - 2), &unmapped);
            // One character that does not map spoils the whole text: nothing of it is pushed, and
            // the word ends up in bad_word.
            if (unmapped == 0) {
                // One word a character, each a key of its own; only the first
                // names the text, so that a long text costs its length once.
                out.reserve(out.size() + bytes.size());
                for (size_t i = 0; i < bytes.size(); ++i)
                    out.push_back({ScriptWord::Key, std::string(1, bytes[i]), i == 0 ? w : std::string(), 0});
                continue;
            }
        } else if (w == "Lab") {
            out.push_back({ScriptWord::Overlay, "", w, 0});
            continue;
        } else if (w.rfind("shot:", 0) == 0 && plain_file_name(w.substr(5))) {
            out.push_back({ScriptWord::Shot, "", w.substr(5), 0});
            continue;
        } else if (w.rfind("wait:", 0) == 0 && w.size() > 5 && w.size() <= 14) {
            // The length test leaves one to nine characters after the colon, so the largest value,
            // 999999999, fits a 32-bit long.
            bool digits = true;
            for (size_t i = 5; i < w.size(); ++i) digits = digits && w[i] >= '0' && w[i] <= '9';
            if (digits) {
                out.push_back({ScriptWord::Wait, "", "", std::atol(w.c_str() + 5)});
                continue;
            }
        }
        bad_word = w;
        return false;
    }
    return true;
}

bool split_script_line(const std::string& line, std::vector<std::string>& words) {
    size_t i = 0;
    const size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < n) {
        if (blank(line[i])) {
            ++i;
            continue;
        }
        // Tested only where a word starts, so the # in a#b stays part of the word.
        if (line[i] == '#') break;
        size_t j = i;
        if (line[i] == '\'') {
            j = line.find('\'', i + 1);
            if (j == std::string::npos) return false;
            // The word ends with its closing quote even if no blank follows: 'a b'c gives 'a b'
            // and then c.
            ++j;
        } else {
            while (j < n && !blank(line[j])) ++j;
        }
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    return true;
}

std::string shown_bytes(std::string_view s) {
    std::string out;
    char hex[5];
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        char32_t code;
        // utf8_next moves i on while at keeps the start, so the bytes between them are copied or
        // escaped together: U+0085 comes out as \xc2\x85.
        const bool well_formed = utf8_next(s, i, code);
        const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
        const bool invisible = code == 0xFEFF;  // a byte-order mark
        if (well_formed && !control && !invisible) {
            out.append(s.substr(at, i - at));
            continue;
        }
        for (size_t k = at; k < i; ++k) {
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(s[k]));
            out += hex;
        }
    }
    return out;
}

bool read_script_file(const std::string& path, std::vector<std::string>& words, size_t& budget, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // Read whole, and never more than the budget (a file may be endless).
    std::string text;
    char chunk[65536];
    size_t got;
    while (text.size() <= budget && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
    const bool failed = std::ferror(f) != 0;
    // Saved before fclose, which may change errno.
    const int read_errno = errno;
    std::fclose(f);
    if (failed) {
        error = "cannot read " + path + ": " + std::strerror(read_errno);
        return false;
    }
    // Reading stops at the first chunk that passes the budget, so a larger text is refused here
    // and the subtraction below cannot wrap.
    if (text.size() > budget) {
        error = path + ": the script files together may hold " + std::to_string(script_files_limit >> 20) +
                " MiB (they are held in memory whole, to be checked before anything is written)";
        return false;
    }
    budget -= text.size();
    const std::string_view bom = "\xEF\xBB\xBF";
    size_t start = std::string_view(text).substr(0, 3) == bom ? bom.size() : 0;
    for (long number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (!split_script_line(text.substr(start, end - start), words)) {
            error = path + ":" + std::to_string(number) + ": unclosed quote";
            return false;
        }
        start = end + 1;
    }
    return true;
}
