// The laboratory's fit in the page's code: the core built by emscripten, run by
// Node.js (the V8 engine of Chromium), on 10 000 and 100 000 synthetic
// samples of a phone at 50 Hz; bench/figures.sh builds and runs it.
#include <emscripten.h>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include "measure/measure.h"
int main() {
    for (int n : {10000, 100000}) {
        measurement = {};
        measurement.loaded = true;
        measurement.count = n;
        unsigned s = 7;
        for (int i = 0; i < n; ++i) {
            s = s * 1103515245u + 12345u;
            const double noise = ((s >> 8) / double(1 << 24) - 0.5) * 0.001;
            const double t = i / 50.0, g = 0.1, w = std::sqrt(60 - g * g);
            samples.time[i] = t;
            samples.value[i] = 0.3 + 0.05 * std::exp(-g * 0.001 * t) * std::cos(w * t) + noise;
            samples.flag[i] = 0;
        }
        fit_measurement();
        double best = 1e9;
        for (int r = 0; r < 7; ++r) {
            const double t0 = emscripten_get_now();
            fit_measurement();
            best = std::fmin(best, emscripten_get_now() - t0);
        }
        std::printf("page fit %d samples: %.2f ms (%d iterations, w=%.5f)\n", n, best, fit.iterations,
                    double(fit.angular_frequency));
    }
}
