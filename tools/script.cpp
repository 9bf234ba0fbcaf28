#include "script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/cp860.h"
#include "platform/keys.h"

namespace {

// A shot's name is one plain file name inside the output folder.
bool plain_file_name(const std::string& s) {
    if (s.empty() || s == "." || s == "..") return false;
    for (char c : s)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) return false;
    return true;
}

// The N of a repeated key word (Del*10): 1 to 999, in plain digits; 0 when
// it is not one.
long repeat_count(std::string_view digits) {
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
        const size_t star = w.find('*');
        const std::string key = w.substr(0, star);
        const long times = star == std::string::npos ? 1 : repeat_count(std::string_view(w).substr(star + 1));
        bool ok = false;
        for (const KeyWord& k : key_words) {
            if (key == k.word && times > 0) {
                std::string codes;
                if (k.extended) codes += '\0';
                codes += static_cast<char>(k.code);
                for (long i = 0; i < times; ++i) out.push_back({ScriptWord::Key, codes, key, 0});
                ok = true;
                break;
            }
        }
        if (ok) continue;
        if (w.size() >= 3 && w.front() == '\'' && w.back() == '\'') {
            long unmapped = 0;
            const std::string bytes = utf8_to_cp860(std::string_view(w).substr(1, w.size() - 2), &unmapped);
            if (unmapped == 0) {
                // One word a character, each a key of its own; only the first
                // names the text, so that a long text costs its length once.
                out.reserve(out.size() + bytes.size());
                for (size_t i = 0; i < bytes.size(); ++i)
                    out.push_back({ScriptWord::Key, std::string(1, bytes[i]), i == 0 ? w : std::string(), 0});
                continue;
            }
        } else if (w.rfind("shot:", 0) == 0 && plain_file_name(w.substr(5))) {
            out.push_back({ScriptWord::Shot, "", w.substr(5), 0});
            continue;
        } else if (w.rfind("wait:", 0) == 0 && w.size() > 5 && w.size() <= 14) {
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
        if (line[i] == '#') break;
        size_t j = i;
        if (line[i] == '\'') {
            j = line.find('\'', i + 1);
            if (j == std::string::npos) return false;
            ++j;
        } else {
            while (j < n && !blank(line[j])) ++j;
        }
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    return true;
}

bool read_script_file(const std::string& path, std::vector<std::string>& words, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    long number = 0;
    bool ok = true;
    for (int c;;) {
        c = std::fgetc(f);
        if (c != EOF && c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (c == EOF && line.empty()) break;
        ++number;
        if (!split_script_line(line, words)) {
            error = path + ":" + std::to_string(number) + ": unclosed quote";
            ok = false;
            break;
        }
        line.clear();
        if (c == EOF) break;
    }
    if (ok && std::ferror(f)) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        ok = false;
    }
    std::fclose(f);
    return ok;
}
