// quirto: the program in a desktop window. --voz speaks what each screen
// says (Ctrl+Alt+V in the window toggles it).
#include <cstdio>
#include <cstring>

#include "platform/host_sdl.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    bool voice = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--voz") == 0) {
            voice = true;
        } else {
            std::fprintf(stderr, "usage: quirto [--voz]\n");
            return 2;
        }
    }
    sdl_host_start();
    if (voice) sdl_host_set_voice(true);
    program_main();
}
