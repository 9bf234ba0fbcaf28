// The motion values a lesson hides from the student, and the results that
// would give a hidden one away in one step of arithmetic with the values
// the student still sees.
#pragma once
#include <cstdint>

enum class HiddenValue : uint8_t { Amplitude, Phase, SpringConstant, Mass, Friction };
constexpr int hidden_value_count = 5;

// The results panel's values.
enum class ResultValue : uint8_t {
    Time,
    Position,
    Velocity,
    Acceleration,
    MechanicalEnergy,
    PotentialEnergy,
    KineticEnergy,
    Period,
    Frequency,
    AngularFrequency,
    Force,
};

struct HiddenValues {
    uint8_t mask;  // bit n: HiddenValue n
    // The period is asked for: it and what gives it away are hidden too.
    bool period_asked;
};

extern HiddenValues hidden_values;

constexpr uint8_t hidden_bit(HiddenValue v) { return static_cast<uint8_t>(1u << static_cast<unsigned>(v)); }
inline bool value_hidden(HiddenValue v) { return (hidden_values.mask & hidden_bit(v)) != 0; }
inline bool any_value_hidden() { return hidden_values.mask != 0; }
// Whether the results panel, the screen model and the CSV keep this one back.
bool result_hidden(ResultValue r);

// What a hidden value says on screen, in a dialog's field and in a box.
constexpr char hidden_field_text[] = "?????";
constexpr char hidden_result_text[] = "?";
