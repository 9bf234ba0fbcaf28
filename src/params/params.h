// The one record of values that define a run, their ranges, and the checks
// made on them before a run starts.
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

    bool operator==(const SimulationParameters&) const = default;
};

// The values the program starts with.
SimulationParameters default_parameters();

// The values the dialogs edit and the next run shows.
extern SimulationParameters params;

// pi to full extended precision
constexpr long double pi_ld = 3.141592653589793238462643383279502884L;

// The ranges of the parameters, read by the pre-run checks, the dialogs'
// tests and their help texts.
constexpr long double amplitude_maximum = 100;  // m
constexpr long double amplitude_minimum = -amplitude_maximum;
constexpr long double phase_maximum_degrees = 360;
constexpr long double phase_minimum_degrees = -phase_maximum_degrees;
constexpr long double spring_constant_maximum = 1000;     // N/m, above 0
constexpr long double mass_maximum = 100;                 // kg, above 0
constexpr long double friction_margin = 0.00001L;         // kg/s kept below critical damping
constexpr long double start_time_maximum = 99999.99999L;  // s
constexpr long double start_time_minimum = 0;
constexpr long double time_scale_maximum = 100;  // s per pixel, above 0
// The time step is typed as a count of hundred-thousandths of a second.
constexpr long double time_step_count_unit = 100000;
constexpr long double time_step_count_maximum = 9999;
constexpr long double time_step_maximum = 0.09999L;  // time_step_count_maximum / unit
// The smallest positive value a field of five decimals shows, named as the
// minimum of the values that must be above 0.
constexpr long double smallest_shown_value = 0.00001L;

// Display speed in percent against the pause after each step:
// frame_delay_ms = no_speed_delay_ms - delay_ms_per_speed * speed.
constexpr int no_speed_delay_ms = 500;                                    // the pause a speed of 0 % would take
constexpr int delay_ms_per_speed = 5;                                     // one percent; also the step of "+" and "-"
constexpr int slowest_delay_ms = no_speed_delay_ms - delay_ms_per_speed;  // 1 %
constexpr long double speed_maximum = 100;
constexpr long double speed_minimum_shown = 1;  // the help's minimum; any speed above 0 is taken
static_assert(slowest_delay_ms == 495);
static_assert(time_step_count_maximum / time_step_count_unit == time_step_maximum);
// The speed of the current pause, fraction included.
long double display_speed(const SimulationParameters& p);

// Pixels across one sweep of the graphs' time axis.
constexpr int sweep_pixels = 200;

// The range of one parameter, as the pre-run checks, the error list and
// the dialogs' help boxes read it.
enum class ZeroLine : uint8_t { None, Refused };
struct RangeRule {
    long double SimulationParameters::*field;
    const char* name;  // as the error list names it
    long double minimum, maximum;
    long double (*maximum_of)(const SimulationParameters&) = nullptr;  // set: the maximum depends on other values
    // A refused 0 fails the checks too, and the list says zero_line after the
    // name (a value below the minimum is "menor" all the same).
    ZeroLine zero = ZeroLine::None;
    const char* zero_line = nullptr;
};
// The rule of a checked parameter.
const RangeRule& range_rule(long double SimulationParameters::*field);
// The least value a rule accepts as five decimals show it: above a refused
// 0, the smallest they show.
long double least_accepted_shown(const RangeRule& r);

// Pre-run checks.
// The largest friction that keeps the motion underdamped:
// 2*sqrt(k*m) - 0.00001, with a product k*m below 0 taken as 0.
long double friction_maximum(const SimulationParameters& p);
// Whether every value is in its range.
bool check_parameters(const SimulationParameters& p);

// What the error list says of the values out of their range, in its order:
// a name, then what is wrong with it ("maior que o seu valor máximo.").
struct ParameterError {
    const char* name;
    const char* what;
};
constexpr int parameter_error_lines_maximum = 8;  // one a parameter checked
struct ParameterErrors {
    ParameterError errors[parameter_error_lines_maximum];
    int count;
};
ParameterErrors parameter_errors(const SimulationParameters& p);

// Simulated seconds across one sweep of the graphs: 200 * time_scale to five
// decimals.
long double sweep_span(const SimulationParameters& p);
// Time steps across one sweep as the run counts them: 200 * time_scale /
// time_step to the nearest whole number. A sweep holds one point more.
long double sweep_steps(const SimulationParameters& p);
// True when sweep_span is a whole number of time steps and the last of the
// run's points of a sweep falls on the right end of the time axis.
bool time_scale_fits(const SimulationParameters& p);
// Makes the time scale fit a whole count of steps; true when the change
// shows in the value's five decimals, and the student is to be told.
bool correct_time_scale(SimulationParameters& p);
