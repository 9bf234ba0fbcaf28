// The closed-form oscillator model against a fifty-digit reference table, its
// energy balance with friction, and its regimes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "model/model.h"
#include "params/params.h"

namespace {

struct ReferenceRow {
    long double amplitude, phase_degrees, spring_constant, mass, friction, time;
    long double v[13];
};

const ReferenceRow reference_rows[] = {
#include "data/model_reference.inc"
};

enum Quantity { Omega, Period, Frequency, VScale, AScale, EScale, X, V, A, EM, Ep, Ec, F, Count };
const char* const quantity_names[Count] = {
    "omega", "period", "frequency", "velocity_scale", "acceleration_scale", "energy_scale", "x", "v", "a", "EM",
    "Ep",    "Ec",     "F"};

void load(const ReferenceRow& r) {
    params = default_parameters();
    params.amplitude = r.amplitude;
    params.phase_degrees = r.phase_degrees;
    params.phase_radians = r.phase_degrees * pi_ld / 180.0L;
    params.spring_constant = r.spring_constant;
    params.mass = r.mass;
    params.friction = r.friction;
}

// The table holds the exact values of the formulas for the exact inputs.
// Relative agreement is asked to 1e-12. A value that passes near zero (x at a
// zero of cos, Ec at a zero of sin) cannot be relative-accurate: the phase
// ω·t + φ itself is rounded to 64 bits, an absolute error of about
// |θ|·2^-64 (≈3e-14 rad at t = 1e5 s), and that error is carried into the
// value in proportion to the quantity's full swing. So the floor is 1e-12 of
// that swing: |A| for x, the velocity scale for v, and so on. Values the
// envelope drives below that floor (e^-γt at large t) are covered by it too.
long double swing_of(const ReferenceRow& r, int q) {
    const long double ka = r.spring_constant * std::fabs(r.amplitude);
    switch (q) {
    case X: return std::fabs(r.amplitude);
    case V: return r.v[VScale];
    case A: return r.v[AScale];
    case EM:
    case Ep:
    case Ec: return r.v[EScale];
    case F: return ka;
    default: return 0;  // constants: relative only
    }
}

}  // namespace

TEST(ModelReference, EveryQuantityAgreesWithTheFiftyDigitTable) {
    long double worst_rel = 0, worst_floor = 0;
    for (const ReferenceRow& r : reference_rows) {
        load(r);
        OscillatorConstants c{};
        compute_constants(params, c);
        MotionState s{};
        s.time = r.time;
        evaluate_motion(params, c, s);
        const long double got[Count] = {
            c.angular_frequency, c.period,         c.frequency, c.velocity_scale, c.acceleration_scale,
            c.energy_scale,      s.position,       s.velocity,  s.acceleration,   s.mechanical_energy,
            s.potential_energy,  s.kinetic_energy, s.force};
        for (int q = 0; q < Count; ++q) {
            const long double ref = r.v[q];
            const long double err = std::fabs(got[q] - ref);
            const long double tol = 1e-12L * std::fabs(ref) + 1e-12L * swing_of(r, q);
            EXPECT_LE(err, tol) << quantity_names[q] << " A=" << static_cast<double>(r.amplitude)
                                << " phase=" << static_cast<double>(r.phase_degrees)
                                << " k=" << static_cast<double>(r.spring_constant)
                                << " m=" << static_cast<double>(r.mass) << " b=" << static_cast<double>(r.friction)
                                << " t=" << static_cast<double>(r.time) << " got=" << static_cast<double>(got[q])
                                << " ref=" << static_cast<double>(ref);
            if (std::fabs(ref) > 0.1L * swing_of(r, q) && ref != 0)
                worst_rel = std::fmax(worst_rel, err / std::fabs(ref));
            if (swing_of(r, q) > 0) worst_floor = std::fmax(worst_floor, err / swing_of(r, q));
        }
        EXPECT_EQ(s.time, r.time);
    }
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.3g", static_cast<double>(worst_rel));
    RecordProperty("worst_relative_error", figure);
    std::snprintf(figure, sizeof figure, "%.3g", static_cast<double>(worst_floor));
    RecordProperty("worst_error_over_swing", figure);
}

TEST(ModelReference, DampedEnergyBalancesAndDecays) {
    // EM = Ep + Ec at every instant although Ec is not m·v²/2, and EM falls
    // as e^(-b·t/m) from the energy scale.
    for (const ReferenceRow& r : reference_rows) {
        if (r.friction == 0) continue;
        load(r);
        OscillatorConstants c{};
        compute_constants(params, c);
        for (long double t : {r.time, r.time + 0.37L, r.time + 1.234L}) {
            MotionState s{};
            s.time = t;
            evaluate_motion(params, c, s);
            EXPECT_NEAR(static_cast<double>(s.mechanical_energy),
                        static_cast<double>(s.potential_energy + s.kinetic_energy),
                        static_cast<double>(1e-15L * c.energy_scale))
                << "b=" << static_cast<double>(r.friction) << " t=" << static_cast<double>(t);
            EXPECT_NEAR(static_cast<double>(s.mechanical_energy),
                        static_cast<double>(c.energy_scale * std::exp(-r.friction * t / r.mass)),
                        static_cast<double>(1e-15L * c.energy_scale));
            // the equation of motion
            EXPECT_NEAR(static_cast<double>(s.force), static_cast<double>(r.mass * s.acceleration),
                        static_cast<double>(1e-14L * r.spring_constant * std::fabs(r.amplitude)));
        }
    }
}

TEST(ModelFacts, DefaultsRegimesAndMirroring) {
    params = default_parameters();
    OscillatorConstants c{};
    compute_constants(params, c);
    MotionState s{};
    evaluate_motion(params, c, s);
    EXPECT_NEAR(static_cast<double>(c.angular_frequency), 4.47214, 1e-5);
    EXPECT_NEAR(static_cast<double>(c.period), 1.40496, 1e-5);
    EXPECT_NEAR(static_cast<double>(c.frequency), 0.71176, 1e-5);
    EXPECT_EQ(c.damping_rate, 0.0L);
    EXPECT_EQ(s.position, 0.5L);
    EXPECT_EQ(s.kinetic_energy, 0.0L);
    EXPECT_EQ(s.potential_energy, 25.0L);
    EXPECT_EQ(s.mechanical_energy, 25.0L);
    EXPECT_EQ(s.force, -100.0L);

    // A negative amplitude mirrors x, v, a and F and keeps energies and scales.
    s.time = 0.73L;
    evaluate_motion(params, c, s);
    params.amplitude = -0.5L;
    OscillatorConstants cm{};
    compute_constants(params, cm);
    MotionState sm{};
    sm.time = 0.73L;
    evaluate_motion(params, cm, sm);
    EXPECT_EQ(sm.position, -s.position);
    EXPECT_EQ(sm.velocity, -s.velocity);
    EXPECT_EQ(sm.acceleration, -s.acceleration);
    EXPECT_EQ(sm.force, -s.force);
    EXPECT_EQ(sm.potential_energy, s.potential_energy);
    EXPECT_EQ(sm.kinetic_energy, s.kinetic_energy);
    EXPECT_EQ(cm.velocity_scale, c.velocity_scale);
    EXPECT_EQ(cm.acceleration_scale, c.acceleration_scale);
    EXPECT_EQ(cm.energy_scale, c.energy_scale);

    // Any non-zero friction, however small, takes the damped formulas: the
    // kinetic energy is then the envelope's, not m·v²/2, and the scales stay
    // the undamped ones.
    params = default_parameters();
    params.friction = 5.0L;
    compute_constants(params, c);
    EXPECT_EQ(c.damping_rate, 0.25L);
    EXPECT_EQ(c.velocity_scale, std::sqrt(20.0L) * 0.5L);
    EXPECT_EQ(c.acceleration_scale, 10.0L);
    s.time = 0.3L;
    evaluate_motion(params, c, s);
    EXPECT_GT(std::fabs(s.kinetic_energy - params.mass * s.velocity * s.velocity / 2), 1e-3L);

    params.friction = 0.000001L;
    compute_constants(params, c);
    EXPECT_GT(c.damping_rate, 0.0L);
    EXPECT_NE(c.angular_frequency, std::sqrt(20.0L));
    EXPECT_NEAR(static_cast<double>(c.angular_frequency), std::sqrt(20.0), 1e-12);
}

TEST(ModelFacts, ZeroAmplitudeGivesZeroEverywhere) {
    params = default_parameters();
    params.amplitude = 0;
    for (long double b : {0.0L, 3.0L}) {
        params.friction = b;
        OscillatorConstants c{};
        compute_constants(params, c);
        MotionState s{};
        s.time = 1.7L;
        evaluate_motion(params, c, s);
        EXPECT_EQ(c.velocity_scale, 0.0L);
        EXPECT_EQ(c.acceleration_scale, 0.0L);
        EXPECT_EQ(c.energy_scale, 0.0L);
        for (long double v : {s.position, s.velocity, s.acceleration, s.mechanical_energy, s.potential_energy,
                              s.kinetic_energy, s.force})
            EXPECT_EQ(std::fabs(v), 0.0L);
        EXPECT_GT(c.period, 0.0L);
    }
}
