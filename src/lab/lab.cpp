// The laboratory's keys, and "Usar estes valores".
#include "lab/lab.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "access/screen_model.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/keys.h"
#include "measure/measure.h"
#include "model/model.h"
#include "textui/format.h"
#include "viz/viz.h"

LabState lab;

namespace {

// The window's start moves by half a period a key.
void move_window(long double periods) {
    if (!fit.done || !(fit.period > 0)) return;
    const long double start = fit.window_start + periods * fit.period;
    const long double end = fit.window_end;
    if (start < samples.time[0] || start >= end) return;
    fit_measurement(true, start, end);
}

void say(bool refused, const char* first, const char* second = nullptr) {
    lab.message_refused = refused;
    lab.message_count = 0;
    std::snprintf(lab.message[lab.message_count++], lab_message_capacity, "%s", first);
    if (second) std::snprintf(lab.message[lab.message_count++], lab_message_capacity, "%s", second);
}

// The values change only where the program reads them afresh: from a menu,
// the about box or the exit question; never under an open dialog, which
// holds its fields, nor under a run, whose constants were computed at its
// start, nor between the checks and a run.
bool values_may_change = false;

void use_values() {
    if (!values_may_change) {
        say(true, "Os valores só mudam a partir do menu: feche o diálogo ou a visualização antes.");
        return;
    }
    static LessonReport report;
    SimulationParameters values = params;
    if (!use_fitted_values(values, report)) {
        say(true, "Não há ajuste para usar: abra uma medição.");
        return;
    }
    params = values;
    if (report.line_count == 0) {
        say(false,
            measurement.quantity == MeasuredQuantity::Position && measurement.units_known
                ? "Valores usados: k, atrito, amplitude e fase do ajuste."
                : "Valores usados: k e atrito do ajuste.",
            "Veja em \"Visualizar\" o modelo com eles.");
    } else {
        say(true, report.lines[0], report.line_count > 1 ? report.lines[1] : nullptr);
    }
}

}  // namespace

void install_laboratory() { overlay_screen = show_laboratory; }

bool use_fitted_values(SimulationParameters& values, LessonReport& report) {
    report = {};
    if (!fit.done || (fit.faults & FitNoConvergence)) return false;
    static ParsedLesson parsed;
    parsed = {};
    const SpringFromFit s = spring_from_fit(values.mass);
    auto put = [](const char* name, long double v, unsigned decimals) {
        for (int i = 0; i < lesson_name_count; ++i) {
            if (std::strcmp(lesson_names[i], name) != 0) continue;
            const DecimalText t = format_decimal(v, 0, decimals);
            const std::string_view text = trimmed(t);
            LessonValue& lv = parsed.values[i];
            lv.count = 1;
            lv.length = text.size() < lesson_value_capacity ? text.size() : lesson_value_capacity + 1;
            std::snprintf(lv.text, sizeof lv.text, "%.*s", int(text.size()), text.data());
        }
    };
    // as many decimals as a dialog's field takes
    put("k", s.spring_constant, 5);
    put("atrito", s.friction, 5);
    if (measurement.quantity == MeasuredQuantity::Position && measurement.units_known) {
        put("amplitude", fit.position_amplitude, 5);
        put("fase", fit.position_phase * 180 / pi_ld, 5);
    }
    apply_lesson(parsed, values, report);
    return true;
}

void show_laboratory() {
    const ScreenKind under = screen_model.kind;
    values_may_change = (under == ScreenKind::None || under == ScreenKind::Menu || under == ScreenKind::MenuHelp ||
                         under == ScreenKind::About || under == ScreenKind::ExitQuestion);
    // what the screen under it means, given back with its cells and pixels
    static ScreenModel under_model;
    under_model = screen_model;
    const bool was_graphics = graphics.active;
    if (!was_graphics) init_graphics();
    if (measurement.loaded && !fit.done) fit_measurement();
    lab.message_count = 0;
    for (;;) {
        draw_laboratory();
        const int c = read_key();
        if (c == key::esc) break;
        if (c == 'u' || c == 'U') {
            use_values();
        } else if (c == 'a' || c == 'A') {
            if (measurement.loaded) fit_measurement();
        } else if (c == 0) {
            const int scan = read_key();
            if (scan == key::left) move_instant_by(-1);
            if (scan == key::right) move_instant_by(1);
            if (scan == key::pgup) move_window(-0.5L);
            if (scan == key::pgdn) move_window(0.5L);
        }
    }
    if (!was_graphics) close_graphics();
    screen_model = under_model;
}
