// The whole program in a child process: its shots, tones, texts and end sent
// back over a pipe and read into a RunResult.
#include "harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>

#include "child.h"
#include "script.h"
#include "shell/shell.h"

std::string ScreenShot::text(int col, int row, int len) const { return cells_text(cells, col, row, len); }

// An unknown name throws, so a mistyped name in a test cannot pass as a blank screen. The
// reference points into this RunResult and must not outlive it.
const ScreenShot& RunResult::shot(const std::string& name) const {
    auto it = shots.find(name);
    if (it == shots.end()) throw std::runtime_error("no shot named " + name);
    return it->second;
}

namespace {

// The child writes records to a pipe; the parent reads them back.
int out_fd = -1;

// If the pipe fails there is no way left to report, so the child stops at once. The parent then
// finds no 'E' record and calls the run crashed.
void put(const void* p, size_t n) {
    if (!write_all(out_fd, p, n)) _exit(99);
}
// Sends the raw bytes of the value in this process's own layout. Reader::val must ask for the same
// type at the same place, or everything after it is misread.
template <class T>
void put_val(const T& v) {
    put(&v, sizeof v);
}
// A 32-bit length followed by the bytes without a terminator, so text may contain zero bytes.
void put_str(const std::string& s) {
    put_val(static_cast<uint32_t>(s.size()));
    put(s.data(), s.size());
}

// Reader::screen reads these fields in the same order; change both together. The first byte tells
// it whether pixels follow.
void put_screen() {
    put_val(static_cast<uint8_t>(graphics.active));
    put(console.cells, sizeof console.cells);
    put_val(console.cursor_col);
    put_val(console.cursor_row);
    if (graphics.active) put(graphics.pixels, sizeof graphics.pixels);
}

// Each shot is sent when it is taken, so the shots before a crash still reach the parent.
void child_shot(const std::string& name) {
    put_val('S');
    put_str(name);
    put_screen();
}

// Writes the 'T' record with its three counted lists, then the 'E' record, which must come last
// because the parent stops reading there. The kind is 'X' for an exit, 'L' for the time limit and
// 'S' for the end of the script; inside 'E' that 'S' is not taken for a shot.
[[noreturn]] void child_finish(char kind, int status) {
    put_val('T');
    put_val(static_cast<uint32_t>(headless.tones.size()));
    for (const ToneRecord& t : headless.tones) put_val(t);
    put_val(static_cast<uint32_t>(headless.announcements.size()));
    for (const AnnouncementRecord& a : headless.announcements) {
        put_val(a.ms);
        put_val(a.assertive);
        put_str(a.text);
    }
    put_val(static_cast<uint32_t>(recorded_texts.size()));
    for (const TextCall& t : recorded_texts) {
        // Copies as raw bytes whatever is declared before text in TextCall. A member added after
        // text would not be sent.
        put(&t, offsetof(TextCall, text));
        put_str(t.text);
    }
    put_val('E');
    put_val(kind);
    put_val(status);
    put_val(headless.now_ms);
    put_val(console.unmapped_chars + graphics.unmapped_chars);
    put_val(graphics.clipped_pixels);
    put_screen();
    ::close(out_fd);
    // Leaves without running exit handlers or static destructors. The program's own status has
    // already gone out in the 'E' record.
    _exit(0);
}

[[noreturn]] void child_exit(int status) { child_finish('X', status); }
[[noreturn]] void child_script_end(bool time_limit) { child_finish(time_limit ? 'L' : 'S', 0); }

// Holds the buffer by reference, so the buffer must outlive it. Once ok is false it stays false,
// and callers may check it after a group of reads instead of after each one.
struct Reader {
    const std::string& buf;
    size_t pos = 0;
    bool ok = true;
    // A read past the end gives zeros and leaves pos where it was: with 2 bytes left, reading a
    // 4-byte value yields 0 and clears ok.
    void get(void* p, size_t n) {
        if (pos + n > buf.size()) {
            ok = false;
            std::memset(p, 0, n);
            return;
        }
        std::memcpy(p, buf.data() + pos, n);
        pos += n;
    }
    template <class T>
    T val() {
        T v{};
        get(&v, sizeof v);
        return v;
    }
    std::string str() {
        auto n = val<uint32_t>();
        // Checks the length against what is left before copying; a length of 10 with 4 bytes
        // remaining gives an empty string and clears ok.
        if (!ok || pos + n > buf.size()) {
            ok = false;
            return {};
        }
        std::string s = buf.substr(pos, n);
        pos += n;
        return s;
    }
    void screen(ScreenShot& s) {
        s.graphics = val<uint8_t>() != 0;
        get(s.cells, sizeof s.cells);
        s.cursor_col = val<int>();
        s.cursor_row = val<int>();
        if (s.graphics) {
            // The element count is used as the byte count in the read below, so a pixel must take
            // one byte.
            s.pixels.resize(static_cast<size_t>(graphics_width) * graphics_height);
            get(s.pixels.data(), s.pixels.size());
        }
    }
};

}  // namespace

RunResult run_program(const std::vector<std::string>& words, const RunOptions& options) {
    RunResult result;
    std::vector<ScriptWord> script;
    std::string bad;
    if (!parse_script(words, script, bad)) {
        result.crash = "bad script word: " + bad;
        return result;
    }
    // The lambda works on the child's copy of memory. Nothing it changes is seen by the parent;
    // results come back only through the pipe.
    const ChildEnd child = run_in_child(120, [&](int fd) {  // a hang in real time is a failure too
        // Comes first, since the hooks set below write to this descriptor.
        out_fd = fd;
        headless_reset(script);
        headless.graphics_fails = options.graphics_fails;
        // Zero means no limit was given and stands for 24 hours of headless time, 86,400,000 ms.
        headless.time_limit_ms = options.time_limit_ms ? options.time_limit_ms : 24ull * 3600 * 1000;
        headless.on_shot = child_shot;
        headless.on_exit = child_exit;
        headless.on_script_end = child_script_end;
        recorded_texts.clear();  // what this process recorded before is not the child's
        if (options.record_texts) text_observer = record_text;
        program_main();
    });
    const std::string& buf = child.output;

    Reader r{buf};
    bool ended = false;
    while (r.ok && r.pos < buf.size() && !ended) {
        char tag = r.val<char>();
        if (tag == 'S') {
            std::string name = r.str();
            // Shots are kept by name, so two shots with one name share a single entry.
            r.screen(result.shots[name]);
        } else if (tag == 'T') {
            auto n = r.val<uint32_t>();
            // Testing r.ok ends the loop at the first short read, however large a damaged count
            // may be.
            for (uint32_t i = 0; i < n && r.ok; ++i) result.tones.push_back(r.val<ToneRecord>());
            auto a = r.val<uint32_t>();
            for (uint32_t i = 0; i < a && r.ok; ++i) {
                AnnouncementRecord rec;
                rec.ms = r.val<uint64_t>();
                rec.assertive = r.val<bool>();
                rec.text = r.str();
                result.announcements.push_back(std::move(rec));
            }
            auto m = r.val<uint32_t>();
            for (uint32_t i = 0; i < m && r.ok; ++i) {
                TextCall t{};
                r.get(&t, offsetof(TextCall, text));
                t.text = r.str();
                result.texts.push_back(std::move(t));
            }
        } else if (tag == 'E') {
            char kind = r.val<char>();
            result.exit_status = r.val<int>();
            result.end_ms = r.val<uint64_t>();
            result.unmapped_chars = r.val<long>();
            result.clipped_pixels = r.val<long>();
            r.screen(result.final);
            // Only a complete 'E' record counts as an end; one cut off part way leaves ended false
            // and the run is reported as crashed.
            if (r.ok) {
                result.end = kind == 'X'   ? RunResult::Exited
                             : kind == 'L' ? RunResult::TimeLimit
                                           : RunResult::ScriptEnded;
                ended = true;
            }
        } else {
            // Records carry no overall length, so an unknown tag cannot be skipped and reading has
            // to stop.
            break;
        }
    }
    // Whatever was read before the failure stays in the result, so a test can still look at the
    // earlier shots.
    if (!ended) {
        result.end = RunResult::Crashed;
        result.crash = child.fault();
        if (result.crash.empty()) result.crash = "the child ended without a result";
    }
    return result;
}

// Runs each script in its own child and merges the recorded texts, keeping the first of equal ones
// in order of appearance.
std::vector<TextCall> graphics_texts_of_every_screen() {
    const std::string screens =
        " Space wait:3000 F3 wait:500 F3 F2 wait:500 F2 F1 Enter Esc Down Enter Esc Down Enter Esc Down Enter"
        " Esc Down Enter Esc Esc wait:300";
    const std::string scripts[] = {
        "Enter Right Enter" + screens,
        // friction 1 in the motion values
        "Space Enter Tab Tab Tab Tab" + deletes(14) + " '1' Enter Esc Right Enter" + screens,
    };
    RunOptions o;
    o.record_texts = true;
    std::vector<TextCall> all;
    std::set<std::string> seen;
    for (const std::string& script : scripts) {
        RunResult r = run_program(script, o);
        // A run that stopped early would give an incomplete list, so it is an error and not a
        // shorter result.
        if (r.end != RunResult::ScriptEnded) throw std::runtime_error("the screens' script did not end: " + r.crash);
        for (TextCall& t : r.texts) {
            // The key is the raw bytes before ink plus the text, so calls that differ only in ink
            // count as one. It is built before the text is moved away.
            std::string key(reinterpret_cast<const char*>(&t), offsetof(TextCall, ink));
            if (seen.insert(key + t.text).second) all.push_back(std::move(t));
        }
    }
    return all;
}
