// The checks made between "Visualizar" and the graphics screen: the range of
// every parameter from one table of rules, and the fit of the time scale to
// the time step.
#include <cmath>

#include "params/params.h"
#include "textui/format.h"

namespace {

long double critical_friction(const SimulationParameters& p) { return friction_maximum(p); }

// In the order of the error list.
const RangeRule range_rules[] = {
    {.field = &SimulationParameters::amplitude,
     .name = "Amplitude",
     .minimum = amplitude_minimum,
     .maximum = amplitude_maximum},
    {.field = &SimulationParameters::phase_degrees,
     .name = "Constante de Fase",
     .minimum = phase_minimum_degrees,
     .maximum = phase_maximum_degrees},
    {.field = &SimulationParameters::spring_constant,
     .name = "Constante Elástica da Mola",
     .minimum = 0,
     .maximum = spring_constant_maximum,
     .zero = ZeroLine::Refused,
     .zero_line = "= 0."},
    {.field = &SimulationParameters::mass,
     .name = "Massa do Corpo",
     .minimum = 0,
     .maximum = mass_maximum,
     .zero = ZeroLine::Refused,
     .zero_line = "= 0."},
    {.field = &SimulationParameters::friction,
     .name = "Coeficiente de Atrito",
     .minimum = 0,
     .maximum = 0,
     .maximum_of = critical_friction},
    // Any positive step runs, a count typed below 1 (0,5) included, which
    // the dialog takes: the list names the step only when it cannot run.
    // The help still names one count as the least step (0 refused, the
    // least shown value in its place).
    {.field = &SimulationParameters::time_step,
     .name = "Intervalo de Tempo",
     .minimum = 0,
     .maximum = time_step_maximum,
     .zero = ZeroLine::Refused,
     .zero_line = "= 0."},
    {.field = &SimulationParameters::start_time,
     .name = "Tempo Inicial",
     .minimum = start_time_minimum,
     .maximum = start_time_maximum},
    {.field = &SimulationParameters::time_scale,
     .name = "Escala do Tempo",
     .minimum = 0,
     .maximum = time_scale_maximum,
     .zero = ZeroLine::Refused,
     .zero_line = "= 0"},
};
static_assert(std::size(range_rules) == parameter_error_lines_maximum);

long double maximum(const RangeRule& r, const SimulationParameters& p) {
    return r.maximum_of ? r.maximum_of(p) : r.maximum;
}

// A NaN fails every test, and is named by no line.
bool within(const RangeRule& r, const SimulationParameters& p) {
    const long double x = p.*r.field;
    const bool low_ok = x >= r.minimum && (r.zero != ZeroLine::Refused || x > 0);
    return low_ok && x <= maximum(r, p);
}

// Rounds to a 40-bit significand, to nearest with ties away from zero.
long double round_to_40_bits(long double x) {
    if (x == 0 || !std::isfinite(x)) return x;
    int e = 0;
    const long double f = std::frexp(x, &e);        // 0.5 <= |f| < 1
    const long double scaled = std::ldexp(f, 40);   // 40 integer bits, exact
    return std::ldexp(std::round(scaled), e - 40);  // round(): halves away from zero
}

}  // namespace

const RangeRule& range_rule(long double SimulationParameters::*field) {
    for (const RangeRule& r : range_rules)
        if (r.field == field) return r;
    return range_rules[0];  // every field a caller names has its rule
}

long double least_accepted_shown(const RangeRule& r) {
    return r.zero == ZeroLine::Refused && r.minimum == 0 ? smallest_shown_value : r.minimum;
}

long double friction_maximum(const SimulationParameters& p) {
    long double product = p.spring_constant * p.mass;
    if (!(product > 0)) product = 0;
    return 2 * std::sqrt(product) - friction_margin;
}

bool check_parameters(const SimulationParameters& p) {
    for (const RangeRule& r : range_rules)
        if (!within(r, p)) return false;
    return true;
}

ParameterErrors parameter_errors(const SimulationParameters& p) {
    ParameterErrors e{};
    for (const RangeRule& r : range_rules) {
        const long double x = p.*r.field;
        const char* what = nullptr;
        if (r.zero == ZeroLine::Refused && x == 0)
            what = r.zero_line;
        else if (x > maximum(r, p))
            what = "maior que o seu valor máximo.";
        else if (x < r.minimum)
            what = "menor que o seu valor mínimo.";
        if (what) e.errors[e.count++] = {r.name, what};
    }
    return e;
}

long double sweep_steps(const SimulationParameters& p) {
    return std::nearbyint(p.time_scale * sweep_pixels / p.time_step);
}

long double sweep_span(const SimulationParameters& p) {
    long double s = p.time_scale * sweep_pixels;
    const long double whole = std::trunc(s);
    return whole + std::nearbyint((s - whole) * 100000) / 100000;
}

bool time_scale_fits(const SimulationParameters& p) {
    const long double s = sweep_span(p);
    // A sweep that rounds to no time at all holds no step: it is corrected
    // like a count of steps that rounds to 0.
    if (s == 0) return false;
    const long double steps = s / p.time_step;
    if (steps - std::trunc(steps) != 0) return false;
    // Five decimals of a sweep hide most of a time scale below 0,00001: the
    // run counts its points from the unrounded scale, and its last point
    // must still fall on the right end of the axis (0,000000075 s/pixel over
    // 0,00001 s rounds to a sweep of 2 steps, which the run draws 133 pixels
    // apart, the last at 267).
    return std::nearbyint(sweep_steps(p) * p.time_step / p.time_scale) == sweep_pixels;
}

bool correct_time_scale(SimulationParameters& p) {
    long double n = sweep_steps(p);
    // A sweep shorter than half a step would round to no step at all: keep
    // one step per sweep so that the time scale never becomes 0.
    if (n < 1) n = 1;
    long double corrected = round_to_40_bits(n * p.time_step / sweep_pixels);
    // Rounding up must not carry the scale past its maximum, which the next
    // check would refuse: take the whole count of steps just below instead.
    if (corrected > time_scale_maximum && n > 1) corrected = round_to_40_bits((n - 1) * p.time_step / sweep_pixels);

    // The corrected value is stored whenever it differs, even by the 40-bit
    // rounding alone, but a correction that shows as the value already
    // shown tells the student nothing: no notice then.
    const DecimalText shown = format_decimal(corrected, 12, 5);
    const DecimalText before = format_decimal(p.time_scale, 12, 5);
    p.time_scale = corrected;
    return trimmed(shown) != trimmed(before);
}
