#include "params/params.h"

SimulationParameters params;

long double display_speed() { return (no_speed_delay_ms - params.frame_delay_ms) / delay_ms_per_speed; }

void set_default_parameters() {
    params.amplitude = 0.5L;
    params.phase_degrees = 0.0L;
    params.phase_radians = params.phase_degrees * pi_ld / 180.0L;
    params.spring_constant = 200.0L;
    params.mass = 10.0L;
    params.friction = 0.0L;
    params.time_step = 0.01L;
    params.start_time = 0.0L;
    params.frame_delay_ms = 150.0L;
    params.time_scale = 0.01L;
    params.display_mode = Auto;
}
