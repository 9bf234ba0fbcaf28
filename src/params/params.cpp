/*
 * Holds the shared parameter record, its starting values and the inverse of the pause formula: the
 * starting pause of 150 ms gives (500 - 150) / 5 = 70 %.
 */
#include "params/params.h"

SimulationParameters params;

long double display_speed(const SimulationParameters& p) {
    return (no_speed_delay_ms - p.frame_delay_ms) / delay_ms_per_speed;
}

SimulationParameters default_parameters() {
    return {
        .amplitude = 0.5L,
        .phase_radians = 0.0L,
        .phase_degrees = 0.0L,
        .spring_constant = 200.0L,
        .mass = 10.0L,
        .friction = 0.0L,
        .time_step = 0.01L,
        .start_time = 0.0L,
        .frame_delay_ms = 150.0L,
        .time_scale = 0.01L,
        .display_mode = Auto,
    };
}
