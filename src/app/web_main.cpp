// quirto in the browser: the program on the page's canvas.
#include "platform/host_web.h"
#include "shell/shell.h"

int main() {
    web_host_start();
    program_main();
}
