// The laboratory's screen: the measurement, its fit and the model against
// time, the phase portrait, the energy bars of one instant, the table of
// fitted and model values and the keys, on the program's raised panels.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "access/screen_model.h"
#include "lab/lab.h"
#include "machine/graphics.h"
#include "measure/measure.h"
#include "model/model.h"
#include "textui/format.h"
#include "viz/viz.h"
#include "viz/viz_internal.h"

namespace {

// Draws the whole laboratory in one pass from the shared measurement, samples, fit, params and lab
// state. draw_laboratory first settles the previous values, the time axis and the instant, then
// hands the same axis and constants to the panels, so the graph, the portrait and the bars agree
// on where the model's time starts. Values become pixels through to_px, which keeps them inside
// their frames. The table and the energy bars also add text lines to the screen model, so
// model_begin and the reset of the row counter must come before them.
struct Area {
    int x1, y1, x2, y2;
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
};

// The panels are given as corner, width and height, while an Area holds two corners, both
// included. The gaps between panels are four pixels: the time panel covers x 2 to 421 and the
// phase panel starts at 426.
constexpr PanelArea title_panel{2, 2, 636, 20};
constexpr PanelArea time_panel{2, 26, 420, 224};
constexpr PanelArea phase_panel{426, 26, 212, 224};
constexpr PanelArea table_panel{2, 254, 420, 198};
constexpr PanelArea energy_panel{426, 254, 212, 198};
constexpr PanelArea legend_panel{2, 456, 636, 21};

constexpr Area time_area{10, 44, 414, 242};
constexpr Area phase_area{436, 44, 628, 242};
// One curve value is kept for each pixel column: 414 - 10 + 1 = 405. The arrays of draw_time_graph
// take their size from this, so a wider area needs no other change there.
constexpr int curve_columns = time_area.x2 - time_area.x1 + 1;

constexpr Colour measured_colour = LightCyan;
constexpr Colour fit_colour = Yellow;
constexpr Colour model_colour = LightRed;
constexpr Colour previous_colour = DarkGrey;
constexpr Colour dropout_colour = Red;

// The screen model's lines, each a row of its own.
int model_row;
// The counter rises before it is used, so after the reset to 0 in draw_laboratory the first line
// gets row 1.
void model_line(const char* text, const char* value = "", const char* unit = "") {
    model_add_line(text, ++model_row, value, unit);
}

// The time axis and where the model's time 0 falls on it.
struct Axis {
    long double t0, t1;  // ends of the axis
    long double origin;  // file time of the model's t = 0 (0 without a measurement)
};

// With a measurement the axis runs from the first sample to the last, which relies on samples in
// time order and at least one of them. The model starts at the fit's window, or at the first
// sample while there is no fit.
Axis time_axis(const OscillatorConstants& constants) {
    if (measurement.loaded) {
        const long double origin = fit.done ? fit.window_start : samples.time[0];
        return {samples.time[0], samples.time[measurement.count - 1], origin};
    }
    // Four periods, but at least one second: a period of 1.5 s gives 6 s, one of 0.1 s gives 1 s.
    const long double span = std::fmax(4 * constants.period, 1.0L);
    return {params.start_time, params.start_time + span, 0};
}

// The quantity the time graph shows: the measured one, else the position.
bool shows_acceleration() { return measurement.loaded && measurement.quantity == MeasuredQuantity::Acceleration; }

// The time given is the model's own, so callers subtract the axis' origin first. The full state is
// left in `m`, and the returned value follows the quantity the graph shows.
long double model_value(const SimulationParameters& p, const OscillatorConstants& c, long double t, MotionState& m) {
    m = {};
    m.time = t;
    evaluate_motion(p, c, m);
    return shows_acceleration() ? m.acceleration : m.position;
}

// A value as the table shows it: `decimals` after the comma.
const char* number(long double v, unsigned decimals, char* out, size_t capacity) {
    // Values that are not finite have no decimal text and become a dash. The result is the
    // caller's buffer, so two numbers in one snprintf call need two buffers.
    if (!std::isfinite(v)) {
        std::snprintf(out, capacity, "-");
        return out;
    }
    const DecimalText t = format_decimal(v, 0, decimals);
    const std::string_view s = trimmed(t);
    std::snprintf(out, capacity, "%.*s", int(s.size()), s.data());
    return out;
}

void text(int x, int y, Colour colour, const char* utf8) {
    set_color(colour);
    out_text_xy(x, y, utf8);
}

void shadowed_title(int x, int y, const char* utf8) {
    // The style and justification stay set after the title, so whoever draws text next must choose
    // its own.
    set_text_style(font_stroked, 0, 4);
    set_text_justify(justify_centre, justify_vcentre);
    text(x + 1, y, LightBlue, utf8);
    text(x, y, Blue, utf8);
}

void frame(const Area& a) {
    set_fill_style(solid_fill, Black);
    bar(a.x1, a.y1, a.x2, a.y2);
    set_color(DarkGrey);
    // The border lies one pixel outside the area, so curves drawn up to the area's edge do not
    // overwrite it.
    rectangle(a.x1 - 1, a.y1 - 1, a.x2 + 1, a.y2 + 1);
}

int to_px(long double v, long double lo, long double hi, int p0, int p1) {
    // An empty range gives the middle and avoids a division by zero; written this way the test
    // also catches a NaN end.
    if (!(hi > lo)) return (p0 + p1) / 2;
    long double f = (v - lo) / (hi - lo);
    // Values beyond the range stick to the nearer end. Inside it the mapping is linear: 0 between
    // -2 and 2, on pixels 46 to 240, gives 0.5 and so 46 + 97 = 143.
    f = std::fmax(0.0L, std::fmin(1.0L, f));
    return p0 + whole_int(nearest(f * (p1 - p0)));
}

// ---- the time graph ----

void draw_time_graph(const Axis& axis, const OscillatorConstants& constants, const OscillatorConstants& previous) {
    draw_panel(time_panel, LightGrey);
    shadowed_title(time_panel.x + time_panel.w / 2, time_panel.y + 9,
                   shows_acceleration() ? "Aceleração contra o tempo" : "Deslocamento contra o tempo");
    frame(time_area);
    const int w = curve_columns;
    const long double span = axis.t1 - axis.t0;
    // Measured and fitted values are drawn relative to the fitted equilibrium, so that they swing
    // about zero as the model does.
    const long double offset = fit.done ? fit.offset : 0;
    // Static to keep these arrays off the stack. Every slot is written again on each call, so
    // nothing carries over from the last drawing.
    static long double model_v[curve_columns], fit_v[curve_columns], previous_v[curve_columns];
    static long double low_v[curve_columns], high_v[curve_columns];
    long double scale = 0;
    MotionState m;
    for (int i = 0; i < w; ++i) {
        // Dividing by w - 1 puts the first column exactly on t0 and the last on t1.
        const long double t = axis.t0 + span * i / (w - 1);
        const long double tau = t - axis.origin;
        // NAN marks a column without a value. The model has none before its time 0, which falls
        // inside the axis when the fit's window starts after the first sample.
        model_v[i] = tau >= 0 ? model_value(params, constants, tau, m) : NAN;
        previous_v[i] = lab.has_previous && tau >= 0 ? model_value(lab.previous, previous, tau, m) : NAN;
        fit_v[i] = fit.done && t >= fit.window_start && t <= fit.window_end ? fitted_value(t) - offset : NAN;
        // The bounds start reversed, so the first sample replaces both, and a column without
        // samples keeps low above high and is skipped when drawing.
        low_v[i] = INFINITY;
        high_v[i] = -INFINITY;
        // All curves share one scale, so that their amplitudes can be compared by eye.
        for (const long double v : {model_v[i], previous_v[i], fit_v[i]})
            if (std::isfinite(v)) scale = std::fmax(scale, std::fabs(v));
    }
    if (measurement.loaded) {
        for (size_t s = 0; s < measurement.count; ++s) {
            // Flagged samples stay out of the scale; a single spike would otherwise flatten every
            // curve.
            if (samples.flag[s]) continue;
            // Samples falling on the same column are merged into their lowest and highest value.
            // With 10,000 samples about 25 share a column, and one vertical line shows their whole
            // spread without losing a peak.
            const int i = to_px(samples.time[s], axis.t0, axis.t1, 0, w - 1);
            const long double v = samples.value[s] - offset;
            low_v[i] = std::fmin(low_v[i], v);
            high_v[i] = std::fmax(high_v[i], v);
            scale = std::fmax(scale, std::fabs(v));
        }
    }
    // When everything is zero the graph still needs a range, and ±1 is used. The five per cent
    // added next keeps peaks off the frame: a largest value of 2 gives ±2.10, which is also the
    // figure printed in the corner.
    if (!(scale > 0)) scale = 1;
    scale *= 1.05L;
    const int top = time_area.y1 + 2, bottom = time_area.y2 - 2;
    // The value is negated because y grows downwards: +scale lands on `top`, 0 in the middle and
    // -scale on `bottom`.
    auto y_of = [&](long double v) { return to_px(-v, -scale, scale, top, bottom); };

    // the zero line and the fit's window
    set_color(DarkGrey);
    line(time_area.x1, y_of(0), time_area.x2, y_of(0));
    if (fit.done) {
        set_color(Green);
        const int a = time_area.x1 + to_px(fit.window_start, axis.t0, axis.t1, 0, w - 1);
        const int b = time_area.x1 + to_px(fit.window_end, axis.t0, axis.t1, 0, w - 1);
        line(a, time_area.y1, a, time_area.y2);
        line(b, time_area.y1, b, time_area.y2);
    }
    auto polyline = [&](const long double* v, Colour colour) {
        set_color(colour);
        bool have = false;
        int px = 0, py = 0;
        for (int i = 0; i < w; ++i) {
            // A gap lifts the pen, so the curve is not joined across columns without a value; the
            // next finite column only sets a new starting point.
            if (!std::isfinite(v[i])) {
                have = false;
                continue;
            }
            const int x = time_area.x1 + i, y = y_of(v[i]);
            if (have) line(px, py, x, y);
            have = true;
            px = x;
            py = y;
        }
    };
    // What is drawn later covers what came before: the previous run lies at the back, then the
    // measurement, then the model, with the fit on top.
    polyline(previous_v, previous_colour);
    if (measurement.loaded) {
        set_color(measured_colour);
        for (int i = 0; i < w; ++i)
            if (low_v[i] <= high_v[i]) line(time_area.x1 + i, y_of(high_v[i]), time_area.x1 + i, y_of(low_v[i]));
        set_color(dropout_colour);
        for (size_t s = 0; s < measurement.count; ++s) {
            // Dropouts were left out of the scale, so their short red mark may sit at the graph's
            // edge instead of at its true height.
            if (samples.flag[s] != SampleDropout) continue;
            const int x = time_area.x1 + to_px(samples.time[s], axis.t0, axis.t1, 0, w - 1);
            const int y = y_of(samples.value[s] - offset);
            line(x - 1, y, x + 1, y);
        }
    }
    polyline(model_v, model_colour);
    polyline(fit_v, fit_colour);

    // the instant of the energy bars
    set_color(White);
    // The instant is marked by short ticks at the top and bottom only, so the curves between them
    // stay visible.
    const int xi = time_area.x1 + to_px(lab.instant, axis.t0, axis.t1, 0, w - 1);
    line(xi, time_area.y1, xi, time_area.y1 + 4);
    line(xi, time_area.y2 - 4, xi, time_area.y2);

    // the axis' ends and full scale
    char a[32], b[32], line_text[96];
    set_text_style(font_bitmap, 0, 1);
    set_text_justify(justify_left, justify_vcentre);
    std::snprintf(line_text, sizeof line_text, "%s s", number(axis.t0, 2, a, sizeof a));
    text(time_area.x1, time_area.y2 + 5, Black, line_text);
    set_text_justify(justify_right, justify_vcentre);
    std::snprintf(line_text, sizeof line_text, "%s s", number(axis.t1, 2, a, sizeof a));
    text(time_area.x2, time_area.y2 + 5, Black, line_text);
    set_text_justify(justify_left, justify_vcentre);
    // A measurement without known units gets no unit; the model alone is in metres.
    const char* unit = shows_acceleration() ? (measurement.units_known ? "m/s²" : "")
                                            : (!measurement.loaded || measurement.units_known ? "m" : "");
    // Small scales get four decimals: 0.0525 would otherwise read as 0,05.
    std::snprintf(line_text, sizeof line_text, "±%s %s", number(scale, scale < 0.1L ? 4 : 2, b, sizeof b), unit);
    text(time_area.x1 + 3, time_area.y1 + 6, White, line_text);
}

// ---- the phase portrait ----

void draw_phase_portrait(const Axis& axis, const OscillatorConstants& constants, const OscillatorConstants& previous) {
    draw_panel(phase_panel, LightGrey);
    shadowed_title(phase_panel.x + phase_panel.w / 2, phase_panel.y + 9, "Retrato de fase (v por x)");
    frame(phase_area);
    constexpr int points = 400;
    // The portrait leaves out everything before the model's time 0, so samples ahead of the fit's
    // window are not plotted either.
    const long double from = std::fmax(axis.origin, axis.t0), to = axis.t1;
    const long double offset = fit.done ? fit.offset : 0;
    // Only a measured position can be set against the model's x and v; with an acceleration the
    // portrait shows the model alone.
    const bool measured = measurement.loaded && measurement.quantity == MeasuredQuantity::Position;
    long double xs = 0, vs = 0;
    MotionState m;
    // A first pass over the current model finds the largest position and velocity, since the scale
    // must be known before anything is drawn. The previous run is not part of it, so its trace may
    // flatten against the edges.
    for (int i = 0; i < points; ++i) {
        const long double tau = (from - axis.origin) + (to - from) * i / (points - 1);
        m.time = tau;
        evaluate_motion(params, constants, m);
        xs = std::fmax(xs, std::fabs(m.position));
        vs = std::fmax(vs, std::fabs(m.velocity));
    }
    // Rounded up, so that at most 3000 dots are drawn: 3000 samples give a step of 1, and 10,000
    // give 12,999 / 3000 = 4, or 2500 dots. The scaling loop and the drawing loop must use the
    // same step, or a plotted dot might not have been counted in the scale.
    const size_t step = measured ? (measurement.count + 2999) / 3000 : 1;
    if (measured)
        for (size_t s = 0; s < measurement.count; s += step) {
            if (samples.flag[s] || samples.time[s] < from) continue;
            xs = std::fmax(xs, std::fabs(samples.value[s] - offset));
            vs = std::fmax(vs, std::fabs(samples.velocity[s]));
        }
    // A model at rest gives zero ranges; 1 keeps the still point at the centre of the axes.
    if (!(xs > 0)) xs = 1;
    if (!(vs > 0)) vs = 1;
    xs *= 1.05L;
    vs *= 1.05L;
    // The two pixels of margin leave room for the dots and the marker, which extend beyond their
    // own point.
    const int l = phase_area.x1 + 2, r = phase_area.x2 - 2, t = phase_area.y1 + 2, b = phase_area.y2 - 2;
    set_color(DarkGrey);
    line(phase_area.x1, (t + b) / 2, phase_area.x2, (t + b) / 2);
    line((l + r) / 2, phase_area.y1, (l + r) / 2, phase_area.y2);
    auto trace = [&](const SimulationParameters& p, const OscillatorConstants& c, Colour colour) {
        set_color(colour);
        int px = 0, py = 0;
        for (int i = 0; i < points; ++i) {
            MotionState s{};
            s.time = (from - axis.origin) + (to - from) * i / (points - 1);
            evaluate_motion(p, c, s);
            // The velocity is negated, and its range is symmetric, so that positive velocities are
            // drawn upwards.
            const int x = to_px(s.position, -xs, xs, l, r), y = to_px(-s.velocity, -vs, vs, t, b);
            if (i > 0) line(px, py, x, y);
            px = x;
            py = y;
        }
    };
    if (lab.has_previous) trace(lab.previous, previous, previous_colour);
    trace(params, constants, model_colour);
    if (measured) {
        for (size_t s = 0; s < measurement.count; s += step) {
            if (samples.flag[s] || samples.time[s] < from) continue;
            const int x = to_px(samples.value[s] - offset, -xs, xs, l, r),
                      y = to_px(-samples.velocity[s], -vs, vs, t, b);
            set_fill_style(solid_fill, measured_colour);
            bar(x, y, x + 1, y + 1);
        }
    }
    // the instant
    m.time = lab.instant - axis.origin;
    evaluate_motion(params, constants, m);
    set_fill_style(solid_fill, White);
    const int x = to_px(m.position, -xs, xs, l, r), y = to_px(-m.velocity, -vs, vs, t, b);
    bar(x - 1, y - 1, x + 1, y + 1);
    set_text_style(font_bitmap, 0, 1);
    set_text_justify(justify_right, justify_vcentre);
    text(phase_area.x2 - 2, (t + b) / 2 - 6, White, "x");
    set_text_justify(justify_left, justify_vcentre);
    text((l + r) / 2 + 4, phase_area.y1 + 6, White, "v");
}

// ---- the energy bars ----

void draw_energy_bars(const Axis& axis, const OscillatorConstants& constants) {
    draw_panel(energy_panel, LightGrey);
    shadowed_title(energy_panel.x + energy_panel.w / 2, energy_panel.y + 9, "Energias no instante");
    MotionState m{};
    m.time = lab.instant - axis.origin;
    evaluate_motion(params, constants, m);
    // The bars are measured against the model's energy scale, not against the energies of this
    // instant, so they can be compared as the instant moves. A scale of zero is replaced by 1.
    const long double full = constants.energy_scale > 0 ? constants.energy_scale : 1;
    const struct {
        const char* label;
        long double value;
        Colour colour;
    } bars[] = {
        {"Ep", m.potential_energy, LightRed},
        {"Ec", m.kinetic_energy, LightGreen},
        {"EM", m.mechanical_energy, Yellow},
    };
    const int base = energy_panel.y + 150, height = 118;
    set_fill_style(solid_fill, Black);
    bar(energy_panel.x + 14, base - height - 2, energy_panel.x + energy_panel.w - 14, base + 1);
    char v[32], line_text[64];
    for (int i = 0; i < 3; ++i) {
        const int x = energy_panel.x + 28 + i * 58;
        // Half of the full scale gives 59 of the 118 pixels, and larger values stop at the top of
        // the black field.
        const int h = to_px(bars[i].value, 0, full, 0, height);
        set_fill_style(solid_fill, bars[i].colour);
        // At height 0 the bar's two ends coincide and would still paint a row, so it is left out.
        if (h > 0) bar(x, base - h, x + 36, base);
        set_text_style(font_bitmap, 0, 1);
        set_text_justify(justify_centre, justify_vcentre);
        text(x + 18, base + 10, Black, bars[i].label);
        text(x + 18, base + 22, Blue, number(bars[i].value, 4, v, sizeof v));
    }
    set_text_justify(justify_centre, justify_vcentre);
    // This leaves the instant's text in `v`, which the sentence for the screen model uses again
    // below; it must not be overwritten in between.
    std::snprintf(line_text, sizeof line_text, "t = %s s", number(lab.instant, 3, v, sizeof v));
    text(energy_panel.x + energy_panel.w / 2, energy_panel.y + 24, Black, line_text);
    char said[200], ep[32], ec[32], em[32];
    std::snprintf(said, sizeof said, "Energias em t = %s s: Ep %s, Ec %s, EM ", v,
                  number(bars[0].value, 4, ep, sizeof ep), number(bars[1].value, 4, ec, sizeof ec));
    // The last energy travels as the line's value with its unit, which is why the sentence ends
    // right after "EM".
    model_line(said, number(bars[2].value, 4, em, sizeof em), "J");
}

// ---- the table ----

struct TableRow {
    const char* label;
    const char* shown;
    const char* unit;
    long double fitted, sigma, model;
    // Applies alike to the fitted value, its uncertainty and the model's value, so the three can
    // be compared digit by digit.
    unsigned decimals;
};

void draw_table(const OscillatorConstants& constants) {
    draw_panel(table_panel, LightGrey);
    set_text_style(font_bitmap, 0, 1);
    const int x0 = table_panel.x + 6;
    int y = table_panel.y + 10;
    char a[40], b[40], c[40], said[200];
    // These are right edges, counted in characters of eight pixels: 30, 40 and 50 of them from x0
    // = 8 give 248, 328 and 408, inside a panel that ends at 421.
    const int col_fit = x0 + 30 * 8, col_sigma = col_fit + 10 * 8, col_model = col_sigma + 10 * 8;
    set_text_justify(justify_left, justify_vcentre);
    text(x0, y, Blue, "Grandeza");
    set_text_justify(justify_right, justify_vcentre);
    text(col_fit, y, Blue, "Medição");
    text(col_sigma, y, Blue, "±");
    text(col_model, y, Blue, "Modelo");
    y += 13;
    // A fit that did not converge leaves its columns empty here, although the time graph draws its
    // curve whenever the fit is done.
    const bool have = fit.done && !(fit.faults & FitNoConvergence);
    const SpringFromFit s = spring_from_fit(params.mass);
    // The decrement is the damping over one period: a rate of 0.1 1/s with a period of 2 s gives
    // 0.2.
    const long double model_decrement = constants.damping_rate * constants.period;
    // the labels as the screen reader says them, shorter on the screen
    const TableRow rows[] = {
        {"Período", "Período", "s", fit.period, fit.sigma_period, constants.period, 5},
        {"Frequência", "Frequência", "Hz", fit.frequency, fit.sigma_frequency, constants.frequency, 5},
        {"Frequência angular", "Freq. angular", "rad/s", fit.angular_frequency, fit.sigma_angular_frequency,
         constants.angular_frequency, 4},
        {"Taxa de amortecimento", "Amortecimento", "1/s", fit.damping_rate, fit.sigma_damping_rate,
         constants.damping_rate, 5},
        {"Decremento logarítmico", "Decremento log.", "", fit.decrement, fit.sigma_decrement, model_decrement, 5},
        {"Constante elástica", "Constante k", "N/m", s.spring_constant, s.sigma_spring_constant, params.spring_constant,
         4},
        {"Coeficiente de atrito", "Atrito b", "kg/s", s.friction, s.sigma_friction, params.friction, 5},
    };
    for (const TableRow& r : rows) {
        char label[64];
        // Without a unit the shorter format is chosen, and snprintf ignores the argument left
        // over.
        std::snprintf(label, sizeof label, r.unit[0] ? "%s (%s)" : "%s", r.shown, r.unit);
        set_text_justify(justify_left, justify_vcentre);
        text(x0, y, Black, label);
        set_text_justify(justify_right, justify_vcentre);
        if (have) {
            // The texts left in `a` and `b` are used again for the spoken line, so both must be
            // filled whenever `have` is true.
            text(col_fit, y, Blue, number(r.fitted, r.decimals, a, sizeof a));
            text(col_sigma, y, DarkGrey, number(r.sigma, r.decimals, b, sizeof b));
        }
        text(col_model, y, Red, number(r.model, r.decimals, c, sizeof c));
        if (have)
            std::snprintf(said, sizeof said, "%s: medição %s, mais ou menos %s; modelo ", r.label, a, b);
        else
            std::snprintf(said, sizeof said, "%s: modelo ", r.label);
        model_line(said, c, r.unit);
        y += 12;
    }
    y += 2;
    set_text_justify(justify_left, justify_vcentre);
    char line_text[160];
    // A loaded measurement without a usable fit prints nothing in either branch; the fault lines
    // that follow are left to give the reason.
    if (!measurement.loaded) {
        text(x0, y, Black, "Nenhuma medição: abra um arquivo em \"Medição\".");
        model_line("Nenhuma medição: abra um arquivo em Medição.");
        y += 12;
    } else if (have) {
        std::snprintf(line_text, sizeof line_text, "R² = %s   resíduo RMS = %s %s",
                      number(fit.r_squared, 5, a, sizeof a), number(fit.rms_residual, 5, b, sizeof b),
                      measurement.unit);
        text(x0, y, Black, line_text);
        model_line(line_text);
        y += 12;
        std::snprintf(line_text, sizeof line_text, "Janela de %s s a %s s, %zu amostras",
                      number(fit.window_start, 2, a, sizeof a), number(fit.window_end, 2, b, sizeof b), fit.used);
        text(x0, y, Black, line_text);
        model_line(line_text);
        y += 12;
    }
    const char* faults[fit_fault_lines_maximum];
    const int n = measurement.loaded ? fit_fault_lines(fit.faults, faults) : 0;
    // At most two faults are listed, on the screen and in the screen model alike, which leaves
    // room for the messages below them.
    for (int i = 0; i < n && i < 2; ++i) {
        // the first words are the same in every line
        const char* why = faults[i] + std::strlen("O ajuste não é confiável: ");
        if (i == 0) {
            text(x0, y, Red, "O ajuste não é confiável:");
            y += 11;
        }
        // The screen gets at most 50 bytes of the reason, while the screen model gets the whole
        // line.
        std::snprintf(line_text, sizeof line_text, "%.50s", why);
        text(x0, y, Red, line_text);
        model_line(faults[i]);
        y += 11;
    }
    for (int i = 0; i < lab.message_count; ++i) {
        model_line(lab.message[i]);
        // cut at blanks into the panel's width, as far as the panel goes
        const char* rest = lab.message[i];
        // Lines that would fall below the panel are dropped from the screen only; the full message
        // has already gone to the screen model.
        while (*rest && y < table_panel.y + table_panel.h - 4) {
            // 51 characters of eight pixels take 408, so a line starting at x = 8 ends inside the
            // panel.
            const int room = 51;
            int n = 0, cut = 0, chars = 0;
            while (rest[n] && chars < room) {
                if (rest[n] == ' ') cut = n;
                // Only bytes that begin a UTF-8 character are counted: "ção" has five bytes but
                // takes three places. `n` and `cut` stay in bytes, as snprintf's precision needs
                // them.
                if ((static_cast<unsigned char>(rest[n]) & 0xC0) != 0x80) ++chars;
                ++n;
            }
            // The rest is taken up to `n` when the text has ended or no blank offers a break. That
            // also keeps `cut` above 0, without which the loop would not move forward.
            if (!rest[n] || cut == 0) cut = n;
            std::snprintf(line_text, sizeof line_text, "%.*s", cut, rest);
            text(x0, y, lab.message_refused ? Red : Green, line_text);
            rest += cut;
            while (*rest == ' ') ++rest;
            y += 11;
        }
    }
}

void draw_title() {
    draw_panel(title_panel, LightGrey);
    char t[256];
    if (measurement.loaded)
        std::snprintf(t, sizeof t, "Laboratório: %s (%s)", measurement.name, measurement.value_header);
    else
        std::snprintf(t, sizeof t, "Laboratório: o modelo dos valores atuais");
    set_text_style(font_bitmap, 0, 1);
    set_text_justify(justify_centre, justify_vcentre);
    char cut[80];
    // 77 characters of eight pixels take 616 and fit the panel's 636; the limit counts bytes, so
    // accented names are cut a little sooner.
    std::snprintf(cut, sizeof cut, "%.77s", t);
    text(title_panel.x + title_panel.w / 2 + 1, title_panel.y + 10, White, cut);
    text(title_panel.x + title_panel.w / 2, title_panel.y + 10, Blue, cut);
}

// The legend: the curves' colours, then the keys.
void draw_legend() {
    draw_panel(legend_panel, LightGrey);
    set_text_style(font_bitmap, 0, 1);
    set_text_justify(justify_left, justify_vcentre);
    const int y = legend_panel.y + 6;
    const struct {
        Colour colour;
        const char* text;
    } keys[] = {
        {measured_colour, "Medição"}, {fit_colour, "Ajuste"}, {model_colour, "Modelo"}, {previous_colour, "Anterior"}};
    int x = legend_panel.x + 6;
    for (const auto& k : keys) {
        set_fill_style(solid_fill, k.colour);
        bar(x, y - 2, x + 10, y + 2);
        text(x + 14, y, Black, k.text);
        x += 14 + 8 * int(std::strlen(k.text)) - (k.text == keys[0].text ? 8 : 0) + 14;
    }
    text(legend_panel.x + 6, y + 10, Blue, "Esc Fechar  U Usar estes valores  ←→ Instante  PgUp PgDn Janela  A Auto");
}

}  // namespace

void move_instant_by(int steps) {
    OscillatorConstants constants;
    // Without a measurement the axis' length depends on the period, so the constants are computed
    // afresh from the current values.
    compute_constants(params, constants);
    const Axis axis = time_axis(constants);
    // On an axis of 8 s one step is 0.2 s. The result stops at the ends of the axis, so
    // draw_laboratory does not take it for an instant out of range and reset it.
    const long double t = lab.instant + steps * (axis.t1 - axis.t0) / 40;
    lab.instant = std::fmax(axis.t0, std::fmin(axis.t1, t));
}

void draw_laboratory() {
    // the previous values, when they changed since the model was drawn
    if (!lab.has_shown) {
        lab.shown = params;
        lab.has_shown = true;
    } else if (!(lab.shown == params)) {
        // The shown values must be saved before they are replaced. After a change of k from 10 to
        // 12 the faint curve has 10, and further redraws with 12 leave it alone, because only a
        // difference from the shown values moves them on.
        lab.previous = lab.shown;
        lab.has_previous = true;
        lab.shown = params;
    }
    // `previous` is zeroed since it is computed only when previous values exist; the panels check
    // lab.has_previous before evaluating it.
    OscillatorConstants constants, previous{};
    compute_constants(params, constants);
    if (lab.has_previous) compute_constants(lab.previous, previous);
    const Axis axis = time_axis(constants);
    // The instant survives redraws and reopenings while it lies on the axis. A new measurement or
    // other values can move the axis away from it, and then it is chosen again.
    if (!lab.instant_set || lab.instant < axis.t0 || lab.instant > axis.t1) {
        lab.instant = axis.origin > axis.t0 ? axis.origin : axis.t0;
        if (last_run.running) {
            // the instant the run shows
            const long double t = last_run.parameters.start_time +
                                  static_cast<long double>(last_run.instants_shown - 1) * last_run.parameters.time_step;
            // The run counts in the model's time, so the origin is added: 51 instants shown at 0.1
            // s from 0 give 5 s, which is 7 s on an axis whose origin is 2, or the axis' end if
            // that comes first.
            lab.instant = std::fmin(axis.t1, axis.origin + std::fmax(t, 0.0L));
        }
        lab.instant_set = true;
    }

    // The screen model must be started before the panels, as the table and the energy bars add
    // their lines to it while drawing.
    model_begin(ScreenKind::Laboratory, "Laboratório");
    model_row = 0;
    set_viewport(0, 0, get_max_x(), get_max_y(), true);
    set_bk_color(Black);
    clear_viewport();
    draw_title();
    draw_time_graph(axis, constants, previous);
    draw_phase_portrait(axis, constants, previous);
    // The table comes before the energy bars, which sets the order of their lines in the screen
    // model.
    draw_table(constants);
    draw_energy_bars(axis, constants);
    draw_legend();
}
