// "Opções" of "Dados": the time step, typed as a count of hundred-thousandths
// of a second behind a fixed "0,0", and the start time.
#include "entry/entry.h"
#include "params/params.h"

namespace {

const HelpLine step_help[] = {
    {2, 2, "Informe o valor do Intervalo de Tempo."},
    {2, 3, "O valor inserido é dividido por 100.000."},
    {6, 5, "Valor Máximo = 9999 => ", fixed_value<time_step_maximum>, 5, " s"},
    {6, 6, "Valor Mínimo = 1 => ", fixed_value<time_step_minimum>, 5, " s"},
};
const HelpLine start_help[] = {
    {2, 2, "Informe o valor do Tempo Inicial"},
    {2, 3, "em segundos."},
    {4, 5, "Valor Máximo = ", fixed_value<start_time_maximum>, 5, " s"},
    {4, 6, "Valor Mínimo = ", fixed_value<start_time_minimum>, 0, " s"},
};

// The count's row shows the time step with no room and no decimals: the
// count, drawn over it, continues the label's "0,0".
const DialogField time_fields[] = {
    {"Intervalo de Tempo (dt):  0,0",
     "s",
     2,
     32,
     2,
     4,
     0,
     FieldStorage::StepCount,
     &params.time_step,
     {0, time_step_maximum, MinimumBound::Refused, EntryError::BelowMinimum, ZeroValue::Accepted, MaximumBound::Fixed},
     // reaches beyond the dialog's box: the desktop is repainted after it
     {44, 8, " Intervalo de Tempo (dt) ", step_help, DesktopRepaint::Keep, DesktopRepaint::Repaint}},
    {"Tempo Inicial (t0): ",
     "s",
     4,
     25,
     12,
     12,
     5,
     FieldStorage::Direct,
     &params.start_time,
     {start_time_minimum, start_time_maximum, MinimumBound::Accepted, EntryError::BelowMinimum, ZeroValue::Accepted,
      MaximumBound::Fixed},
     {36, 8, " Tempo Inicial ", start_help, DesktopRepaint::Repaint, DesktopRepaint::Repaint}},
};

}  // namespace

const ParameterDialog time_dialog = {" Opções ", 42, 7, time_fields};

void edit_time_options() { run_dialog(time_dialog); }
