// quirto-replay: runs the whole program on the headless host with a key
// script, writing screenshots and a tone log.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/lesson_file.h"
#include "entry/challenge.h"
#include "entry/lesson.h"
#include "hosts/headless/headless.h"
#include "machine/graphics.h"
#include "machine/preferences.h"
#include "machine/text.h"
#include "measure/measure.h"
#include "replay_usage.h"
#include "screenshot.h"
#include "script.h"
#include "shell/shell.h"
#include "viz/viz.h"

namespace {

// Seconds, used when --time-limit is not given; main turns the limit into milliseconds, so this
// one becomes 3600000.
constexpr unsigned long default_time_limit_s = 3600;

// the other statuses are the headless host's (headless.h)
constexpr int bad_input = 2;

// Descriptor of the --out folder, -1 until main opens it. check_outputs and on_shot both work
// through it, so it must be open before either runs.
int out_fd = -1;
std::string out_dir = ".";
// These are globals because the observers and exit handlers take no context argument. A FILE*
// stays null when its option was not given, and that is how the code below tells which logs were
// asked for.
std::string tones_path, texts_path, csv_path, announcements_path;
FILE* tones_file = nullptr;
FILE* announcements_file = nullptr;
FILE* texts_file = nullptr;
FILE* csv_file = nullptr;
// Set once a run's data has gone out; it decides whether a separator is due before the next.
bool csv_written = false;

// The option named a, if quirto-replay has it: the ones of
// tools/replay_options.txt, which its --help and manual page describe.
const ReplayOption* find_option(const std::string& a) {
    // The name must match exactly, so "--tones=x" is not found and main refuses it as an unknown
    // option.
    for (const ReplayOption& o : replay_options)
        if (a == o.name) return &o;
    return nullptr;
}

// Messages are one line whatever the names in them hold.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "quirto-replay: %s\n", shown_bytes(what).c_str());
    std::exit(bad_input);
}

[[noreturn]] void usage_error(const std::string& what) {
    std::fprintf(stderr, "quirto-replay: %s (see quirto-replay --help)\n", shown_bytes(what).c_str());
    std::exit(bad_input);
}

// Read it before any other call that may change errno; open_outputs keeps a copy before its
// clean-up for this reason.
std::string reason() { return std::strerror(errno); }

// A failed screenshot ends the run with bad_input.
void on_shot(const std::string& name) {
    std::string error;
    if (!write_screenshot(out_fd, name, error)) fail(error + " (in " + out_dir + ")");
}

// One line per graphics text: where, in which style and colour, and what.
void on_text(int x, int y, std::string_view utf8) {
    // The position comes from the call, but the style and colour come from the global graphics
    // state, so this must run while that state is still the one the text is drawn with.
    std::fprintf(texts_file, "%d %d %d %d %d %d %d %d \"", x, y, graphics.font, graphics.direction, graphics.size,
                 graphics.h_justify, graphics.v_justify, graphics.color);
    for (char c : utf8) {
        // A quote or backslash gets a backslash before it, so the closing quote can be told from
        // one inside the text: a"b is written as "a\"b".
        if (c == '"' || c == '\\') std::fputc('\\', texts_file);
        std::fputc(c, texts_file);
    }
    std::fputs("\"\n", texts_file);
}

// Closes a written file; a failed write or flush (a full disk) is an error.
void close_output(FILE*& f, const std::string& path) {
    // A null file is an option that was not given. The error flag has to be read before fclose,
    // which ends the stream. errno is cleared so that an old value is not reported; when a write
    // failed earlier but the close succeeds, it stays 0 and the message falls back to EIO.
    if (!f) return;
    const bool failed = std::ferror(f) != 0;
    errno = 0;
    const bool closed = std::fclose(f) == 0;
    f = nullptr;
    if (failed || !closed) fail("cannot write " + path + ": " + std::strerror(errno ? errno : EIO));
}

// The void pointer is the csv_file that write_last_run hands over. A short write returns false and
// also leaves the stream's error flag set, which close_output later turns into a failure.
bool write_csv_piece(const char* data, size_t length, void* file) {
    return std::fwrite(data, 1, length, static_cast<FILE*>(file)) == length;
}

// Every visualization's data in turn, a blank line between two.
void write_last_run() {
    // finish_files may call this without --csv, hence the null check. The first run is written
    // with no separator and with true as the second argument; each later one follows an empty line
    // and gets false.
    if (!csv_file) return;
    if (csv_written) std::fputs("\r\n", csv_file);
    write_run_csv(last_run, !csv_written, write_csv_piece, csv_file);
    csv_written = true;
}

void finish_files() {
    // Runs that ended were already written through run_end_observer. One still going when the
    // program stops has not been, so it is added here, before the file is closed. Testing running
    // keeps a finished run from being written twice.
    if (last_run.running) write_last_run();
    close_output(csv_file, csv_path);
    if (tones_file) {
        // Tones and announcements are gathered in headless during the run and written only now,
        // unlike the texts, which on_text writes as they are drawn. A tone line is start,
        // frequency and duration: "1500 440 200" starts at 1500 ms and lasts 200 ms.
        for (const ToneRecord& t : headless.tones)
            std::fprintf(tones_file, "%llu %d %llu\n", static_cast<unsigned long long>(t.start_ms), t.hz,
                         static_cast<unsigned long long>(t.duration_ms));
    }
    close_output(tones_file, tones_path);
    if (announcements_file) {
        // The fields are separated by tabs: time in ms, politeness, text.
        for (const AnnouncementRecord& a : headless.announcements)
            std::fprintf(announcements_file, "%llu\t%s\t%s\n", static_cast<unsigned long long>(a.ms),
                         a.assertive ? "assertive" : "polite", a.text.c_str());
    }
    close_output(announcements_file, announcements_path);
    close_output(texts_file, texts_path);
}

// The closing line on stdout, which must reach it too.
void flush_stdout() {
    // As in close_output, errno is cleared first, and EIO stands in when only the stream's earlier
    // error flag tells of the failure.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        fail(std::string("cannot write to the standard output: ") + std::strerror(errno ? errno : EIO));
}

// The host's closing line and status, after the files are complete.
[[noreturn]] void replay_exit(int status) {
    // If a log cannot be completed, finish_files exits with bad_input and the closing line is not
    // printed. If the flush fails, bad_input likewise replaces the host's code.
    finish_files();
    const int code = headless_report_exit(status);
    flush_stdout();
    std::exit(code);
}

[[noreturn]] void replay_script_end(bool time_limit) {
    finish_files();
    const int code = headless_report_script_end(time_limit);
    flush_stdout();
    std::exit(code);
}

// Which file a name stands for: the file itself where it exists, else its
// path made absolute and normal, so that two names of one file compare
// equal before either is written.
struct FileId {
    // Selects which fields count: dev, ino and device when true, path alone when false.
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    bool device = false;  // a character device (/dev/null, a terminal): a stream, shared freely
    std::string path;
};

std::string normal_path(const std::string& path) {
    std::string abs = path;
    // A relative name is put after the current folder, or after "." if that cannot be read. Either
    // way abs now holds a slash, which the rfind below relies on.
    if (abs.empty() || abs[0] != '/') {
        char cwd[PATH_MAX];
        abs = std::string(::getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + path;
    }
    const size_t slash = abs.rfind('/');
    std::string dir = abs.substr(0, slash + 1), base = abs.substr(slash + 1);
    // Only the folder is resolved, since the last part need not exist. realpath allocates its
    // result, which is freed here. The root already ends in a slash, so none is added after it.
    if (char* real = ::realpath(dir.c_str(), nullptr)) {
        dir = real;
        std::free(real);
        return dir + (dir == "/" ? "" : "/") + base;
    }
    // A folder that does not exist: the names alone, "." and ".." resolved.
    std::vector<std::string> parts;
    // Walks the parts between slashes, dropping empty ones and "." and letting ".." remove the
    // part before it. With no folder /tmp/x, "/tmp/x/../a.txt" gives tmp, x, then tmp again, then
    // a.txt: "/tmp/a.txt". A ".." at the root is ignored.
    for (size_t i = 0; i < abs.size();) {
        size_t j = abs.find('/', i);
        if (j == std::string::npos) j = abs.size();
        const std::string part = abs.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out;
}

// For a caller that already has the stat result, such as check_outputs, which must not follow
// links.
FileId file_id(const struct stat& st) {
    FileId id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.device = S_ISCHR(st.st_mode);
    return id;
}

FileId file_id(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link and its target get the same identity. When stat fails
    // for whatever reason, the path is compared instead.
    if (::stat(path.c_str(), &st) == 0) return file_id(st);
    FileId id;
    id.path = normal_path(path);
    return id;
}

bool same_file(const FileId& a, const FileId& b) {
    // An existing file and a missing one cannot be the same. Devices are left out of the match, so
    // --tones and --texts may both name /dev/null.
    if (a.exists != b.exists) return false;
    if (a.exists) return a.dev == b.dev && a.ino == b.ino && !a.device;
    return a.path == b.path;
}

// A file read: a script or the lesson.
struct Input {
    // The option as typed, for the messages of check_outputs.
    const char* option;
    std::string path;
    FileId id;
};

// A file written, named on the command line, opened once every check passed.
struct Output {
    const char* option;
    // Both pointers lead to the globals above, so that open_outputs can set the FILE* the
    // observers and finish_files use.
    std::string* path;
    FILE** file;
    FileId id;
};

// Opens every log without emptying it, then empties them all: a log that
// cannot be opened leaves the others as they were (and removes the ones it
// created).
void open_outputs(std::vector<Output>& outputs) {
    std::vector<int> fds;
    std::vector<std::string> created;
    for (Output& o : outputs) {
        // O_EXCL tells a file created here from one that was there before: only the created ones
        // go into the list to remove. EEXIST leads to a second open without O_TRUNC, so the old
        // contents survive if a later log cannot be opened.
        int fd = ::open(o.path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            created.push_back(*o.path);
        } else if (errno == EEXIST) {
            fd = ::open(o.path->c_str(), O_WRONLY | O_CLOEXEC);
        }
        if (fd < 0) {
            // Taken before the unlink calls, which could change errno.
            const std::string why = reason();
            for (const std::string& c : created) ::unlink(c.c_str());
            fail("cannot write " + *o.path + ": " + why);
        }
        fds.push_back(fd);
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        struct stat st;
        // Reached only when every log is open. Only regular files are emptied; a terminal or pipe
        // has nothing to truncate. fds[i] belongs to outputs[i], as the first loop pushed one
        // descriptor for each output in order.
        if (::fstat(fds[i], &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fds[i], 0) != 0)
            fail("cannot write " + *outputs[i].path + ": " + reason());
        *outputs[i].file = ::fdopen(fds[i], "w");
        if (!*outputs[i].file) fail("cannot write " + *outputs[i].path + ": " + reason());
    }
}

// Refuses, before anything is written, an output or a shot's file that is
// also a file read or another output, and a shot whose file cannot be made.
void check_outputs(const std::vector<Output>& outputs, const std::vector<Input>& inputs,
                   const std::vector<std::string>& shot_names) {
    for (size_t i = 0; i < outputs.size(); ++i) {
        // An empty name is refused here, before open_outputs could try it.
        if (outputs[i].path->empty()) usage_error(std::string(outputs[i].option) + " needs a file name");
        for (const Input& in : inputs)
            if (same_file(outputs[i].id, in.id))
                usage_error(std::string(outputs[i].option) + " " + *outputs[i].path + " is the " + in.option + " file");
        // Comparing only with earlier outputs takes each pair once and names the options in the
        // order main listed them.
        for (size_t j = 0; j < i; ++j)
            if (same_file(outputs[i].id, outputs[j].id))
                usage_error(std::string(outputs[j].option) + " and " + outputs[i].option + " name one file");
    }
    if (shot_names.empty()) return;
    // Not positive when the limit is unknown or there is none; the length check is then skipped.
    const long name_max = ::fpathconf(out_fd, _PC_NAME_MAX);
    char* real = ::realpath(out_dir.c_str(), nullptr);
    // Resolved the same way normal_path resolves a folder, so that the paths of files not yet made
    // can be compared as text.
    const std::string dir = real ? real : out_dir;
    std::free(real);
    for (const std::string& name : shot_names) {
        // A shot has three files, and each is checked. With a limit of 255 bytes, a name of 251
        // passes with ".png" (255) but is refused with ".attr" (256).
        for (const char* suffix : {".png", ".txt", ".attr"}) {
            const std::string file = name + suffix;
            if (name_max > 0 && file.size() > static_cast<size_t>(name_max))
                fail("shot:" + name + ": the name is too long for " + file + " (at most " + std::to_string(name_max) +
                     " bytes)");
            struct stat st;
            FileId id;
            if (::fstatat(out_fd, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                if (!S_ISREG(st.st_mode))
                    fail("cannot write " + file + " in " + out_dir + ": " +
                         (S_ISLNK(st.st_mode) ? "a symbolic link" : "not a plain file") + " is in its place");
                id = file_id(st);
            } else {
                // The same spelling as normal_path gives. With --out /tmp/o, the shot a and
                // --tones /tmp/o/a.txt, neither file existing, both paths are "/tmp/o/a.txt" and
                // the run is refused.
                id.path = dir + (dir == "/" ? "" : "/") + file;
            }
            for (const Input& in : inputs)
                if (same_file(id, in.id)) fail("shot:" + name + " would write over the " + in.option + " file " + file);
            for (const Output& o : outputs)
                if (same_file(id, o.id)) fail("shot:" + name + " would write over " + o.option + " " + *o.path);
        }
    }
}

bool whole_number(const std::string& s, unsigned long& value) {
    // Nine digits at most, so the largest value, 999999999, fits even a 32-bit unsigned long or
    // int. Signs, spaces and an empty string are refused, and value is then left unchanged.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    value = std::strtoul(s.c_str(), nullptr, 10);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Every argument and word is read and checked before any file is
    // opened for writing: a refused run leaves every file as it was.
    std::vector<std::string> words;
    std::vector<Input> inputs;
    // One budget for the whole command line: each --script passes this same variable.
    size_t script_budget = script_files_limit;
    std::string lesson_path, measurement_path;
    unsigned long series = 1;
    bool open_lab = false;
    bool graphics_fails = false;
    std::string student_name, codes_path;
    std::vector<std::string> answers;
    bool student_link = false;
    // Value-initialized, so a preference that no option sets keeps its default when the whole
    // struct is copied to preferences below.
    Preferences chosen{};
    unsigned long time_limit_s = default_time_limit_s;
    bool tones = false, texts = false, csv = false, announcements = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const ReplayOption* option = find_option(a);
        if (!option && a.rfind("--", 0) == 0) usage_error("unknown option " + a);
        // The branches below read argv[++i] without a check of their own. An option whose branch
        // does so must have takes_value set in the table.
        if (option && option->takes_value && i + 1 >= argc) usage_error(a + " needs a value");
        if (a == "--out") {
            out_dir = argv[++i];
            if (out_dir.empty()) usage_error("--out needs a folder");
        } else if (a == "--tones") {
            tones_path = argv[++i];
            tones = true;
        } else if (a == "--announcements") {
            announcements_path = argv[++i];
            announcements = true;
        } else if (a == "--texts") {
            texts_path = argv[++i];
            texts = true;
        } else if (a == "--script") {
            // The file's words go into the same vector as the words typed as arguments.
            const std::string path = argv[++i];
            std::string error;
            if (!read_script_file(path, words, script_budget, error)) fail(error);
            inputs.push_back({"--script", path, file_id(path)});
        } else if (a == "--lesson") {
            lesson_path = argv[++i];
            if (lesson_path.empty()) usage_error("--lesson needs a file");
        } else if (a == "--measurement") {
            measurement_path = argv[++i];
            if (measurement_path.empty()) usage_error("--measurement needs a file");
        } else if (a == "--series") {
            if (!whole_number(argv[++i], series) || series == 0) usage_error("--series needs a number from 1");
        } else if (a == "--lab") {
            open_lab = true;
        } else if (a == "--name") {
            student_name = argv[++i];
        } else if (a == "--answer") {
            answers.push_back(argv[++i]);
        } else if (a == "--codes") {
            codes_path = argv[++i];
            if (codes_path.empty()) usage_error("--codes needs a file");
        } else if (a == "--student-link") {
            student_link = true;
        } else if (a == "--csv") {
            csv_path = argv[++i];
            csv = true;
        } else if (a == "--time-limit") {
            if (!whole_number(argv[++i], time_limit_s)) usage_error("--time-limit needs whole seconds");
        } else if (a == "--cores") {
            if (!palette_of_name(argv[++i], &chosen.palette))
                usage_error("--cores needs padrao, vermelho-verde, azul-amarelo or contraste");
        } else if (a == "--leitura") {
            if (!reading_of_name(argv[++i], &chosen.reading)) usage_error("--leitura needs breve or completa");
        } else if (a == "--graphics-fails") {
            graphics_fails = true;
        } else if (a == "--help" || a == "-h") {
            // Answered as soon as it is reached, so a wrong option earlier on the line is reported
            // instead.
            std::fputs(replay_usage_text, stdout);
            return 0;
        } else if (a.rfind("--", 0) == 0) {
            // Catches a name that is in the option table but has no branch above.
            usage_error("unknown option " + a);
        } else {
            words.push_back(a);
        }
    }
    std::vector<ScriptWord> script;
    std::string bad;
    // Parsed only after the loop, when the words of the arguments and script files are all
    // together.
    if (!parse_script(words, script, bad)) fail("bad word: " + bad + (utf8_valid(bad) ? "" : " (not UTF-8)"));
    words.clear();
    words.shrink_to_fit();

    if (!lesson_path.empty()) {
        // A lesson refused as a whole goes on to the report below, which says why; errno explains
        // only the other failures.
        if (!read_lesson_file(lesson_path.c_str()) && !lesson.report.refused_whole)
            fail("cannot read " + lesson_path + ": " + reason());
        // One reported line is enough to end the run, so the program does not start with a lesson
        // taken in part.
        if (lesson.report.line_count > 0) {
            char line[lesson_listed_refusals * lesson_line_capacity];
            lesson_report_line(line, sizeof line);
            fail(lesson_path + ": " + line);
        }
        inputs.push_back({"--lesson", lesson_path, file_id(lesson_path)});
    }
    // Checked after the loop and the reading of the lesson, so --answer may come before --lesson
    // on the command line.
    if ((!answers.empty() || !codes_path.empty()) && !challenge.present)
        usage_error("--answer and --codes need a lesson with a challenge (oculto=)");
    // Prints the link and ends without opening a log or the output folder; --codes and --answer
    // given with it are not acted on.
    if (student_link) {
        char link[lesson_address_limit + 1];
        if (write_lesson(lesson.present ? lesson.values : default_parameters(), link, sizeof link, '&') == 0)
            fail("the lesson's link is longer than 2000 characters");
        std::printf("%s\n", link);
        return 0;
    }
    if (!codes_path.empty()) {
        if (!challenge.teacher_copy)
            usage_error("--codes needs the teacher's copy of the lesson (oculto= in the clear)");
        std::ifstream in(codes_path, std::ios::binary);
        std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) fail("cannot read " + codes_path);
        if (!in.is_open()) fail("cannot read " + codes_path + ": " + reason());
        // Sized from the list, with 4096 bytes to spare: a list of 1000 bytes gets 6096. The
        // returned length then cuts the string to what was written.
        std::string verdicts(list.size() * 2 + 4096, '\0');
        verdicts.resize(check_code_list(list, verdicts.data(), verdicts.size()));
        std::fputs(verdicts.c_str(), stdout);
        return 0;
    }
    // Answers are given in command-line order, and the count printed is the one after that answer.
    for (const std::string& answer : answers) {
        const AnswerOutcome outcome = answer_challenge(student_name, answer);
        std::printf("resposta \"%s\": %s (tentativas: %d)", shown_bytes(answer).c_str(), answer_message(outcome),
                    challenge.attempts);
        if (outcome == AnswerOutcome::Right) std::printf(", código de conclusão: %s", challenge.code);
        std::printf("\n");
    }
    // Sends the answers out now, so they come before a message from a later failure.
    std::fflush(stdout);

    if (!measurement_path.empty()) {
        ReadRefusal refusal;
        // --series counts from 1 and the reader from 0, so the default 1 is passed as 0.
        if (!read_measurement_file(measurement_path.c_str(), int(series) - 1, refusal))
            fail(measurement_path + ": " + refusal.text);
        fit_measurement();
        inputs.push_back({"--measurement", measurement_path, file_id(measurement_path)});
    }
    // Put in front of the parsed words, so the Lab overlay comes before whatever the script does.
    if (open_lab) script.insert(script.begin(), ScriptWord{ScriptWord::Overlay, "", "Lab", 0});

    // Shots go into this folder only: names are plain, and a symbolic link
    // in a shot's place is not followed.
    out_fd = ::open(out_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (out_fd < 0) fail("cannot use " + out_dir + " as the output folder: " + reason());
    std::vector<std::string> shot_names;
    for (const ScriptWord& w : script)
        if (w.kind == ScriptWord::Shot) shot_names.push_back(w.name);
    // Only shots are written there, so a run without them accepts a folder it cannot write to.
    if (!shot_names.empty() && ::faccessat(out_fd, ".", W_OK, 0) != 0)
        fail("cannot write in " + out_dir + ": " + reason());
    std::vector<Output> outputs;
    // The identities are taken before open_outputs creates anything. check_outputs has to come
    // between the two, as opening empties the files it protects.
    if (tones) outputs.push_back({"--tones", &tones_path, &tones_file, file_id(tones_path)});
    if (texts) outputs.push_back({"--texts", &texts_path, &texts_file, file_id(texts_path)});
    if (announcements)
        outputs.push_back({"--announcements", &announcements_path, &announcements_file, file_id(announcements_path)});
    if (csv) outputs.push_back({"--csv", &csv_path, &csv_file, file_id(csv_path)});
    check_outputs(outputs, inputs, shot_names);
    open_outputs(outputs);

    // The script is moved from here, so the shot names had to be gathered before this.
    headless_reset(std::move(script));
    headless.graphics_fails = graphics_fails;
    preferences = chosen;
    // Widened before the multiplication: 999999999 s is 999999999000 ms, more than 32 bits hold.
    headless.time_limit_ms = static_cast<uint64_t>(time_limit_s) * 1000;
    headless.on_shot = on_shot;
    // Both handlers end the process themselves, after finish_files has written and closed the
    // logs.
    headless.on_exit = replay_exit;
    headless.on_script_end = replay_script_end;
    // on_text writes to texts_file without a null check, so it is installed only when that file is
    // open.
    if (texts_file) text_observer = on_text;
    if (csv_file) run_end_observer = write_last_run;
    program_main();
}
