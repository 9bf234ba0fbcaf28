// quirto: the program in a desktop window; `quirto FILE.quirto` starts it
// with a lesson's values.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "entry/lesson.h"
#include "platform/host_sdl.h"
#include "shell/shell.h"

namespace {

// A lesson that cannot be read or is refused is said on stderr, one line
// per refused item; the program starts all the same.
void read_start_lesson(const char* path) {
    const bool read = read_lesson_file(path);
    if (!read && !lesson.report.refused_whole) {
        std::fprintf(stderr, "quirto: não foi possível ler %s: %s\n", path, std::strerror(errno));
        return;
    }
    for (int i = 0; i < lesson.report.line_count; ++i)
        std::fprintf(stderr, "quirto: %s: %s\n", path, lesson.report.lines[i]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) std::fprintf(stderr, "quirto: só uma aula por vez; as outras foram ignoradas\n");
    if (argc > 1) read_start_lesson(argv[1]);
    sdl_host_start();
    program_main();
}
