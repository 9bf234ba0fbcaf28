// "Opções" of "Dados": the time step, typed as a count of hundred-thousandths
// of a second behind a fixed "0,0", and the start time.
#include "entry/entry.h"
#include "params/params.h"

namespace {

const HelpLine step_help[] = {
    {2, 2, "Informe o valor do Intervalo de Tempo."},
    {2, 3, "O valor inserido é dividido por 100.000."},
    {6, 5, "Valor Máximo = 9999 => ", rule_maximum<&SimulationParameters::time_step>, 5, " s"},
    {6, 6, "Valor Mínimo = 1 => ", rule_minimum<&SimulationParameters::time_step>, 5, " s"},
};
const HelpLine start_help[] = {
    {2, 2, "Informe o valor do Tempo Inicial"},
    {2, 3, "em segundos."},
    {4, 5, "Valor Máximo = ", rule_maximum<&SimulationParameters::start_time>, 5, " s"},
    {4, 6, "Valor Mínimo = ", rule_minimum<&SimulationParameters::start_time>, 0, " s"},
};

// The count's row shows the time step with no room and no decimals: the
// count, drawn over it, continues the label's "0,0".
const DialogField time_fields[] = {
    {.label = "Intervalo de Tempo (dt):  0,0",
     .unit = "s",
     .row_offset = 2,
     .field_offset = 32,
     .row_width = 2,
     .width = 4,
     .decimals = 0,
     .storage = FieldStorage::StepCount,
     .parameter = &SimulationParameters::time_step,
     .limits = {.minimum = 0,
                .maximum = time_step_maximum,
                .minimum_bound = MinimumBound::Refused,
                .below_error = EntryError::BelowMinimum,
                .zero = ZeroValue::Accepted,
                .maximum_bound = MaximumBound::Fixed},
     // reaches beyond the dialog's box: the desktop is repainted after it
     .help = {.width = 44,
              .height = 8,
              .title = " Intervalo de Tempo (dt) ",
              .lines = step_help,
              .before = DesktopRepaint::Keep,
              .after = DesktopRepaint::Repaint}},
    {.label = "Tempo Inicial (t0): ",
     .unit = "s",
     .row_offset = 4,
     .field_offset = 25,
     .row_width = 12,
     .width = 12,
     .decimals = 5,
     .storage = FieldStorage::Direct,
     .parameter = &SimulationParameters::start_time,
     .limits = {.minimum = start_time_minimum,
                .maximum = start_time_maximum,
                .minimum_bound = MinimumBound::Accepted,
                .below_error = EntryError::BelowMinimum,
                .zero = ZeroValue::Accepted,
                .maximum_bound = MaximumBound::Fixed},
     .help = {.width = 36,
              .height = 8,
              .title = " Tempo Inicial ",
              .lines = start_help,
              .before = DesktopRepaint::Repaint,
              .after = DesktopRepaint::Repaint}},
};

}  // namespace

const ParameterDialog time_dialog = {.title = " Opções ", .width = 42, .height = 7, .fields = time_fields};

void edit_time_options() { run_dialog(time_dialog); }
