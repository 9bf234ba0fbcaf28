// quirto: the program in a desktop window; `quirto FILE.quirto` starts it
// with a lesson's values, `quirto --voz` speaks what each screen says
// (Ctrl+Alt+V in the window toggles it); `--cores` and `--leitura` choose
// and remember the graphs' colours and how much a Manual step says.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/lesson_file.h"
#include "app/preferences_file.h"
#include "entry/challenge.h"
#include "entry/lesson.h"
#include "hosts/sdl/window.h"
#include "lab/lab.h"
#include "machine/console.h"
#include "machine/system_error.h"
#include "measure/measure.h"
#include "shell/shell.h"
#include "viz/viz.h"

namespace {

// A lesson that cannot be read or is refused is said on stderr, one line
// per refused item, and shown in the window before its first screen; the
// program starts all the same.
void read_start_lesson(const char* path) {
    const bool read = read_lesson_file(path);
    if (!read && !lesson.report.refused_whole) {
        char why[lesson_line_capacity];
        std::snprintf(why, sizeof why, "não foi possível ler o arquivo (%s)", system_error_text(errno));
        refuse_lesson(why);
    }
    for (int i = 0; i < lesson.report.line_count; ++i)
        std::fprintf(stderr, "quirto: %s: %s\n", path, lesson.report.lines[i]);
}

// Ctrl+D: the run's data, and below it the measurement with its fit
bool run_data_available() { return lab_data_available(); }

bool write_run_data(int fd) { return write_lab_csv(true, write_to_fd, &fd); }

// A measured run, from --medicao or dropped on the window: read, fitted,
// and shown in the laboratory at the program's next wait. A refused file
// changes nothing and is said in its own words.
bool open_measurement(const char* path, int series, char* said, size_t capacity) {
    ReadRefusal refusal;
    if (!read_measurement_file(path, series, refusal)) {
        std::snprintf(said, capacity, "%s", refusal.text);
        std::fprintf(stderr, "quirto: %s: %s\n", path, refusal.text);
        return false;
    }
    fit_measurement();
    std::snprintf(said, capacity, "medição aberta: %s", measurement.name);
    reopen_overlay();
    return true;
}

void dropped(const char* path, char* said, size_t capacity) { open_measurement(path, 0, said, capacity); }

// Ctrl+R in the window: the lesson's question answered as the page's
// "Responder" does.
bool question_asked() { return lesson.present && challenge.present && challenge.question != ChallengeQuestion::None; }
const char* asked_label() { return question_label(); }
// The attempts outlive a restart: kept in the configuration folder, one
// file a lesson. Where it cannot be kept they are counted in memory only.
void restore_progress() {
    if (!question_asked()) return;
    char id[challenge_progress_id_size], text[challenge_progress_capacity];
    challenge_progress_id(id);
    const size_t n = read_progress_file(id, text, sizeof text);
    if (n > 0) restore_challenge_progress({text, n});
}
const char* first_name() {
    restore_progress();
    return challenge.name;
}
bool take_answer(const char* name, const char* text, char* out, size_t capacity) {
    restore_progress();
    const int before = challenge.attempts;
    const AnswerOutcome outcome = answer_challenge(name, text);
    if (challenge.attempts > before) {
        char id[challenge_progress_id_size], kept[challenge_progress_capacity];
        challenge_progress_id(id);
        const size_t n = write_challenge_progress(kept);
        if (n > 0) write_progress_file(id, kept, n);
    }
    if (outcome == AnswerOutcome::Right) {
        std::snprintf(out, capacity, "Correto. Código de conclusão: %s (%s, %d tentativa%s)", challenge.code,
                      challenge.name, challenge.attempts, challenge.attempts == 1 ? "" : "s");
        return true;
    }
    if (outcome == AnswerOutcome::Wrong)
        std::snprintf(out, capacity, "%s (%d tentativa%s)", answer_message(outcome), challenge.attempts,
                      challenge.attempts == 1 ? "" : "s");
    else
        std::snprintf(out, capacity, "%s", answer_message(outcome));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::puts(
            "uso: quirto [--voz] [--cores NOME] [--leitura NOME] [AULA.quirto]\n"
            "Abre o programa; com um arquivo de aula, começa com os valores dela.\n"
            "--voz: fala o que cada tela mostra (Ctrl+Alt+V na janela liga e desliga a voz).\n"
            "--cores: as cores dos gráficos, padrao, vermelho-verde (protanopia e deuteranopia),\n"
            "  azul-amarelo (tritanopia) ou contraste (alto contraste); fica guardada.\n"
            "--leitura: o que a voz diz a cada passo em MANUAL, breve (o tempo e a posição)\n"
            "  ou completa (todos os valores); fica guardada.\n"
            "Na janela: Ctrl+S salva a tela (PNG), Ctrl+D os dados da visualização (CSV),\n"
            "Ctrl+R responde à pergunta de uma aula com desafio, Ctrl+L abre e fecha o laboratório.\n"
            "--medicao ARQUIVO: abre uma medição (o CSV do phyphox, o texto de um sensor, duas colunas)\n"
            "  no laboratório, com o ajuste; --serie N escolhe a série de um arquivo com várias.\n"
            "  Um arquivo solto na janela também abre.");
        return 0;
    }
    bool voice = false;
    const char* lesson_path = nullptr;
    bool more_lessons = false;
    Preferences chosen = read_preferences_file();
    bool choice_made = false;
    const char* measurement_path = nullptr;
    int series = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--medicao") == 0 || std::strcmp(argv[i], "--serie") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quirto: %s pede um valor\n", argv[i]);
                return 2;
            }
            if (argv[i][2] == 'm') {
                measurement_path = argv[++i];
            } else {
                series = std::atoi(argv[++i]) - 1;
                if (series < 0) {
                    std::fprintf(stderr, "quirto: --serie pede um número a partir de 1\n");
                    return 2;
                }
            }
            continue;
        }
        const bool cores = std::strcmp(argv[i], "--cores") == 0, leitura = std::strcmp(argv[i], "--leitura") == 0;
        if (cores || leitura) {
            const char* value = i + 1 < argc ? argv[++i] : "";
            if (cores ? !palette_of_name(value, &chosen.palette) : !reading_of_name(value, &chosen.reading)) {
                std::fprintf(stderr, "quirto: %s\n",
                             cores ? "--cores pede padrao, vermelho-verde, azul-amarelo ou contraste"
                                   : "--leitura pede breve ou completa");
                return 2;
            }
            choice_made = true;
        } else if (std::strcmp(argv[i], "--voz") == 0)
            voice = true;
        else if (lesson_path)
            more_lessons = true;
        else
            lesson_path = argv[i];
    }
    if (more_lessons) std::fprintf(stderr, "quirto: só uma aula por vez; as outras foram ignoradas\n");
    if (choice_made && !write_preferences_file(chosen))
        std::fprintf(stderr, "quirto: a escolha vale só desta vez: não foi possível guardá-la (%s)\n",
                     system_error_text(errno));
    preferences = chosen;
    if (lesson_path) read_start_lesson(lesson_path);
    sdl_host_start();
    sdl_host_on_save_data({run_data_available, write_run_data});
    sdl_host_on_answer({question_asked, asked_label, first_name, take_answer});
    sdl_host_on_drop(dropped);
    if (measurement_path) {
        char said[256];
        open_measurement(measurement_path, series, said, sizeof said);
    }
    if (voice) sdl_host_set_voice(true);
    program_main();
}
