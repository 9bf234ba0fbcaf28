// "Opções" of "Gráficos": the display mode selector, the display speed and
// the time scale.
#include "entry/entry.h"
#include "params/params.h"

namespace {

const HelpLine mode_help[] = {
    {2, 2, "Selecione o Modo de Exibição dos gráficos:"},
    {4, 4, "AUTO - O tempo evolui automaticamente;"},
    {4, 5, "MANUAL - O tempo evolui pressionando-se Enter."},
};
// The third item is a function that show_field_help calls when the box opens; the number after it
// gives the decimals. The minimum shown has its own constant because the field's limit of 0 is
// itself refused.
const HelpLine speed_help[] = {
    {2, 2, "Informe o valor da Velocidade de Exibição."},
    {12, 4, "Valor Máximo = ", fixed_value<speed_maximum>, 0, " %"},
    {12, 5, "Valor Mínimo = ", fixed_value<speed_minimum_shown>, 0, " %"},
};
// Five decimals, as in the field itself, so the limits read in the same form as the typed value.
const HelpLine scale_help[] = {
    {2, 2, "Informe o valor da Escala do Tempo"},
    {2, 3, "em segundos por pixel."},
    {3, 5, "Valor Máximo = ", rule_maximum<&SimulationParameters::time_scale>, 5, " s/pixel"},
    {3, 6, "Valor Mínimo = ", rule_minimum<&SimulationParameters::time_scale>, 5, " s/pixel"},
};

// Every help box stands on a freshly repainted desktop.
constexpr DesktopRepaint repaint = DesktopRepaint::Repaint;
// Only fills the selector's entry: run_dialog sends that field to selector_step, which stores
// without testing limits.
constexpr FieldLimits no_limits = {.minimum = 0,
                                   .maximum = 0,
                                   .minimum_bound = MinimumBound::Accepted,
                                   .below_error = EntryError::Zero,
                                   .zero = ZeroValue::Accepted,
                                   .maximum_bound = MaximumBound::Fixed};

// The order here is the Tab order, which wraps from the last field to the first. Each field_offset
// is the label's length plus 5 (3 cells of margin, 2 before the entry): 18 + 5 = 23, 24 + 5 = 29
// and 17 + 5 = 22, so a changed label needs a new offset. The selector may leave parameter null
// because its storage kind is handled before any access through it. In the other two fields a
// typed 0 is already refused by the minimum bound, which is why zero can stay Accepted;
// below_error then picks the message, "não pode ser 0" for the speed and "menor que o valor
// mínimo" for the time scale.
const DialogField display_fields[] = {
    // the selector's row: a blank unit and room for "MANUAL"
    {.label = "Modo de Exibição: ",
     .unit = " ",
     .row_offset = 2,
     .field_offset = 23,
     .row_width = 6,
     .width = 6,
     .decimals = 0,
     .storage = FieldStorage::ModeSelector,
     .parameter = nullptr,
     .limits = no_limits,
     .help = {.width = 52,
              .height = 8,
              .title = " Modo de exibição ",
              .lines = mode_help,
              .before = repaint,
              .after = repaint}},
    {.label = "Velocidade de Exibição: ",
     .unit = "%",
     .row_offset = 4,
     .field_offset = 29,
     .row_width = 3,
     .width = 3,
     .decimals = 0,
     .storage = FieldStorage::DisplaySpeed,
     .parameter = &SimulationParameters::frame_delay_ms,
     .limits = {.minimum = 0,
                .maximum = speed_maximum,
                .minimum_bound = MinimumBound::Refused,
                .below_error = EntryError::Zero,
                .zero = ZeroValue::Accepted,
                .maximum_bound = MaximumBound::Fixed},
     .help = {.width = 46,
              .height = 7,
              .title = " Velocidade de Exibição ",
              .lines = speed_help,
              .before = repaint,
              .after = repaint}},
    {.label = "Escala do Tempo: ",
     .unit = "s/pixel",
     .row_offset = 6,
     .field_offset = 22,
     .row_width = 12,
     .width = 12,
     .decimals = 5,
     .storage = FieldStorage::Direct,
     .parameter = &SimulationParameters::time_scale,
     .limits = {.minimum = 0,
                .maximum = time_scale_maximum,
                .minimum_bound = MinimumBound::Refused,
                .below_error = EntryError::BelowMinimum,
                .zero = ZeroValue::Accepted,
                .maximum_bound = MaximumBound::Fixed},
     .help = {.width = 38,
              .height = 8,
              .title = " Escala do Tempo ",
              .lines = scale_help,
              .before = repaint,
              .after = repaint}},
};

}  // namespace

// The time scale row is the widest: its unit ends 42 cells right of the box's left edge, and the
// right border stands at 45.
const ParameterDialog display_dialog = {.title = " Opções ", .width = 46, .height = 9, .fields = display_fields};

// Returns once Esc closes the dialog. There is no final commit, since each step writes to params
// at once, and a refused value keeps the dialog open even on Esc.
void edit_display_options() { run_dialog(display_dialog); }
