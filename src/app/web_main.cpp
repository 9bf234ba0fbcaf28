// quirto in the browser: the program on the page's canvas.
#include <emscripten.h>

#include "params/params.h"
#include "platform/host_web.h"
#include "shell/shell.h"

extern "C" {

// Whether the student has changed a value from its default, so that
// leaving the page would lose work.
EMSCRIPTEN_KEEPALIVE int web_values_changed() { return params == default_parameters() ? 0 : 1; }

}  // extern "C"

int main() {
    web_host_start();
    program_main();
}
