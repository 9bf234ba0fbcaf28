// A run's data as CSV, computed again from its values and its count of
// instants: the model gives every instant the same values the run showed.
#include <cstring>

#include "model/model.h"
#include "params/hidden.h"
#include "params/params.h"
#include "textui/format.h"
#include "viz/viz.h"

namespace {

// More than the panel's five decimals, so that a spreadsheet's sums and
// differences keep their digits.
constexpr unsigned csv_decimals = 10;

struct CsvOut {
    CsvSink sink;
    void* context;
    char buffer[4096];
    size_t length;
    bool ok;
};

void flush(CsvOut& out) {
    if (out.ok && out.length > 0) out.ok = out.sink(out.buffer, out.length, out.context);
    out.length = 0;
}

void put(CsvOut& out, const char* text, size_t n) {
    if (out.length + n > sizeof out.buffer) flush(out);
    if (n > sizeof out.buffer) {
        if (out.ok) out.ok = out.sink(text, n, out.context);
        return;
    }
    std::memcpy(out.buffer + out.length, text, n);
    out.length += n;
}

void put(CsvOut& out, const char* text) { put(out, text, std::strlen(text)); }

// A number in quotes: a spreadsheet that splits cells at commas as well as
// at semicolons (LibreOffice's import does, as it comes) keeps the decimal
// comma inside the cell, and still reads the cell as a number.
void put_number(CsvOut& out, long double value) {
    const DecimalText t = format_decimal(value, 0, csv_decimals);
    std::string_view v = trimmed(t);
    // a value that rounds to zero is written without a sign
    if (v.size() > 1 && v[0] == '-' && v.find_first_of("123456789") == std::string_view::npos) v.remove_prefix(1);
    put(out, "\"");
    put(out, v.data(), v.size());
    put(out, "\"");
}

void put_value_line(CsvOut& out, const char* label, long double value) {
    put(out, label);
    put(out, ";");
    put_number(out, value);
    put(out, "\r\n");
}

// The rows' columns, in order, as the results panel names them.
constexpr int column_count = 8;
constexpr ResultValue column_values[column_count] = {ResultValue::Time,
                                                     ResultValue::Position,
                                                     ResultValue::Velocity,
                                                     ResultValue::Acceleration,
                                                     ResultValue::MechanicalEnergy,
                                                     ResultValue::PotentialEnergy,
                                                     ResultValue::KineticEnergy,
                                                     ResultValue::Force};

}  // namespace

bool write_run_csv(const RunRecord& record, bool byte_order_mark, CsvSink sink, void* context) {
    static CsvOut out;  // its buffer is too large for a small stack
    out.sink = sink;
    out.context = context;
    out.length = 0;
    out.ok = true;

    OscillatorConstants constants;
    compute_constants(record.parameters, constants);

    if (byte_order_mark) put(out, "\xEF\xBB\xBF");
    const SimulationParameters& p = record.parameters;
    // A value the lesson hid, and every result that would give it away,
    // is left out: its line above the header, its column below it.
    if (!value_hidden(HiddenValue::Amplitude)) put_value_line(out, "Amplitude do Movimento (m)", p.amplitude);
    if (!value_hidden(HiddenValue::Phase)) put_value_line(out, "Constante de Fase (°)", p.phase_degrees);
    if (!value_hidden(HiddenValue::SpringConstant))
        put_value_line(out, "Constante Elástica da Mola (N/m)", p.spring_constant);
    if (!value_hidden(HiddenValue::Mass)) put_value_line(out, "Massa do Corpo (Kg)", p.mass);
    if (!value_hidden(HiddenValue::Friction)) put_value_line(out, "Coeficiente de Atrito (Kg/s)", p.friction);
    put_value_line(out, "Intervalo de Tempo (s)", p.time_step);
    put_value_line(out, "Tempo Inicial (s)", p.start_time);
    put_value_line(out, "Velocidade de Exibição (%)", display_speed(p));
    put_value_line(out, "Escala do Tempo (s/pixel)", p.time_scale);
    put(out, p.display_mode == Manual ? "Modo de Exibição;MANUAL\r\n" : "Modo de Exibição;AUTO\r\n");
    if (!result_hidden(ResultValue::Period)) put_value_line(out, "Período (s)", constants.period);
    if (!result_hidden(ResultValue::Frequency)) put_value_line(out, "Freqüência (Hz)", constants.frequency);
    if (!result_hidden(ResultValue::AngularFrequency))
        put_value_line(out, "Freqüência Angular (rad/s)", constants.angular_frequency);
    put(out, "\r\n");
    static constexpr const char* headers[column_count] = {"Tempo (s)",
                                                          "Posição (m)",
                                                          "Velocidade (m/s)",
                                                          "Aceleração (m/s²)",
                                                          "Energia Mecânica (J)",
                                                          "Energia Potencial (J)",
                                                          "Energia Cinética (J)",
                                                          "Força (N)"};
    bool shown[column_count];
    bool first = true;
    for (int c = 0; c < column_count; ++c) {
        shown[c] = !result_hidden(column_values[c]);
        if (!shown[c]) continue;
        if (!first) put(out, ";");
        put(out, headers[c]);
        first = false;
    }
    put(out, "\r\n");

    MotionState motion{};
    // the time as the run advances it, one step added at a time
    motion.time = p.start_time;
    for (int64_t i = 0; i < record.instants_shown && out.ok; ++i) {
        evaluate_motion(p, constants, motion);
        const long double cells[] = {motion.time,
                                     motion.position,
                                     motion.velocity,
                                     motion.acceleration,
                                     motion.mechanical_energy,
                                     motion.potential_energy,
                                     motion.kinetic_energy,
                                     motion.force};
        bool first_cell = true;
        for (int c = 0; c < column_count; ++c) {
            if (!shown[c]) continue;
            if (!first_cell) put(out, ";");
            put_number(out, cells[c]);
            first_cell = false;
        }
        put(out, "\r\n");
        motion.time += p.time_step;
    }
    flush(out);
    return out.ok;
}
