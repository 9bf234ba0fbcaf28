// The laboratory's fit: a synthetic measured run of 10 000 and 100 000
// samples (a phone at 50 Hz, noise and an offset), fitted from its first
// guess to the end; and reading the same run from its CSV text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "measure/measure.h"

namespace {

// x(t) of k = 12 N/m, m = 0.2 kg, b = 0.04 kg/s at 50 Hz, with noise.
std::string synthetic_csv(int n) {
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 0.0005);
    const double g = 0.1, w = std::sqrt(60 - g * g);
    std::string csv = "\"Time (s)\",\"Position (m)\"\n";
    char line[64];
    for (int i = 0; i < n; ++i) {
        const double t = i / 50.0;
        // slow enough to show its decay across the longest run
        const double x = 0.3 + 0.05 * std::exp(-g * 0.001 * t) * std::cos(w * t) + noise(random);
        std::snprintf(line, sizeof line, "%.6f,%.7f\n", t, x);
        csv += line;
    }
    return csv;
}

void load(int n) {
    const std::string csv = synthetic_csv(n);
    ReadRefusal refusal;
    if (!read_measurement(csv.data(), csv.size(), "bench.csv", 0, refusal)) std::fprintf(stderr, "%s\n", refusal.text);
}

void BM_Fit(benchmark::State& state) {
    load(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fit_measurement();
        benchmark::DoNotOptimize(fit.angular_frequency);
    }
    state.counters["iterations"] = fit.iterations;
    state.counters["samples"] = static_cast<double>(fit.used);
}
BENCHMARK(BM_Fit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadMeasurement(benchmark::State& state) {
    const std::string csv = synthetic_csv(static_cast<int>(state.range(0)));
    ReadRefusal refusal;
    for (auto _ : state) benchmark::DoNotOptimize(read_measurement(csv.data(), csv.size(), "bench.csv", 0, refusal));
}
BENCHMARK(BM_ReadMeasurement)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
