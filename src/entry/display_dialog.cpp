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
const HelpLine speed_help[] = {
    {2, 2, "Informe o valor da Velocidade de Exibição."},
    {12, 4, "Valor Máximo = ", fixed_value<speed_maximum>, 0, " %"},
    {12, 5, "Valor Mínimo = ", fixed_value<speed_minimum_shown>, 0, " %"},
};
const HelpLine scale_help[] = {
    {2, 2, "Informe o valor da Escala do Tempo"},
    {2, 3, "em segundos por pixel."},
    {3, 5, "Valor Máximo = ", fixed_value<time_scale_maximum>, 5, " s/pixel"},
    {3, 6, "Valor Mínimo = ", fixed_value<smallest_shown_value>, 5, " s/pixel"},
};

// Every help box stands on a freshly repainted desktop.
constexpr DesktopRepaint repaint = DesktopRepaint::Repaint;
constexpr FieldLimits no_limits = {
    0, 0, MinimumBound::Accepted, EntryError::Zero, ZeroValue::Accepted, MaximumBound::Fixed};

const DialogField display_fields[] = {
    // the selector's row: a blank unit and room for "MANUAL"
    {"Modo de Exibição: ",
     " ",
     2,
     23,
     6,
     6,
     0,
     FieldStorage::ModeSelector,
     nullptr,
     no_limits,
     {52, 8, " Modo de exibição ", mode_help, repaint, repaint}},
    {"Velocidade de Exibição: ",
     "%",
     4,
     29,
     3,
     3,
     0,
     FieldStorage::DisplaySpeed,
     &params.frame_delay_ms,
     {0, speed_maximum, MinimumBound::Refused, EntryError::Zero, ZeroValue::Accepted, MaximumBound::Fixed},
     {46, 7, " Velocidade de Exibição ", speed_help, repaint, repaint}},
    {"Escala do Tempo: ",
     "s/pixel",
     6,
     22,
     12,
     12,
     5,
     FieldStorage::Direct,
     &params.time_scale,
     {0, time_scale_maximum, MinimumBound::Refused, EntryError::BelowMinimum, ZeroValue::Accepted, MaximumBound::Fixed},
     {38, 8, " Escala do Tempo ", scale_help, repaint, repaint}},
};

}  // namespace

const ParameterDialog display_dialog = {" Opções ", 46, 9, display_fields};

void edit_display_options() { run_dialog(display_dialog); }
