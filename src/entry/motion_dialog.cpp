// "Alterar Valores": amplitude, phase constant, spring constant, mass and
// friction coefficient.
#include "entry/entry.h"
#include "params/params.h"

namespace {

constexpr long double no_minimum = 0;

const HelpLine amplitude_help[] = {
    {2, 2, "Informe o valor da Amplitude do Movimento"},
    {2, 3, "em metros."},
    {9, 5, "Valor Máximo = ", fixed_value<amplitude_maximum>, 5, " m"},
    {9, 6, "Valor Mínimo = ", fixed_value<amplitude_minimum>, 5, " m"},
};
const HelpLine phase_help[] = {
    {2, 2, "Informe o valor da Constante de Fase"},
    {2, 3, "em graus."},
    {6, 5, "Valor Máximo = ", fixed_value<phase_maximum_degrees>, 5, " °"},
    {6, 6, "Valor Mínimo = ", fixed_value<phase_minimum_degrees>, 5, " °"},
};
const HelpLine spring_help[] = {
    {2, 2, "Informe o valor da Constante Elástica"},
    {2, 3, "da Mola em Newtons por metro."},
    {6, 5, "Valor Máximo = ", fixed_value<spring_constant_maximum>, 5, " N/m"},
    {6, 6, "Valor Mínimo = ", fixed_value<smallest_shown_value>, 5, " N/m"},
};
const HelpLine mass_help[] = {
    {2, 2, "Informe o valor da Massa do Corpo"},
    {2, 3, "em quilogramas."},
    {5, 5, "Valor Máximo = ", fixed_value<mass_maximum>, 5, " Kg"},
    {5, 6, "Valor Mínimo = ", fixed_value<smallest_shown_value>, 5, " Kg"},
};
const HelpLine friction_help[] = {
    {2, 2, "Informe o valor do Coeficiente de Atrito."},
    {10, 4, "Valor Máximo ="},
    {25, 4, "", help_friction_maximum, 5, " Kg/s"},
    {10, 5, "Valor Mínimo = ", fixed_value<smallest_shown_value>, 5, " Kg/s"},
};

// Each help box lies inside the dialog's box, which the next pass draws again.
constexpr DesktopRepaint keep = DesktopRepaint::Keep;

const DialogField motion_fields[] = {
    {"Amplitude do Movimento: ",
     "m",
     2,
     29,
     12,
     12,
     5,
     FieldStorage::Direct,
     &params.amplitude,
     {amplitude_minimum, amplitude_maximum, MinimumBound::Accepted, EntryError::BelowMinimum, ZeroValue::Accepted,
      MaximumBound::Fixed},
     {45, 8, " Amplitude ", amplitude_help, keep, keep}},
    {"Constante de Fase: ",
     "°",
     4,
     24,
     12,
     12,
     5,
     FieldStorage::PhaseDegrees,
     &params.phase_degrees,
     {phase_minimum_degrees, phase_maximum_degrees, MinimumBound::Accepted, EntryError::BelowMinimum,
      ZeroValue::Accepted, MaximumBound::Fixed},
     {40, 8, " Constante de Fase ", phase_help, keep, keep}},
    {"Constante Elástica da Mola: ",
     "N/m",
     6,
     33,
     12,
     12,
     5,
     FieldStorage::Direct,
     &params.spring_constant,
     {no_minimum, spring_constant_maximum, MinimumBound::Accepted, EntryError::BelowMinimum, ZeroValue::Refused,
      MaximumBound::Fixed},
     {41, 8, " Constante Elástica da Mola ", spring_help, keep, keep}},
    {"Massa do Corpo: ",
     "Kg",
     8,
     21,
     12,
     12,
     5,
     FieldStorage::Direct,
     &params.mass,
     {no_minimum, mass_maximum, MinimumBound::Accepted, EntryError::BelowMinimum, ZeroValue::Refused,
      MaximumBound::Fixed},
     {37, 8, " Massa do Corpo ", mass_help, keep, keep}},
    {"Coeficiente de Atrito: ",
     "Kg/s",
     10,
     28,
     12,
     12,
     5,
     FieldStorage::Direct,
     &params.friction,
     {no_minimum, 0, MinimumBound::Accepted, EntryError::BelowMinimum, ZeroValue::Accepted,
      MaximumBound::CriticalDamping},
     {45, 8, " Coeficiente de Atrito ", friction_help, keep, keep}},
};

}  // namespace

const ParameterDialog motion_dialog = {" Alterar Valores ", 52, 13, motion_fields};

void edit_motion_values() { run_dialog(motion_dialog); }
