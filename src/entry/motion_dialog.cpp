// "Alterar Valores": amplitude, phase constant, spring constant, mass and
// friction coefficient.
#include "entry/entry.h"
#include "params/hidden.h"
#include "params/params.h"

namespace {

// Serves spring constant, mass and friction alike; whether 0 itself passes is set by each field's
// `zero`: refused for the first two, accepted for friction.
constexpr long double no_minimum = 0;

// The friction's bound, 2 sqrt(k m), gives a hidden k or m away.
bool friction_bound_hidden() { return value_hidden(HiddenValue::SpringConstant) || value_hidden(HiddenValue::Mass); }

// Narrows the enumerator to the small integer that a field's `hides` holds; the explicit cast is
// needed if HiddenValue is a scoped enum, which has no implicit conversion.
constexpr int8_t hides(HiddenValue v) { return static_cast<int8_t>(v); }

// Each help box is four columns wider than its longest text. Here the first line has 41
// characters, starts at column 2 and sits in a box 45 wide, so a longer text needs a larger
// `.width` in motion_fields. The limits are looked up through the parameter's member pointer,
// which keeps typed numbers out of the texts.
const HelpLine amplitude_help[] = {
    {2, 2, "Informe o valor da Amplitude do Movimento"},
    {2, 3, "em metros."},
    {9, 5, "Valor Máximo = ", rule_maximum<&SimulationParameters::amplitude>, 5, " m"},
    {9, 6, "Valor Mínimo = ", rule_minimum<&SimulationParameters::amplitude>, 5, " m"},
};
// The limits are in degrees, as the user types them, though this field alone is stored through
// FieldStorage::PhaseDegrees.
const HelpLine phase_help[] = {
    {2, 2, "Informe o valor da Constante de Fase"},
    {2, 3, "em graus."},
    {6, 5, "Valor Máximo = ", rule_maximum<&SimulationParameters::phase_degrees>, 5, " °"},
    {6, 6, "Valor Mínimo = ", rule_minimum<&SimulationParameters::phase_degrees>, 5, " °"},
};
// The minimum shown comes from rule_minimum, while the field's own check pairs no_minimum with a
// refusal of zero.
const HelpLine spring_help[] = {
    {2, 2, "Informe o valor da Constante Elástica"},
    {2, 3, "da Mola em Newtons por metro."},
    {6, 5, "Valor Máximo = ", rule_maximum<&SimulationParameters::spring_constant>, 5, " N/m"},
    {6, 6, "Valor Mínimo = ", rule_minimum<&SimulationParameters::spring_constant>, 5, " N/m"},
};
// The narrowest of these boxes: 33 characters of text in 37 columns.
const HelpLine mass_help[] = {
    {2, 2, "Informe o valor da Massa do Corpo"},
    {2, 3, "em quilogramas."},
    {5, 5, "Valor Máximo = ", rule_maximum<&SimulationParameters::mass>, 5, " Kg"},
    {5, 6, "Valor Mínimo = ", rule_minimum<&SimulationParameters::mass>, 5, " Kg"},
};
// The maximum is split in two entries so that friction_bound_hidden is attached to the number
// alone, not to its label. The label fills columns 10 to 23, and the value at 25 leaves one blank
// between them.
const HelpLine friction_help[] = {
    {2, 2, "Informe o valor do Coeficiente de Atrito."},
    {10, 4, "Valor Máximo ="},
    {25, 4, "", help_friction_maximum, 5, " Kg/s", friction_bound_hidden},
    // the smallest value five decimals show, though 0 is accepted
    {10, 5, "Valor Mínimo = ", fixed_value<smallest_shown_value>, 5, " Kg/s"},
};

// Each help box lies inside the dialog's box, which the next pass draws again.
constexpr DesktopRepaint keep = DesktopRepaint::Keep;

// A field starts at its label's length plus 5, counted in characters and not UTF-8 bytes: "Massa
// do Corpo: " has 16, so 21. A changed label therefore needs a new field_offset. Rows go in steps
// of two. Spring constant and mass refuse zero, since an oscillator needs both. Friction's
// `.maximum` of 0 is no limit: MaximumBound::CriticalDamping selects 2 sqrt(k m) instead, so k =
// 100 and m = 1 allow up to 20.
const DialogField motion_fields[] = {
    {.label = "Amplitude do Movimento: ",
     .unit = "m",
     .row_offset = 2,
     .field_offset = 29,
     .row_width = 12,
     .width = 12,
     .decimals = 5,
     .storage = FieldStorage::Direct,
     .parameter = &SimulationParameters::amplitude,
     .limits = {.minimum = amplitude_minimum,
                .maximum = amplitude_maximum,
                .minimum_bound = MinimumBound::Accepted,
                .below_error = EntryError::BelowMinimum,
                .zero = ZeroValue::Accepted,
                .maximum_bound = MaximumBound::Fixed},
     .help = {.width = 45, .height = 8, .title = " Amplitude ", .lines = amplitude_help, .before = keep, .after = keep},
     .hides = hides(HiddenValue::Amplitude)},
    {.label = "Constante de Fase: ",
     .unit = "°",
     .row_offset = 4,
     .field_offset = 24,
     .row_width = 12,
     .width = 12,
     .decimals = 5,
     .storage = FieldStorage::PhaseDegrees,
     .parameter = &SimulationParameters::phase_degrees,
     .limits = {.minimum = phase_minimum_degrees,
                .maximum = phase_maximum_degrees,
                .minimum_bound = MinimumBound::Accepted,
                .below_error = EntryError::BelowMinimum,
                .zero = ZeroValue::Accepted,
                .maximum_bound = MaximumBound::Fixed},
     .help =
         {.width = 40, .height = 8, .title = " Constante de Fase ", .lines = phase_help, .before = keep, .after = keep},
     .hides = hides(HiddenValue::Phase)},
    {.label = "Constante Elástica da Mola: ",
     .unit = "N/m",
     .row_offset = 6,
     .field_offset = 33,
     .row_width = 12,
     .width = 12,
     .decimals = 5,
     .storage = FieldStorage::Direct,
     .parameter = &SimulationParameters::spring_constant,
     .limits = {.minimum = no_minimum,
                .maximum = spring_constant_maximum,
                .minimum_bound = MinimumBound::Accepted,
                .below_error = EntryError::BelowMinimum,
                .zero = ZeroValue::Refused,
                .maximum_bound = MaximumBound::Fixed},
     .help = {.width = 41,
              .height = 8,
              .title = " Constante Elástica da Mola ",
              .lines = spring_help,
              .before = keep,
              .after = keep},
     .hides = hides(HiddenValue::SpringConstant)},
    {.label = "Massa do Corpo: ",
     .unit = "Kg",
     .row_offset = 8,
     .field_offset = 21,
     .row_width = 12,
     .width = 12,
     .decimals = 5,
     .storage = FieldStorage::Direct,
     .parameter = &SimulationParameters::mass,
     .limits = {.minimum = no_minimum,
                .maximum = mass_maximum,
                .minimum_bound = MinimumBound::Accepted,
                .below_error = EntryError::BelowMinimum,
                .zero = ZeroValue::Refused,
                .maximum_bound = MaximumBound::Fixed},
     .help = {.width = 37, .height = 8, .title = " Massa do Corpo ", .lines = mass_help, .before = keep, .after = keep},
     .hides = hides(HiddenValue::Mass)},
    {.label = "Coeficiente de Atrito: ",
     .unit = "Kg/s",
     .row_offset = 10,
     .field_offset = 28,
     .row_width = 12,
     .width = 12,
     .decimals = 5,
     .storage = FieldStorage::Direct,
     .parameter = &SimulationParameters::friction,
     .limits = {.minimum = no_minimum,
                .maximum = 0,
                .minimum_bound = MinimumBound::Accepted,
                .below_error = EntryError::BelowMinimum,
                .zero = ZeroValue::Accepted,
                .maximum_bound = MaximumBound::CriticalDamping},
     .help = {.width = 45,
              .height = 8,
              .title = " Coeficiente de Atrito ",
              .lines = friction_help,
              .before = keep,
              .after = keep},
     .hides = hides(HiddenValue::Friction)},
};

}  // namespace

// The longest row, the spring constant's, ends its field at 33 + 12 = 45, which leaves seven of
// the 52 columns for the unit and the border. A sixth field two rows further down would need a
// greater height.
const ParameterDialog motion_dialog = {
    .title = " Alterar Valores ", .width = 52, .height = 13, .fields = motion_fields};

// The dialog has no code of its own: labels, limits, help and the parameters edited all come from
// the tables above.
void edit_motion_values() { run_dialog(motion_dialog); }
