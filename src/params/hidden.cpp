#include "params/hidden.h"

HiddenValues hidden_values;

namespace {

constexpr uint8_t A = hidden_bit(HiddenValue::Amplitude);
constexpr uint8_t PHI = hidden_bit(HiddenValue::Phase);
constexpr uint8_t K = hidden_bit(HiddenValue::SpringConstant);
constexpr uint8_t M = hidden_bit(HiddenValue::Mass);
constexpr uint8_t B = hidden_bit(HiddenValue::Friction);

// For each result, the hidden values one formula over it and the values
// still shown would give back:
//   x = A e^(-bt/2m) cos(wt + phi), v likewise: A and phi;
//   a = -(kx + bv)/m: all five; F = -kx - bv: A, phi, k, b;
//   EM = kA^2/2 e^(-bt/m): A, k, m (through the damping), b;
//   Ep = kx^2/2: A, phi, k; Ec = mv^2/2 undamped: A, phi, k, m;
//   the period and frequencies: k, m, b.
// x and v hold k, m and b only inside the cosine: no one step gives them.
constexpr uint8_t gives_away[] = {
    0,                    // Time
    A | PHI,              // Position
    A | PHI,              // Velocity
    A | PHI | K | M | B,  // Acceleration
    A | K | M | B,        // MechanicalEnergy
    A | PHI | K,          // PotentialEnergy
    A | PHI | K | M,      // KineticEnergy
    K | M | B,            // Period
    K | M | B,            // Frequency
    K | M | B,            // AngularFrequency
    A | PHI | K | B,      // Force
};
static_assert(sizeof gives_away == static_cast<int>(ResultValue::Force) + 1);

bool period_related(ResultValue r) {
    return r == ResultValue::Period || r == ResultValue::Frequency || r == ResultValue::AngularFrequency;
}

}  // namespace

bool result_hidden(ResultValue r) {
    if (hidden_values.period_asked && period_related(r)) return true;
    return (gives_away[static_cast<int>(r)] & hidden_values.mask) != 0;
}
