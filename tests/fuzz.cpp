// quirto_fuzz: random keys through the whole program on the headless host,
// chosen as the program asks for them from what the screen shows (menus,
// dialogs and their fields, notices, the exit question, both run modes and
// the help window), with value texts from the tiny to the malformed.
//
// Each session is a fresh program in a child process; workers run sessions
// side by side. A session reports:
//   hang      virtual time passes with no key asked for
//   stuck     real time passes with no end (a loop that needs no clock)
//   trap      a dialog that no way out leaves (Esc, Enter, Tab, Shift-Tab,
//             F1, with 0 or 1 typed in the field)
//   offscreen a line, bar, dot, spring or body pixel off the screen
//   cut       a text cut at the screen's edge (a label that loses its sign
//             or leading digits)
//   stray     a plotted point outside its graph's sweep, from the value
//             axis to the right end of the time axis
//   offbox    a number (graph label, result value) whose ink leaves the
//             graph box or value box it belongs in other than on the left,
//             where a wide one reaches out (and is taken back when it
//             changes)
//   nan       "NaN" or "Inf" on either screen
//   badrun    a run started with values that fail the pre-run checks, or
//             with a sweep of no time step
//   unmapped  a character without a code page 860 code
//   crash     the child died (a signal, a sanitizer report)
//
// Usage: quirto_fuzz [--keys N] [--workers N] [--seed S] [--session-keys N]
// Exit status 0 when nothing was found, 1 otherwise, 2 on bad arguments.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "child.h"
#include "hosts/headless/headless.h"
#include "machine/console.h"
#include "machine/fonts.h"
#include "machine/graphics.h"
#include "machine/key_queue.h"
#include "params/params.h"
#include "shell/shell.h"
#include "viz/viz_internal.h"

namespace {

enum Finding { Hang, Stuck, Trap, Offscreen, Cut, Stray, OffBox, NotANumber, BadRun, Unmapped, Crash, finding_count };
const char* const finding_names[finding_count] = {"hang",   "stuck", "trap",   "offscreen", "cut",  "stray",
                                                  "offbox", "nan",   "badrun", "unmapped",  "crash"};

// What one session sends back to its worker.
struct SessionReport {
    uint64_t keys;
    uint64_t virtual_ms;
    uint32_t runs;  // visualizations started
    uint8_t found[finding_count];
    char detail[finding_count][600];  // the first finding of each kind, in words
    char last_keys[1200];             // the last keys, as replay words
};

// ---------------------------------------------------------------------------
// The session (child process)

std::mt19937_64 rng;
uint64_t keys_given = 0, key_budget = 0;
SessionReport report;
int report_fd = -1;
std::deque<std::string> recent;  // the last keys, as replay words
std::deque<std::string> plan;    // keys decided ahead (a value being typed)
uint64_t keys_since_menu = 0;    // in text dialogs without reaching a menu
uint64_t escape_keys = 0;        // keys spent trying to leave a dialog
uint64_t escape_attempts = 0;
bool trace = std::getenv("QUIRTO_FUZZ_TRACE") != nullptr;  // every key on stderr, with the screen it went to
constexpr uint64_t trap_after = 600, escape_tries = 400;
constexpr uint64_t hang_ms = 120'000;  // two minutes of virtual time with no key asked for

unsigned pick(unsigned n) { return static_cast<unsigned>(rng() % n); }
template <size_t N>
const char* pick_of(const char* const (&a)[N]) {
    return a[pick(N)];
}

void note(Finding f, const std::string& what) {
    if (!report.found[f]) std::snprintf(report.detail[f], sizeof report.detail[f], "%s", what.c_str());
    report.found[f] = 1;
}

std::string values_now() {
    char values[240];
    std::snprintf(values, sizeof values, " (A %Lg, phase %Lg, k %Lg, m %Lg, b %Lg, dt %Lg, t0 %Lg, ts %Lg)",
                  params.amplitude, params.phase_degrees, params.spring_constant, params.mass, params.friction,
                  params.time_step, params.start_time, params.time_scale);
    return values;
}

void check_run_drawing();

[[noreturn]] void finish() {
    report.keys = keys_given;
    report.virtual_ms = headless.now_ms;
    if (console.unmapped_chars + graphics.unmapped_chars) note(Unmapped, "unmapped characters");
    if (graphics.active) check_run_drawing();
    if (graphics.clipped_pixels != graphics.clipped_text_pixels)
        note(Offscreen, std::to_string(graphics.clipped_pixels - graphics.clipped_text_pixels) +
                            " pixels of shapes off the screen");
    if (graphics.clipped_text_pixels > 0)
        note(Cut, std::to_string(graphics.clipped_text_pixels) + " pixels of texts cut at the screen's edge");
    std::string keys;
    for (const std::string& w : recent) keys += w + " ";
    std::snprintf(report.last_keys, sizeof report.last_keys, "%s", keys.c_str());
    if (!write_all(report_fd, &report, sizeof report)) _exit(98);
    _exit(0);
}

[[noreturn]] void session_exit(int) { finish(); }
[[noreturn]] void session_end(bool time_limit) {
    if (time_limit) note(Hang, "no key asked for in " + std::to_string(hang_ms / 1000) + " s of virtual time");
    finish();
}

// "NaN", "-Inf" or "Inf" not followed by a lower-case letter ("Informe").
bool shows_not_a_number(std::string_view s) {
    if (s.find("NaN") != std::string_view::npos) return true;
    for (size_t i = s.find("Inf"); i != std::string_view::npos; i = s.find("Inf", i + 1))
        if (i + 3 >= s.size() || s[i + 3] < 'a' || s[i + 3] > 'z') return true;
    return false;
}

// ---- Where the run's numbers and points may go (screen pixels, inclusive)

struct Area {
    int x1, y1, x2, y2;
    bool holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    // but for its left end
    bool holds(const TextExtent& e) const { return holds(e.x2, e.y1) && holds(e.x2, e.y2); }
};

// The graph boxes, frames included (the wipe at a sweep's end clears them):
// gx, gy, width, height.
constexpr int graph_boxes[4][4] = {
    {18, 217, 294, 118}, {18, 347, 294, 123}, {327, 217, 294, 118}, {327, 347, 294, 123}};

Area graph_box(int g) {
    const int* b = graph_boxes[g];
    return {b[0], b[1], b[0] + b[2], b[1] + b[3]};
}

// The result value boxes of both views, edges included (a value's box is
// cleared before it is written).
Area value_box(int dx1, int dy1, int dx2, int dy2) { return {321 + dx1, 2 + dy1, 321 + dx2, 2 + dy2}; }
const Area value_boxes[] = {
    value_box(110, 27, 210, 47),   value_box(20, 67, 120, 87),    value_box(20, 107, 120, 127),
    value_box(20, 147, 120, 167),  value_box(160, 67, 273, 87),   value_box(160, 107, 273, 127),
    value_box(160, 147, 273, 167), value_box(20, 77, 120, 97),    value_box(20, 127, 120, 147),
    value_box(150, 77, 250, 97),   value_box(150, 127, 250, 147),
};

// A number as the run writes one: blanks, a sign, digits, a comma and
// digits, and perhaps a power of ten ("-3,16E8").
bool is_number_text(std::string_view s) {
    size_t i = s.find_first_not_of(' ');
    if (i == std::string_view::npos) return false;
    auto digits = [&] {
        const size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > from;
    };
    if (s[i] == '-') ++i;
    if (!digits() || i >= s.size() || s[i] != ',') return false;
    ++i;
    if (!digits()) return false;
    if (i < s.size() && s[i] == 'E') {
        ++i;
        if (i < s.size() && s[i] == '-') ++i;
        if (!digits()) return false;
    }
    return i == s.size();
}

std::string run_values;  // of the run on the screen
// A run asks for its first key at its start prompt, before it has plotted
// any point.
bool before_first_step = false;

void watch_number(int x, int y, std::string_view utf8) {
    TextExtent e = graphics_text_extent(x - graphics.vp_x1, y - graphics.vp_y1, utf8);  // ASCII: its own cp860
    if (e.empty) return;
    e.x1 += graphics.vp_x1, e.x2 += graphics.vp_x1, e.y1 += graphics.vp_y1, e.y2 += graphics.vp_y1;
    for (int g = 0; g < 4; ++g)
        if (graph_box(g).holds(e)) return;
    for (const Area& a : value_boxes)
        if (a.holds(e)) return;
    char where[160];
    std::snprintf(where, sizeof where, "\"%.*s\" at %d,%d covers (%d,%d)-(%d,%d), outside its box",
                  static_cast<int>(utf8.size()), utf8.data(), x, y, e.x1, e.y1, e.x2, e.y2);
    note(OffBox, where + run_values);
}

// The points plotted last, each inside its graph's sweep: from the value
// axis to the right end of the time axis, and inside the box.
void watch_points() {
    static constexpr int curve_box[curve_count] = {0, 1, 2, 3, 3, 3};
    for (int c = 0; c < curve_count; ++c) {
        const int* b = graph_boxes[curve_box[c]];
        const GraphPoint p = run.graph_current[c];
        const Area sweep{b[0] + 50, b[1] + 2, b[0] + 250, b[1] + b[3] - 2};
        if (!sweep.holds(p.x, p.y))
            note(Stray, "curve " + std::to_string(c) + " plotted at " + std::to_string(p.x) + "," +
                            std::to_string(p.y) + ", outside its sweep" + run_values);
    }
}

void watch_text(int x, int y, std::string_view utf8) {
    if (shows_not_a_number(utf8)) note(NotANumber, "graphics text \"" + std::string(utf8) + "\"");
    if (graphics.active && is_number_text(utf8)) watch_number(x, y, utf8);
}

std::string row_text(int row) {
    std::string s;
    for (int c = 0; c < console_cols; ++c) s += static_cast<char>(console.cells[row - 1][c].ch);
    return s;
}

void watch_text_screen() {
    for (int r = 1; r <= console_rows; ++r) {
        const std::string s = row_text(r);
        if (shows_not_a_number(s)) note(NotANumber, "text row " + std::to_string(r) + ": " + s);
    }
}

long shapes_before = 0, cut_before = 0;

long shapes_off_screen() { return graphics.clipped_pixels - graphics.clipped_text_pixels; }

void check_run_drawing() {
    const long shapes = shapes_off_screen() - shapes_before;
    if (shapes > 0) note(Offscreen, std::to_string(shapes) + " pixels of shapes off the screen in a run" + run_values);
    shapes_before = shapes_off_screen();
    const long cut = graphics.clipped_text_pixels - cut_before;
    if (cut > 0) note(Cut, std::to_string(cut) + " pixels of texts cut at the screen's edge in a run" + run_values);
    cut_before = graphics.clipped_text_pixels;
}

void watch_mode() {
    if (!graphics.active) {
        check_run_drawing();
        return;
    }
    ++report.runs;
    before_first_step = true;
    const std::string values = values_now();
    run_values = values;
    shapes_before = shapes_off_screen();
    cut_before = graphics.clipped_text_pixels;
    if (!check_parameters(params))
        note(BadRun, "a run started with values that fail the checks" + values);
    else if (!(std::nearbyint(200 * params.time_scale / params.time_step) >= 1))
        note(BadRun, "a run started with a sweep of no time step" + values);
}

enum class Screen { Graphics, Menu, Field, Selector, AnyKey, ExitQuestion, Other };

Screen screen_now() {
    if (graphics.active) return Screen::Graphics;
    const std::string legend = row_text(25);
    if (row_text(13).find("ENCERRAR ?") != std::string::npos) return Screen::ExitQuestion;
    if (legend.find("Pressione") != std::string::npos) return Screen::AnyKey;
    if (legend.find("Encerra") != std::string::npos) return Screen::Menu;
    if (legend.find("Seleciona") != std::string::npos) return Screen::Selector;
    if (legend.find("Cancela") != std::string::npos) return Screen::Field;
    return Screen::Other;
}

void give(const std::string& word) {
    const KeyWord* named = nullptr;
    for (const KeyWord& k : key_words)
        if (word == k.word) named = &k;
    if (!named)
        key_queue_push(static_cast<uint8_t>(word[1]));  // a quoted character
    else if (named->extended)
        key_queue_push_extended(static_cast<uint8_t>(named->code));
    else
        key_queue_push(static_cast<uint8_t>(named->code));
    recent.push_back(word);
    if (recent.size() > 60) recent.pop_front();
    ++keys_given;
}

// Texts typed into fields: ordinary, at the limits, tiny, huge, negative
// and malformed.
const char* const values[] = {
    "0",
    "1",
    "5",
    "0,5",
    "-1",
    "100",
    "100,00001",
    "-100",
    "-100,00001",
    "360",
    "-360,5",
    "1000",
    "1000,00001",
    "0,00001",
    "0,000001",
    "0,00000001",
    "0,000000001",
    "0,000000025",
    "99999,99999",
    "100000",
    "123456",
    "1,2,3",
    "5-",
    "+",
    "-",
    ",",
    ",5",
    "-,5",
    "--1",
    "9999",
    "0001",
    "10000",
    "-0",
    "0,0000000000001",
    "999999999999",
    "89,4427",
    "89,44271",
    "0,02",
    "0,03",
    "0,001",
    "2,5",
    "-99999,9",
    "0,00000002",
    // time scales below the help's minimum, where five decimals of a sweep
    // hide most of the scale
    "0,000000075",
    "0,0000000251",
    "0,00000263",
    "0,0000013",
    "0,0000001",
    // a mass that makes the largest velocities and accelerations
    "0,0000000001",
    "00000000000000000001",
    "200",
    "10",
    "0,09999",
    "+5",
    "1e5",
    "3.5",
    "",
};

void plan_value() {
    if (pick(3)) plan.push_back("Home");
    const unsigned dels = pick(4) ? 14 : pick(6);
    for (unsigned i = 0; i < dels; ++i) plan.push_back("Del");
    for (const char* c = pick_of(values); *c; ++c) plan.push_back(std::string("'") + *c + "'");
    static const char* const endings[] = {"Enter", "Enter", "Tab", "Tab", "S-Tab", "Esc", "F1"};
    plan.push_back(pick_of(endings));
}

std::string field_key() {
    static const char* const k[] = {"Enter", "Tab", "S-Tab", "Esc",  "F1",    "Home", "End", "Left", "Right",
                                    "Bksp",  "Del", "Up",    "Down", "F2",    "'0'",  "'1'", "'9'",  "','",
                                    "'-'",   "'+'", "'.'",   "'a'",  "Space", "PgUp", "Ins"};
    return pick_of(k);
}

std::string menu_key() {
    static const char* const k[] = {"Enter", "Enter", "Enter", "Enter", "Left", "Right", "Right", "Up",
                                    "Down",  "Down",  "F1",    "Home",  "End",  "'x'",   "Tab",   "F10"};
    if (pick(60) == 0) return "Esc";
    return pick_of(k);
}

std::string any_key() {
    static const char* const k[] = {"Space", "Enter", "Esc", "Right", "Left", "F1", "'5'", "','", "Del", "'a'"};
    return pick_of(k);
}

std::string run_key() {
    static const char* const k[] = {"Space", "Enter", "Enter", "Enter", "'+'",  "'+'",  "'-'", "'-'",
                                    "F1",    "F2",    "F2",    "F3",    "Up",   "Down", "Esc", "'a'",
                                    "Tab",   "Left",  "Right", "F4",    "Home", "PgDn", "'5'"};
    if (pick(30) == 0) return "Esc";
    return pick_of(k);
}

// The next keys while trying to leave a dialog: Esc, with an acceptable
// value stored first in a field.
void plan_escape(Screen s) {
    switch (s) {
    case Screen::Field:
        plan.push_back("Home");
        for (int i = 0; i < 16; ++i) plan.push_back("Del");
        // 1 fits every field but a friction over tiny k and m; 0 fits that
        plan.push_back(++escape_attempts % 2 ? "'0'" : "'1'");
        // Esc gives back the value the entry started with: store with
        // Enter, then leave from the next field
        plan.push_back("Enter");
        plan.push_back("Esc");
        break;
    case Screen::AnyKey: plan.push_back("Space"); break;
    default: plan.push_back("Esc"); break;
    }
}

bool key_wanted(bool block) {
    headless.time_limit_ms = headless.now_ms + hang_ms;
    if (keys_given >= key_budget) finish();  // also from an Auto run's poll
    const Screen s = screen_now();
    if (s == Screen::Graphics) {
        // every step ends with a key asked for or polled, after its points
        if (!before_first_step) watch_points();
        before_first_step = false;
        keys_since_menu = escape_keys = 0;
        // an Auto run polls once a step: hand a key over now and then
        if (!block && pick(24)) return false;
    } else if (!block && pick(3)) {
        return false;  // the about box polls between its frames
    }
    if (s != Screen::Graphics) watch_text_screen();
    if (s == Screen::Menu)
        keys_since_menu = escape_keys = 0;
    else if (s != Screen::Graphics)
        ++keys_since_menu;

    if (keys_since_menu > trap_after) {
        if (++escape_keys > escape_tries) {
            std::string where;
            for (int r = 6; r <= 21; ++r) {
                std::string t = row_text(r);
                while (!t.empty() && (t.back() == ' ' || static_cast<uint8_t>(t.back()) == 0xB0)) t.pop_back();
                size_t b = t.find_first_not_of(" \xB0");
                if (b != std::string::npos) where += t.substr(b) + " | ";
            }
            note(Trap, "no way out of: " + where);
            finish();
        }
        if (plan.empty()) plan_escape(s);
    }
    if (plan.empty()) {
        switch (s) {
        case Screen::Field:
            if (pick(3) == 0)
                plan_value();
            else
                plan.push_back(field_key());
            break;
        case Screen::Selector: {
            static const char* const k[] = {"Space", "Space", "Tab", "S-Tab", "F1", "Esc", "Enter", "Up", "'a'"};
            plan.push_back(pick_of(k));
            break;
        }
        case Screen::Menu: plan.push_back(menu_key()); break;
        case Screen::ExitQuestion: {
            static const char* const k[] = {"Esc", "Esc", "Esc", "Left", "Right", "Enter", "'x'"};
            plan.push_back(pick_of(k));
            break;
        }
        case Screen::Graphics: plan.push_back(run_key()); break;
        default: plan.push_back(any_key()); break;
        }
    }
    if (trace) std::fprintf(stderr, "%d %s\n", static_cast<int>(s), plan.front().c_str());
    give(plan.front());
    plan.pop_front();
    return true;
}

[[noreturn]] void run_session(uint64_t seed, uint64_t budget, int fd) {
    rng.seed(seed);
    key_budget = budget;
    report_fd = fd;
    headless_reset({});
    headless.on_exit = session_exit;
    headless.on_script_end = session_end;
    headless.on_key_wanted = key_wanted;
    headless.on_mode_changed = watch_mode;
    headless.time_limit_ms = hang_ms;
    text_observer = watch_text;
    program_main();
    finish();
}

// ---------------------------------------------------------------------------
// Workers and the campaign

struct Totals {
    uint64_t keys = 0, virtual_ms = 0, sessions = 0, runs = 0;
    uint64_t found[finding_count] = {};
};

// One session in a child process, with a real-time bound.
SessionReport one_session(uint64_t seed, uint64_t budget, unsigned stuck_seconds) {
    SessionReport r{};
    const ChildEnd child = run_in_child(stuck_seconds, [&](int fd) { run_session(seed, budget, fd); });
    if (child.output.size() == sizeof r) {
        std::memcpy(&r, child.output.data(), sizeof r);
    } else {
        r = SessionReport{};
        if (child.killed_by(SIGALRM)) {
            r.found[Stuck] = 1;
            std::snprintf(r.detail[Stuck], sizeof r.detail[Stuck], "no end after %u s of real time", stuck_seconds);
        } else {
            r.found[Crash] = 1;
            std::snprintf(r.detail[Crash], sizeof r.detail[Crash], "%s", child.fault().c_str());
        }
    }
    return r;
}

struct WorkerLine {
    uint64_t seed;
    SessionReport report;
};

// Runs sessions seed, seed + stride, ... until its share of keys is spent;
// sends every session's report to the campaign.
[[noreturn]] void worker(uint64_t first_seed, uint64_t stride, uint64_t keys, uint64_t session_keys,
                         unsigned stuck_seconds, int fd) {
    uint64_t spent = 0;
    for (uint64_t seed = first_seed; spent < keys; seed += stride) {
        const uint64_t budget = std::min(session_keys, keys - spent);
        WorkerLine line{seed, one_session(seed, budget, stuck_seconds)};
        // a session that ends early (exit confirmed) still counts its keys
        spent += std::max<uint64_t>(line.report.keys, 1);
        write_all(fd, &line, sizeof line);
    }
    _exit(0);
}

uint64_t number_arg(const char* s, bool& ok) {
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s, &end, 10);
    ok = ok && end && *end == '\0' && *s != '\0' && *s != '-';
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t keys = 100'000, seed = 1, session_keys = 4000;
    long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    uint64_t workers = cpus > 0 ? static_cast<uint64_t>(cpus) : 1;
    unsigned stuck_seconds = 120;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 < argc && a == "--keys")
            keys = number_arg(argv[++i], ok);
        else if (i + 1 < argc && a == "--workers")
            workers = number_arg(argv[++i], ok);
        else if (i + 1 < argc && a == "--seed")
            seed = number_arg(argv[++i], ok);
        else if (i + 1 < argc && a == "--session-keys")
            session_keys = number_arg(argv[++i], ok);
        else if (i + 1 < argc && a == "--stuck-seconds")
            stuck_seconds = static_cast<unsigned>(number_arg(argv[++i], ok));
        else
            ok = false;
    }
    if (!ok || keys == 0 || workers == 0 || session_keys == 0 || stuck_seconds == 0) {
        std::fprintf(stderr,
                     "usage: quirto_fuzz [--keys N] [--workers N] [--seed S] [--session-keys N] [--stuck-seconds S]\n");
        return 2;
    }
    workers = std::min<uint64_t>(workers, std::max<uint64_t>(keys / session_keys, 1));

    const auto start = std::chrono::steady_clock::now();
    int fds[2];
    if (::pipe(fds) != 0) return 2;
    std::vector<pid_t> pids;
    for (uint64_t w = 0; w < workers; ++w) {
        const uint64_t share = keys / workers + (w < keys % workers ? 1 : 0);
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            worker(seed + w, workers, share, session_keys, stuck_seconds, fds[1]);
        }
        pids.push_back(pid);
    }
    ::close(fds[1]);

    Totals t;
    uint64_t shown[finding_count] = {};  // examples printed of each kind
    for (WorkerLine line; read_all(fds[0], &line, sizeof line);) {
        const SessionReport& r = line.report;
        ++t.sessions;
        t.keys += r.keys;
        t.virtual_ms += r.virtual_ms;
        t.runs += r.runs;
        for (int f = 0; f < finding_count; ++f) {
            t.found[f] += r.found[f];
            if (r.found[f] && shown[f] < 3) {
                ++shown[f];
                std::printf("%s, seed %llu: %s\n  last keys: %s\n", finding_names[f],
                            static_cast<unsigned long long>(line.seed), r.detail[f], r.last_keys);
            }
        }
    }
    ::close(fds[0]);
    for (pid_t p : pids) ::waitpid(p, nullptr, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    uint64_t findings = 0;
    for (uint64_t f : t.found) findings += f;
    std::printf("keys %llu in %llu sessions on %llu workers, %.1f s: %.0f keys/s; %.1f h of virtual time, %llu runs\n",
                static_cast<unsigned long long>(t.keys), static_cast<unsigned long long>(t.sessions),
                static_cast<unsigned long long>(workers), seconds, static_cast<double>(t.keys) / seconds,
                static_cast<double>(t.virtual_ms) / 3.6e6, static_cast<unsigned long long>(t.runs));
    std::printf("findings %llu:", static_cast<unsigned long long>(findings));
    for (int f = 0; f < finding_count; ++f)
        std::printf(" %s %llu", finding_names[f], static_cast<unsigned long long>(t.found[f]));
    std::printf("\n");
    return findings ? 1 : 0;
}
