// quirto: the program in a desktop window.
#include "platform/host_sdl.h"
#include "shell/shell.h"

int main() {
    sdl_host_start();
    program_main();
}
