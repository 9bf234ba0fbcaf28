// Measured runs: each layout a class brings read and fitted back to the
// spring it came from, the runs that cannot be trusted said so, and every
// refusal in its words, naming its place and changing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "measure/measure.h"
#include "params/params.h"
#include "viz/viz.h"

namespace {

// Paths start from the source directory compiled into the test, so the working directory of the
// run does not matter.
std::string fixture(const char* name) { return std::string(QUIRTO_SOURCE_DIR) + "/tests/data/lab/" + name; }

// Reads one fixture into the shared `measurement` and `samples`, then fits them into `fit`. The
// ASSERT leaves only this helper, not the calling test: after a refused read the caller goes on
// with whatever the previous load left in those globals.
void load(const char* name, int series = 0) {
    ReadRefusal refusal;
    ASSERT_TRUE(read_measurement_file(fixture(name).c_str(), series, refusal)) << name << ": " << refusal.text;
    fit_measurement();
}

// The fixtures' springs (tests/data/lab/make_fixtures.py): k and b are
// asked back within 1 % and within 10 % or three standard uncertainties.
struct FormatCase {
    const char* file;
    // Counted from zero; the trace and the printed table add 1.
    int series;
    MeasuredQuantity quantity;
    bool units_known;
    // A free oscillation fixes only the ratios k/m and b/m, so m is handed to `spring_from_fit` as
    // known, while k and b are what the fit must find.
    long double k, m, b;
    long double amplitude;  // m, 0 when the unit is not known
};

// Rows with the same spring differ in file layout, so a miss in just one of them points at the
// reading and not at the fit. The two pasco.csv rows share k and m but not b, which shows whether
// the right series was picked.
const FormatCase format_cases[] = {
    {"phyphox.csv", 0, MeasuredQuantity::Acceleration, true, 12, 0.2L, 0.04L, 0.05L},
    {"phyphox_tab.txt", 0, MeasuredQuantity::Acceleration, true, 12, 0.2L, 0.04L, 0.05L},
    {"phyphox_tab_virgula.txt", 0, MeasuredQuantity::Acceleration, true, 12, 0.2L, 0.04L, 0.05L},
    {"phyphox_ponto_e_virgula.csv", 0, MeasuredQuantity::Acceleration, true, 12, 0.2L, 0.04L, 0.05L},
    {"vernier.txt", 0, MeasuredQuantity::Position, true, 25, 0.5L, 0.15L, 0.08L},
    {"pasco.csv", 0, MeasuredQuantity::Position, true, 18, 0.3L, 0.09L, 0.04L},
    {"pasco.csv", 1, MeasuredQuantity::Position, true, 18, 0.3L, 0.30L, 0.06L},
    {"logger.txt", 0, MeasuredQuantity::Position, true, 40, 1, 0.5L, 0.1L},
    {"duas_colunas.txt", 0, MeasuredQuantity::Position, false, 5, 0.25L, 0.05L, 0},
    {"duas_colunas_pv.txt", 0, MeasuredQuantity::Position, false, 5, 0.25L, 0.05L, 0},
    {"glitches.csv", 0, MeasuredQuantity::Position, true, 12, 0.2L, 0.04L, 0.05L},
};

TEST(Measure, EachFormatGivesBackItsSpring) {
    for (const FormatCase& c : format_cases) {
        SCOPED_TRACE(std::string(c.file) + " série " + std::to_string(c.series + 1));
        load(c.file, c.series);
        EXPECT_EQ(measurement.quantity, c.quantity);
        EXPECT_EQ(measurement.units_known, c.units_known);
        EXPECT_EQ(fit.faults, 0);
        const SpringFromFit s = spring_from_fit(c.m);
        // Prints the fitted figures beside the expected ones in parentheses; the checks follow
        // below.
        std::printf("%-28s série %d  k = %.4Lf ± %.4Lf (%.1Lf)  b = %.4Lf ± %.4Lf (%.2Lf)  R² = %.5Lf  %zu amostras\n",
                    c.file, c.series + 1, s.spring_constant, s.sigma_spring_constant, c.k, s.friction, s.sigma_friction,
                    c.b, fit.r_squared, fit.used);
        EXPECT_NEAR(s.spring_constant, c.k, 0.01L * c.k);
        // The wider tolerance wins. For b = 0.04 the 10 % share is 0.004, and three standard
        // uncertainties take over once sigma passes about 0.0013.
        EXPECT_NEAR(s.friction, c.b, std::max(0.1L * c.b, 3 * s.sigma_friction));
        EXPECT_GT(s.sigma_spring_constant, 0);
        EXPECT_GT(fit.r_squared, 0.95L);
        // An amplitude of 0 marks a file without known units, where there is no length in metres
        // to compare with. Otherwise 0.05 m must come back within 0.005 m.
        if (c.amplitude > 0) {
            EXPECT_NEAR(fit.position_amplitude, c.amplitude, 0.1L * c.amplitude);
        }
    }
}

TEST(Measure, SeriesAndColumnsAreNamed) {
    load("pasco.csv", 1);
    EXPECT_EQ(measurement.series_count, 2);
    // The index counts from zero, so the series whose header says "#2" is 1.
    EXPECT_EQ(measurement.series, 1);
    EXPECT_EQ(measurement.time_column, 4);
    EXPECT_EQ(measurement.value_column, 5);
    EXPECT_STREQ(measurement.value_header, "Posição (m) Série #2");
    EXPECT_TRUE(measurement.velocity_read);
    load("phyphox.csv");
    // the axis the phone swung along, not the magnitude
    EXPECT_EQ(measurement.value_column, 3);
    EXPECT_FALSE(measurement.velocity_read);
    load("logger.txt");
    EXPECT_EQ(measurement.value_column, 2);  // not the error column
    // The first time stays as the file has it; it is not shifted to start at zero.
    EXPECT_NEAR(samples.time[0], 12.34L, 1e-9L);
    EXPECT_NEAR(samples.value[0], 0.7L, 0.01L);  // cm to m, held 10 cm out
    load("vernier.txt");
    EXPECT_EQ(measurement.format, MeasurementFormat::Vernier);
    EXPECT_STREQ(measurement.value_header, "Position x m");
    load("duas_colunas.txt");
    EXPECT_EQ(measurement.format, MeasurementFormat::Bare);
}

TEST(Measure, GapsDuplicatesAndDropoutsAreLeftOut) {
    load("glitches.csv");
    // The counters and flags come from the same file that the format table fits without faults, so
    // these rows must be recognised and must not spoil the spring found.
    EXPECT_EQ(measurement.duplicates, 1u);
    EXPECT_EQ(measurement.dropouts, 3u);
    EXPECT_EQ(measurement.gaps, 1u);  // the row with a time and no value
    // A flagged sample keeps its place in the arrays, so later indices do not move when one is
    // left out of the fit.
    EXPECT_EQ(samples.flag[100], SampleDropout);
    EXPECT_EQ(samples.flag[151], SampleDuplicate);
}

// The program's own CSV of a run, read back: the model is found exactly.
bool to_string(const char* data, size_t length, void* context) {
    // `context` must point to a std::string, as `&csv` does in the test below. Appending keeps the
    // text whole even when it arrives in several pieces.
    static_cast<std::string*>(context)->append(data, length);
    return true;
}

TEST(Measure, TheProgramsOwnCsvGivesBackItsValues) {
    // 1500 instants 0.01 s apart cover about 15 s, some 13 periods of this spring. The damping
    // rate is b/2m = 0.3 per second, so the swing falls from 0.4 m to about 0.004 m by the end.
    RunRecord record{};
    record.parameters = default_parameters();
    record.parameters.spring_constant = 150;
    record.parameters.mass = 5;
    record.parameters.friction = 3;
    record.parameters.amplitude = 0.4L;
    record.parameters.time_step = 0.01L;
    record.instants_shown = 1500;
    std::string csv;
    ASSERT_TRUE(write_run_csv(record, true, to_string, &csv));
    ReadRefusal refusal;
    ASSERT_TRUE(read_measurement(csv.data(), csv.size(), "quirto-dados.csv", 0, refusal)) << refusal.text;
    EXPECT_EQ(measurement.format, MeasurementFormat::Quirto);
    EXPECT_TRUE(measurement.velocity_read);
    fit_measurement();
    // This must be the mass given to the record above, since k and b scale with it.
    const SpringFromFit s = spring_from_fit(5);
    EXPECT_NEAR(s.spring_constant, 150, 1e-4L);
    EXPECT_NEAR(s.friction, 3, 1e-4L);
    // The fitted amplitude belongs to the start of the window, so it is carried back to t = 0
    // before comparing. With a window starting at 1 s, 0.296 m times e^0.3 gives 0.4 m again.
    EXPECT_NEAR(fit.position_amplitude * expl(fit.damping_rate * fit.window_start), 0.4L, 1e-4L);
    EXPECT_GT(fit.r_squared, 0.999999L);
}

TEST(Measure, RunsThatCannotBeTrustedAreSaidSo) {
    const char* lines[fit_fault_lines_maximum];
    load("driven.csv");
    // `faults` is a set of bits, so one fault is tested with a mask and others may be set beside
    // it.
    EXPECT_TRUE(fit.faults & FitNotFree) << int(fit.faults);
    int n = fit_fault_lines(fit.faults, lines);
    ASSERT_GT(n, 0);
    bool named = false;
    // Searches every line returned, so the test does not depend on where this fault stands among
    // them.
    for (int i = 0; i < n; ++i) named |= std::string(lines[i]).find("oscilação livre") != std::string::npos;
    EXPECT_TRUE(named);

    load("heavy.csv");
    EXPECT_TRUE(fit.faults & FitLostInNoise) << int(fit.faults);
    n = fit_fault_lines(fit.faults, lines);
    // Stops here when there is no line, because `lines[n - 1]` below would reach before the array.
    ASSERT_GT(n, 0);
    EXPECT_STREQ(lines[n - 1], "O ajuste não é confiável: a oscilação some no ruído em menos de dois períodos.");

    // a window the student narrows to one period
    load("vernier.txt");
    // Kept in a copy because the next fit overwrites `fit`. The period in the call is still the
    // old one, as arguments are evaluated before the function runs.
    const long double start = fit.window_start;
    fit_measurement(true, start, start + fit.period);
    EXPECT_TRUE(fit.faults & FitFewPeriods);
    EXPECT_TRUE(fit.window_chosen);
}

// ---- refusals ----

std::string rows(int n, const char* format) {
    // Builds rows of time and cos(0.5·i) at steps of 0.05 s, a swing of 10 rad/s with a period of
    // about 0.63 s. `format` must take exactly two doubles. Sixteen rows span 0.75 s, just over
    // one period, while 40 rows span about three.
    std::string s;
    char line[96];
    for (int i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, format, i * 0.05, std::cos(i * 0.5));
        s += line;
    }
    return s;
}

struct RefusalCase {
    const char* what;
    // A std::string with an explicit length keeps the NUL bytes of the binary case, which a plain
    // C string would cut short.
    std::string bytes;
    int series;
    // Both count from 1, and 0 means the refusal names no such place. The column is a field in the
    // table cases but a byte position in the binary and oversized ones.
    int line, column;
    const char* text;  // the refusal starts with it
};

TEST(Measure, RefusalsNameTheirPlaceAndChangeNothing) {
    std::string bad_number = "Tempo (s);Posição (m)\n" + rows(20, "%.2f;%.4f\n");
    bad_number.insert(bad_number.find("\n0.25") + 1 + 5, "x");  // "0.25;x..."
    std::string backwards = "t\tx\n" + rows(30, "%.3f\t%.4f\n") + "1.000\t0.5\n";
    std::string many;
    many.reserve(4 << 20);
    many = rows(int(measurement_max_rows) + 1, "%.2f\t%.4f\n");
    std::string big(measurement_max_bytes + 1, ' ');
    const RefusalCase cases[] = {
        {"vazio", "", 0, 0, 0, "O arquivo está vazio."},
        {"binário", std::string("PK\x03\x04\x14\0\0\0", 8), 0, 1, 3, "Linha 1, coluna 3: o arquivo não é de texto"},
        {"sem números", "Olá, turma!\nEsta é a mola.\n", 0, 0, 0, "Nenhuma linha de números"},
        {"sem tempo", "Massa (kg);Posição (m)\n" + rows(30, "%.2f;%.4f\n"), 0, 1, 0,
         "Linha 1: nenhuma coluna de tempo no cabeçalho"},
        {"sem posição", "Tempo (s);Força (N);Energia (J)\n" + rows(30, "%.2f;%.4f;1\n"), 0, 1, 0,
         "Linha 1: nenhuma coluna de posição nem de aceleração"},
        {"número errado", bad_number, 0, 7, 2, "Linha 7, coluna 2: \"x"},
        {"tempo volta", backwards, 0, 32, 1, "Linha 32, coluna 1: o tempo volta atrás (1 s depois de 1,45 s"},
        {"poucas linhas", "t;x\n0;1\n0.1;0\n0.2;-1\n", 0, 0, 0, "Só 3 linhas de dados"},
        {"um período só", "t;x\n" + rows(16, "%.3f;%.4f\n"), 0, 0, 0, "Menos de dois períodos de oscilação"},
        {"série que falta", "Time (s);x (m)\n" + rows(40, "%.2f;%.4f\n"), 1, 1, 0,
         "Linha 1: o arquivo tem 1 série de medidas; a série 2 não existe."},
        {"linhas demais", many, 0, int(measurement_max_rows) + 1, 0,
         "Linha 250001: mais de 250000 linhas de dados; o limite é 250000."},
        {"grande demais", big, 0, 1, int(measurement_max_bytes) + 1,
         "Linha 1, coluna 16777217: o arquivo passa de 16 MiB"},
    };
    // Loads a good run first, so that there is a state each refusal could damage.
    load("vernier.txt");
    const Measurement before = measurement;
    const MeasurementFit fit_before = fit;
    const long double first = samples.value[0], last = samples.value[before.count - 1];
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        ReadRefusal refusal;
        EXPECT_FALSE(read_measurement(c.bytes.data(), c.bytes.size(), "aula.csv", c.series, refusal));
        // `rfind` with position 0 tries only the start of the text, so this asks whether the
        // refusal begins with the expected words.
        EXPECT_EQ(std::string(refusal.text).rfind(c.text, 0), 0u) << refusal.text;
        EXPECT_EQ(refusal.line, c.line);
        EXPECT_EQ(refusal.column, c.column);
        // Compares the whole struct byte by byte, so a change to any member shows without listing
        // them; of the samples only the first and last are compared.
        EXPECT_EQ(std::memcmp(&measurement, &before, sizeof before), 0);
        EXPECT_EQ(std::memcmp(&fit, &fit_before, sizeof fit), 0);
        EXPECT_EQ(samples.value[0], first);
        EXPECT_EQ(samples.value[before.count - 1], last);
    }
    ReadRefusal refusal;
    EXPECT_FALSE(read_measurement_file("/nonexistent/medida.csv", 0, refusal));
    EXPECT_STREQ(refusal.text, "Não foi possível abrir o arquivo: ele não existe.");
    // The source directory itself serves as a path that exists but is not a regular file.
    EXPECT_FALSE(read_measurement_file(QUIRTO_SOURCE_DIR, 0, refusal));
    EXPECT_STREQ(refusal.text, "Não é um arquivo comum (é uma pasta ou um dispositivo).");
}

}  // namespace
