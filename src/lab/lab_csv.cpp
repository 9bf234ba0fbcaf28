// The data the hosts save ("Dados", Ctrl+D): the run's CSV, then the
// measurement, its fit and the residuals in the same layout (";", the
// decimal comma, a header, one row a sample).
#include <cstdio>
#include <cstring>

#include "lab/lab.h"
#include "measure/measure.h"
#include "textui/format.h"
#include "viz/viz.h"

namespace {

// Streams everything through a caller's sink, with one success flag that stops all later output
// once a write fails. write_lab_csv sends the run first, if one has started, then the loaded
// measurement with its fit values and one row a sample. The text pieces go through put, and the
// numbers reach it by way of put_number. The table of samples has five columns in every row,
// whether or not the fit covers that sample.
constexpr unsigned csv_decimals = 10;

struct Out {
    CsvSink sink;
    void* context;
    // Latches the first failure: put checks it before calling the sink, so callers may chain
    // writes and test it once at the end.
    bool ok;
};

void put(Out& o, const char* text) {
    if (o.ok) o.ok = o.sink(text, std::strlen(text), o.context);
}

void put_number(Out& o, long double v) {
    const DecimalText t = format_decimal(v, 0, csv_decimals);
    std::string_view s = trimmed(t);
    // A value that rounds to zero loses its minus sign: -0.00000000001 has no digit from 1 to 9
    // left at ten decimals, so it is written as plain zero.
    if (s.size() > 1 && s[0] == '-' && s.find_first_of("123456789") == std::string_view::npos) s.remove_prefix(1);
    // in quotes, as the run's numbers are: a cell a spreadsheet splitting
    // at commas too keeps whole
    char cell[decimal_text_capacity + 3];
    // The three extra bytes of the cell hold the two quotes and the terminator.
    std::snprintf(cell, sizeof cell, "\"%.*s\"", int(s.size()), s.data());
    put(o, cell);
}

void put_value_line(Out& o, const char* label, long double v) {
    put(o, label);
    put(o, ";");
    put_number(o, v);
    put(o, "\r\n");
}

}  // namespace

bool lab_data_available() { return last_run.started || measurement.loaded; }

bool write_lab_csv(bool byte_order_mark, CsvSink sink, void* context) {
    Out o{sink, context, true};
    if (last_run.started) {
        o.ok = write_run_csv(last_run, byte_order_mark, sink, context);
        // The mark may stand only at the very start of the output, so once the run's part has had
        // it the measurement's part must not write another.
        byte_order_mark = false;
        put(o, "\r\n");
    }
    // With neither a run nor a measurement nothing reaches the sink and the result is still true;
    // lab_data_available is the test for having data.
    if (!measurement.loaded) return o.ok;
    if (byte_order_mark) put(o, "\xEF\xBB\xBF");
    put(o, "Medição;");
    put(o, measurement.name);
    put(o, "\r\n");
    put(o, "Coluna;");
    put(o, measurement.value_header);
    put(o, "\r\n");
    if (fit.done) {
        // The spring constant and friction are computed with the current mass, not one stored with
        // the fit, which is why the mass gets a row too.
        const SpringFromFit s = spring_from_fit(params.mass);
        put_value_line(o, "Início da janela (s)", fit.window_start);
        put_value_line(o, "Fim da janela (s)", fit.window_end);
        put_value_line(o, "Amplitude ajustada", fit.amplitude);
        put_value_line(o, "Fase ajustada (rad)", fit.phase);
        put_value_line(o, "Equilíbrio ajustado", fit.offset);
        put_value_line(o, "Período (s)", fit.period);
        put_value_line(o, "Incerteza do período (s)", fit.sigma_period);
        put_value_line(o, "Frequência angular (rad/s)", fit.angular_frequency);
        put_value_line(o, "Incerteza da frequência angular (rad/s)", fit.sigma_angular_frequency);
        put_value_line(o, "Taxa de amortecimento (1/s)", fit.damping_rate);
        put_value_line(o, "Incerteza da taxa de amortecimento (1/s)", fit.sigma_damping_rate);
        put_value_line(o, "Decremento logarítmico", fit.decrement);
        put_value_line(o, "Incerteza do decremento logarítmico", fit.sigma_decrement);
        put_value_line(o, "Massa usada (kg)", params.mass);
        put_value_line(o, "Constante elástica (N/m)", s.spring_constant);
        put_value_line(o, "Incerteza da constante elástica (N/m)", s.sigma_spring_constant);
        put_value_line(o, "Coeficiente de atrito (kg/s)", s.friction);
        put_value_line(o, "Incerteza do coeficiente de atrito (kg/s)", s.sigma_friction);
        put_value_line(o, "R²", fit.r_squared);
        put_value_line(o, "Resíduo RMS", fit.rms_residual);
        const char* faults[fit_fault_lines_maximum];
        const int n = fit_fault_lines(fit.faults, faults);
        for (int i = 0; i < n; ++i) {
            put(o, faults[i]);
            put(o, "\r\n");
        }
    }
    put(o, "\r\n");
    put(o, "Tempo (s);Medição;Ajuste;Resíduo;No ajuste\r\n");
    for (size_t i = 0; i < measurement.count && o.ok; ++i) {
        const long double t = samples.time[i];
        put_number(o, t);
        put(o, ";");
        put_number(o, samples.value[i]);
        // Both ends of the window count as inside.
        const bool inside = fit.done && t >= fit.window_start && t <= fit.window_end;
        put(o, ";");
        if (inside) put_number(o, fitted_value(t));
        put(o, ";");
        if (inside) put_number(o, samples.value[i] - fitted_value(t));
        // A sample's flag wins over the window: a duplicate inside it still gets its fitted value
        // and residual, but is not marked "sim".
        put(o, samples.flag[i] == SampleDuplicate ? ";duplicada\r\n"
               : samples.flag[i] == SampleDropout ? ";pico\r\n"
               : inside                           ? ";sim\r\n"
                                                  : ";não\r\n");
    }
    return o.ok;
}
