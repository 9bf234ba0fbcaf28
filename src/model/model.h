// The closed-form motion of the undamped and underdamped oscillator.
#pragma once

#include "params/params.h"

struct OscillatorConstants {
    long double natural_angular_frequency;
    long double damping_rate;
    long double angular_frequency;
    long double period;
    long double frequency;
    long double velocity_scale;
    long double acceleration_scale;
    long double energy_scale;
};

struct MotionState {
    long double time;
    long double position;
    long double velocity;
    long double acceleration;
    long double mechanical_energy;
    long double potential_energy;
    long double kinetic_energy;
    long double force;
};

// The constants of a run of these parameters.
void compute_constants(const SimulationParameters& p, OscillatorConstants& constants);
// The quantities at motion.time.
void evaluate_motion(const SimulationParameters& p, const OscillatorConstants& constants, MotionState& motion);
