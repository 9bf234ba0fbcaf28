// quirto in the browser: the program on the page's canvas.
#include <emscripten.h>

#include "params/params.h"
#include "platform/host_web.h"
#include "shell/shell.h"

extern "C" {

// Whether the student has changed a value from its default, so that
// leaving the page would lose work.
EMSCRIPTEN_KEEPALIVE int web_values_changed() {
    const SimulationParameters now = params;
    set_default_parameters();
    const SimulationParameters defaults = params;
    params = now;
    const bool same = now.amplitude == defaults.amplitude && now.phase_radians == defaults.phase_radians &&
                      now.phase_degrees == defaults.phase_degrees && now.spring_constant == defaults.spring_constant &&
                      now.mass == defaults.mass && now.friction == defaults.friction &&
                      now.time_step == defaults.time_step && now.start_time == defaults.start_time &&
                      now.frame_delay_ms == defaults.frame_delay_ms && now.time_scale == defaults.time_scale &&
                      now.display_mode == defaults.display_mode;
    return same ? 0 : 1;
}

}  // extern "C"

int main() {
    web_host_start();
    program_main();
}
