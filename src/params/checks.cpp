// The checks made between "Visualizar" and the graphics screen: the range of
// every parameter, the fit of the time scale to the time step, and the notice
// shown when the graphics screen cannot be started.
#include <cmath>
#include <cstring>

#include "params/params.h"
#include "platform/console.h"
#include "textui/format.h"
#include "textui/screen.h"

long double sweep_span;

namespace {

// A red message box with the title " ATENÇÃO ", over a freshly drawn frame.
void draw_notice_box(int left, int top, int width, int height) {
    redraw_frame();
    show_press_any_key();
    text_box.left = static_cast<uint8_t>(left);
    text_box.top = static_cast<uint8_t>(top);
    text_box.width = static_cast<uint8_t>(width);
    text_box.height = static_cast<uint8_t>(height);
    text_background(Red);
    text_color(Yellow);
    draw_box();
    text_background(LightGrey);
    text_color(Blue);
    write_at(35, top, " ATENÇÃO ");
    text_background(Red);
    text_color(Yellow);
}

// Tone, then one key code: of an extended key the scan code is left for the
// menu that reopens.
void sound_and_wait() {
    park_cursor();
    error_beep();
    last_key = static_cast<uint8_t>(read_key());
}

// Rounds to a 40-bit significand, to nearest with ties away from zero.
long double round_to_40_bits(long double x) {
    if (x == 0 || !std::isfinite(x)) return x;
    int e = 0;
    const long double f = std::frexp(x, &e);        // 0.5 <= |f| < 1
    const long double scaled = std::ldexp(f, 40);   // 40 integer bits, exact
    return std::ldexp(std::round(scaled), e - 40);  // round(): halves away from zero
}

}  // namespace

long double friction_maximum() {
    long double product = params.spring_constant * params.mass;
    if (!(product > 0)) product = 0;
    return 2 * std::sqrt(product) - friction_margin;
}

bool check_parameters() {
    const SimulationParameters& p = params;
    if (!(p.amplitude <= amplitude_maximum)) return false;
    if (!(p.amplitude >= amplitude_minimum)) return false;
    if (!(p.phase_degrees <= phase_maximum_degrees)) return false;
    if (!(p.phase_degrees >= phase_minimum_degrees)) return false;
    if (!(p.spring_constant <= spring_constant_maximum)) return false;
    if (!(p.spring_constant > 0)) return false;
    if (!(p.mass <= mass_maximum)) return false;
    if (!(p.mass > 0)) return false;
    if (!(p.friction >= 0)) return false;
    if (!(p.friction <= friction_maximum())) return false;
    // The smallest step a count of the dialog makes, as the error list and
    // the help name it: a typed count below 1 (0,5) is not a step the
    // dialog can show, and the list calls it too small.
    if (!(p.time_step >= time_step_minimum)) return false;
    if (!(p.time_step <= time_step_maximum)) return false;
    if (!(p.start_time >= start_time_minimum)) return false;
    if (!(p.start_time <= start_time_maximum)) return false;
    if (!(p.time_scale > 0)) return false;
    if (!(p.time_scale <= time_scale_maximum)) return false;
    return true;
}

void show_error_list() {
    draw_notice_box(7, 6, 65, 12);
    write_at(10, 8, "Erro(s) encontrado(s):");

    const SimulationParameters& p = params;
    const char* lines[8];
    int count = 0;
    if (p.amplitude > amplitude_maximum)
        lines[count++] = "Amplitude maior que o seu valor máximo.";
    else if (p.amplitude < amplitude_minimum)
        lines[count++] = "Amplitude menor que o seu valor mínimo.";

    if (p.phase_degrees > phase_maximum_degrees)
        lines[count++] = "Constante de Fase maior que o seu valor máximo.";
    else if (p.phase_degrees < phase_minimum_degrees)
        lines[count++] = "Constante de Fase menor que o seu valor mínimo.";

    if (p.spring_constant < 0)
        lines[count++] = "Constante Elástica da Mola menor que o seu valor mínimo.";
    else if (p.spring_constant == 0)
        lines[count++] = "Constante Elástica da Mola = 0.";
    else if (p.spring_constant > spring_constant_maximum)
        lines[count++] = "Constante Elástica da Mola maior que o seu valor máximo.";

    if (p.mass < 0)
        lines[count++] = "Massa do Corpo menor que o seu valor mínimo.";
    else if (p.mass == 0)
        lines[count++] = "Massa do Corpo = 0.";
    else if (p.mass > mass_maximum)
        lines[count++] = "Massa do Corpo maior que o seu valor máximo.";

    if (p.friction < 0)
        lines[count++] = "Coeficiente de Atrito menor que o seu valor mínimo.";
    else if (p.friction > friction_maximum())
        lines[count++] = "Coeficiente de Atrito maior que o seu valor máximo.";

    if (p.time_step == 0)
        lines[count++] = "Intervalo de Tempo = 0.";
    else if (p.time_step > time_step_maximum)
        lines[count++] = "Intervalo de Tempo maior que o seu valor máximo.";
    else if (p.time_step < time_step_minimum)
        lines[count++] = "Intervalo de Tempo menor que o seu valor mínimo.";

    if (p.start_time < start_time_minimum)
        lines[count++] = "Tempo Inicial menor que o seu valor mínimo.";
    else if (p.start_time > start_time_maximum)
        lines[count++] = "Tempo Inicial maior que o seu valor máximo.";

    if (p.time_scale < 0)
        lines[count++] = "Escala do Tempo menor que o seu valor mínimo.";
    else if (p.time_scale == 0)
        lines[count++] = "Escala do Tempo = 0";
    else if (p.time_scale > time_scale_maximum)
        lines[count++] = "Escala do Tempo maior que o seu valor máximo.";

    for (int i = 0; i < count; ++i) write_at(12, 9 + i, lines[i]);
    sound_and_wait();
    show_menu_keys();
}

long double sweep_steps() { return std::nearbyint(params.time_scale * sweep_pixels / params.time_step); }

bool time_scale_fits() {
    long double s = params.time_scale * sweep_pixels;
    const long double whole = std::trunc(s);
    s = whole + std::nearbyint((s - whole) * 100000) / 100000;
    sweep_span = s;
    // A sweep that rounds to no time at all holds no step: it is corrected
    // like a count of steps that rounds to 0.
    if (s == 0) return false;
    const long double steps = s / params.time_step;
    if (steps - std::trunc(steps) != 0) return false;
    // Five decimals of a sweep hide most of a time scale below 0,00001: the
    // run counts its points from the unrounded scale, and its last point
    // must still fall on the right end of the axis (0,000000075 s/pixel over
    // 0,00001 s rounds to a sweep of 2 steps, which the run draws 133 pixels
    // apart, the last at 267).
    return std::nearbyint(sweep_steps() * params.time_step / params.time_scale) == sweep_pixels;
}

void correct_time_scale() {
    long double n = sweep_steps();
    // A sweep shorter than half a step would round to no step at all: keep
    // one step per sweep so that the time scale never becomes 0.
    if (n < 1) n = 1;
    long double corrected = round_to_40_bits(n * params.time_step / sweep_pixels);
    // Rounding up must not carry the scale past its maximum, which the next
    // check would refuse: take the whole count of steps just below instead.
    if (corrected > time_scale_maximum && n > 1)
        corrected = round_to_40_bits((n - 1) * params.time_step / sweep_pixels);

    // The corrected value is stored whenever it differs, even by the 40-bit
    // rounding alone, but a correction that shows as the value already
    // shown tells the student nothing: no notice then.
    const DecimalText shown = format_decimal(corrected, 12, 5);
    const DecimalText before = format_decimal(params.time_scale, 12, 5);
    params.time_scale = corrected;
    if (trimmed(shown) == trimmed(before)) return;

    draw_notice_box(8, 10, 64, 5);
    write_at(12, 12, "* A Escala do Tempo foi corrigida para ");
    set_window(51, 12, 78, 12);
    goto_xy(1, 1);
    write_text(trimmed(shown));
    write_text(" s/pixel");

    whole_screen();
    sound_and_wait();
    show_menu_keys();
}

void show_graphics_failure() {
    draw_notice_box(12, 9, 55, 7);
    write_at(18, 11, "Erro encontrado ao inicializar o gráfico!");
    write_at(18, 13, "Abandonando o programa . . .");
    sound_and_wait();
}
