// The one record of values that define a run, and the checks made on it
// before a run starts.
#pragma once
#include <cstdint>

enum DisplayMode : uint8_t { Auto = 0, Manual = 1 };

struct SimulationParameters {
    long double amplitude;        // m
    long double phase_radians;    // rad
    long double phase_degrees;    // degree
    long double spring_constant;  // N/m
    long double mass;             // kg
    long double friction;         // kg/s
    long double time_step;        // s
    long double start_time;       // s
    long double frame_delay_ms;   // ms
    long double time_scale;       // s per pixel
    DisplayMode display_mode;
};

extern SimulationParameters params;

// pi to full extended precision
constexpr long double pi_ld = 3.141592653589793238462643383279502884L;

void set_default_parameters();

// Pre-run checks.
// The largest friction that keeps the motion underdamped:
// 2*sqrt(k*m) - 0.00001, with a product k*m below 0 taken as 0.
long double friction_maximum();
// Simulated seconds across one sweep of the graphs, 200 * time_scale to five
// decimals, as the last time_scale_fits found it.
extern long double sweep_span;
bool check_parameters();
void show_error_list();
bool time_scale_fits();
void correct_time_scale();
void show_graphics_failure();
