// quirto: the program in a desktop window; `quirto FILE.quirto` starts it
// with a lesson's values, `quirto --voz` speaks what each screen says
// (Ctrl+Alt+V in the window toggles it).

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/lesson_file.h"
#include "entry/lesson.h"
#include "platform/host_sdl.h"
#include "shell/shell.h"
#include "viz/viz.h"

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

bool run_data_available() { return last_run.started; }

bool write_run_data(int fd) { return write_run_csv(last_run, true, write_to_fd, &fd); }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::puts(
            "uso: quirto [--voz] [AULA.quirto]\n"
            "Abre o programa; com um arquivo de aula, começa com os valores dela.\n"
            "--voz: fala o que cada tela mostra (Ctrl+Alt+V na janela liga e desliga a voz).\n"
            "Na janela: Ctrl+S salva a tela (PNG), Ctrl+D os dados da visualização (CSV).");
        return 0;
    }
    bool voice = false;
    const char* lesson_path = nullptr;
    bool more_lessons = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--voz") == 0)
            voice = true;
        else if (lesson_path)
            more_lessons = true;
        else
            lesson_path = argv[i];
    }
    if (more_lessons) std::fprintf(stderr, "quirto: só uma aula por vez; as outras foram ignoradas\n");
    if (lesson_path) read_start_lesson(lesson_path);
    sdl_host_start();
    sdl_host_on_save_data({run_data_available, write_run_data});
    if (voice) sdl_host_set_voice(true);
    program_main();
}
