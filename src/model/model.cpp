/*
 * Gives the motion by closed formulas instead of stepping, so an instant depends on its time alone
 * and errors do not build up. compute_constants must run first, and again after a parameter
 * changes, because evaluate_motion takes the angular frequency from it. Both treat a friction of
 * exactly 0 as the undamped case.
 */
#include "model/model.h"

#include <cmath>

#include "params/params.h"

void compute_constants(const SimulationParameters& p, OscillatorConstants& c) {
    const long double k = p.spring_constant;
    const long double m = p.mass;
    const long double b = p.friction;
    const long double a = std::fabs(p.amplitude);

    c.natural_angular_frequency = std::sqrt(k / m);
    if (b == 0.0L) {
        c.damping_rate = 0.0L;
        c.angular_frequency = std::sqrt(k / m);
    } else {
        c.damping_rate = b / (2.0L * m);
        // Needs b below 2*sqrt(k*m). With k = 4 and m = 1, b = 2 gives sqrt(3), b = 4 gives 0 and
        // so an infinite period, and a larger b gives NaN.
        c.angular_frequency = std::sqrt(k / m - (b / (2.0L * m)) * (b / (2.0L * m)));
    }
    c.period = 2.0L * pi_ld / c.angular_frequency;
    c.frequency = 1.0L / c.period;
    // The graph scales use the undamped values in both regimes: they bound
    // |v| and |a| for every t >= 0.
    c.velocity_scale = std::sqrt(k / m) * a;
    c.acceleration_scale = k * a / m;
    c.energy_scale = k * p.amplitude * p.amplitude / 2.0L;
}

void evaluate_motion(const SimulationParameters& p, const OscillatorConstants& c, MotionState& s) {
    const long double A = p.amplitude;
    const long double k = p.spring_constant;
    const long double m = p.mass;
    const long double b = p.friction;
    const long double t = s.time;
    const long double w = c.angular_frequency;
    const long double theta = w * t + p.phase_radians;
    const long double cos_t = std::cos(theta);
    const long double sin_t = std::sin(theta);
    const long double e0 = k * A * A / 2.0L;

    if (b == 0.0L) {
        s.position = A * cos_t;
        s.velocity = -w * A * sin_t;
        s.acceleration = -w * w * A * cos_t;
        s.mechanical_energy = e0;
        s.potential_energy = e0 * cos_t * cos_t;
        s.kinetic_energy = e0 * sin_t * sin_t;
        s.force = -k * s.position;
        return;
    }

    const long double gamma = b / (2.0L * m);
    const long double envelope = std::exp(-b * t / (2.0L * m));
    const long double ae = A * envelope;
    s.position = ae * cos_t;
    s.velocity = ae * (-gamma * cos_t - w * sin_t);
    // Newton's second law applied to the position and velocity just stored, so it must follow
    // them.
    s.acceleration = -(k * s.position) / m - (b * s.velocity) / m;
    // Energy goes with the square of the amplitude, hence no 2 in this exponent.
    s.mechanical_energy = e0 * std::exp(-b * t / m);
    s.potential_energy = (k / 2.0L) * (ae * cos_t) * (ae * cos_t);
    // Not m*v^2/2: the envelope's energy times sin^2, so that EM = Ep + Ec.
    s.kinetic_energy = (k / 2.0L) * (ae * sin_t) * (ae * sin_t);
    s.force = -k * s.position - b * s.velocity;
}
