// The damped oscillation fitted to a measurement by nonlinear least squares
// (Levenberg–Marquardt). The model is written e^(−γτ)·(P·cos ω_d·τ +
// Q·sin ω_d·τ) + c, so that no amplitude-phase pair turns singular; its five
// normal equations are summed over the samples one at a time, never a
// Jacobian of N rows, so the fit takes no memory beyond the window's copy in
// the work space. The per-sample sums run in double: the samples carry far
// fewer digits, and in the page a long double is emulated in software.
#include <cmath>

#include "measure/measure.h"

MeasurementFit fit;

namespace {

constexpr int unknowns = 5;  // P, Q, c, γ, ω_d
constexpr int iterations_maximum = 200;
constexpr long double two_pi = 6.283185307179586476925286766559005768L;
// half-cycle peaks below this many residuals are noise, not envelope
constexpr double envelope_noise_ratio = 5;
// the spread of the peaks' logarithms about the fitted envelope that no
// free damped oscillation shows
constexpr double envelope_spread_maximum = 0.2;

struct Sums {
    long double a[unknowns][unknowns];  // JᵀJ
    long double g[unknowns];            // Jᵀr
    long double cost;                   // Σr²
};

struct Window {
    const double* tau;
    const double* y;
    size_t n;
};

// The sums at p, with or without the normal equations.
void sum_at(const Window& w, const double p[unknowns], bool normal, Sums& s) {
    double a[unknowns][unknowns] = {}, g[unknowns] = {}, cost = 0;
    const double P = p[0], Q = p[1], c = p[2], gamma = p[3], omega = p[4];
    for (size_t i = 0; i < w.n; ++i) {
        const double t = w.tau[i];
        const double e = std::exp(-gamma * t);
        const double ct = std::cos(omega * t), st = std::sin(omega * t);
        const double wave = P * ct + Q * st;
        const double r = w.y[i] - (e * wave + c);
        cost += r * r;
        if (!normal) continue;
        const double j[unknowns] = {e * ct, e * st, 1.0, -t * e * wave, t * e * (Q * ct - P * st)};
        for (int u = 0; u < unknowns; ++u) {
            g[u] += j[u] * r;
            for (int v = 0; v <= u; ++v) a[u][v] += j[u] * j[v];
        }
    }
    s.cost = cost;
    for (int u = 0; u < unknowns; ++u) {
        s.g[u] = g[u];
        for (int v = 0; v <= u; ++v) s.a[u][v] = s.a[v][u] = a[u][v];
    }
}

// Solves m·x = b for a symmetric positive definite m (Cholesky); false when
// it is not.
template <int N>
bool solve(const long double m[N][N], const long double b[N], long double x[N]) {
    long double l[N][N] = {};
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j <= i; ++j) {
            long double sum = m[i][j];
            for (int k = 0; k < j; ++k) sum -= l[i][k] * l[j][k];
            if (i == j) {
                if (!(sum > 0)) return false;
                l[i][i] = sqrtl(sum);
            } else {
                l[i][j] = sum / l[j][j];
            }
        }
    }
    long double y[N];
    for (int i = 0; i < N; ++i) {
        long double sum = b[i];
        for (int k = 0; k < i; ++k) sum -= l[i][k] * y[k];
        y[i] = sum / l[i][i];
    }
    for (int i = N - 1; i >= 0; --i) {
        long double sum = y[i];
        for (int k = i + 1; k < N; ++k) sum -= l[k][i] * x[k];
        x[i] = sum / l[i][i];
    }
    return true;
}

// The inverse of JᵀJ, column by column.
bool invert(const long double m[unknowns][unknowns], long double inverse[unknowns][unknowns]) {
    for (int c = 0; c < unknowns; ++c) {
        long double e[unknowns] = {}, x[unknowns];
        e[c] = 1;
        if (!solve<unknowns>(m, e, x)) return false;
        for (int r = 0; r < unknowns; ++r) inverse[r][c] = x[r];
    }
    return true;
}

// Crossings of a level with a margin either side, at the times the values
// last passed the level; calls on_half(start, end) for each half cycle.
template <class OnCrossing>
int crossings_of(const Window& w, double level, double margin, OnCrossing on_crossing) {
    int count = 0, side = 0;
    double last_pass = w.tau[0];
    for (size_t i = 0; i < w.n; ++i) {
        if (i > 0 && (w.y[i] - level) * (w.y[i - 1] - level) <= 0 && w.y[i] != w.y[i - 1]) {
            const double f = (level - w.y[i - 1]) / (w.y[i] - w.y[i - 1]);
            last_pass = w.tau[i - 1] + f * (w.tau[i] - w.tau[i - 1]);
        }
        const int now = w.y[i] > level + margin ? 1 : w.y[i] < level - margin ? -1 : 0;
        if (now != 0 && side != 0 && now != side) {
            on_crossing(last_pass);
            ++count;
        }
        if (now != 0) side = now;
    }
    return count;
}

// The first guess: the period from the crossings of the mean, the damping
// from the half-cycle peaks, then P, Q and c by linear least squares.
void first_guess(const Window& w, double p[unknowns]) {
    double sum = 0, low = w.y[0], high = w.y[0];
    for (size_t i = 0; i < w.n; ++i) {
        sum += w.y[i];
        low = std::fmin(low, w.y[i]);
        high = std::fmax(high, w.y[i]);
    }
    const double mean = sum / double(w.n);
    const double margin = 0.05 * (high - low);
    double first = 0, last = 0;
    const int n = crossings_of(w, mean, margin, [&](double t) {
        if (first == 0 && last == 0) first = t;
        last = t;
    });
    const double span = w.tau[w.n - 1] - w.tau[0];
    double period = n >= 2 ? 2 * (last - first) / (n - 1) : span;
    if (!(period > 0)) period = span > 0 ? span : 1;
    const double omega = double(two_pi) / period;

    // ln of the peak of each half cycle against its time
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int peaks = 0;
    {
        double peak = 0, peak_t = 0;
        int side = 0;
        for (size_t i = 0; i < w.n; ++i) {
            const double d = w.y[i] - mean;
            const int now = d > margin ? 1 : d < -margin ? -1 : 0;
            if (now != 0 && side != 0 && now != side) {
                if (peak > 0) {
                    sx += peak_t, sy += std::log(peak), sxx += peak_t * peak_t, sxy += peak_t * std::log(peak);
                    ++peaks;
                }
                peak = 0;
            }
            if (now != 0) side = now;
            if (std::fabs(d) > peak) peak = std::fabs(d), peak_t = w.tau[i];
        }
    }
    double gamma = 0;
    if (peaks >= 2) {
        const double slope = (peaks * sxy - sx * sy) / (peaks * sxx - sx * sx);
        if (std::isfinite(slope) && slope < 0) gamma = -slope;
    }

    long double m[3][3] = {}, b[3] = {}, x[3] = {0, 0, mean};
    for (size_t i = 0; i < w.n; ++i) {
        const double e = std::exp(-gamma * w.tau[i]);
        const double j[3] = {e * std::cos(omega * w.tau[i]), e * std::sin(omega * w.tau[i]), 1.0};
        for (int u = 0; u < 3; ++u) {
            b[u] += j[u] * w.y[i];
            for (int v = 0; v < 3; ++v) m[u][v] += j[u] * j[v];
        }
    }
    solve<3>(m, b, x);
    p[0] = double(x[0]);
    p[1] = double(x[1]);
    p[2] = double(x[2]);
    p[3] = gamma;
    p[4] = omega;
}

// Levenberg–Marquardt from p; the sums at the minimum are left in s.
bool minimise(const Window& w, double p[unknowns], Sums& s, int& iterations) {
    sum_at(w, p, true, s);
    long double lambda = 1e-3L;
    iterations = 0;
    bool converged = false;
    while (iterations < iterations_maximum) {
        ++iterations;
        long double m[unknowns][unknowns], step[unknowns];
        for (int u = 0; u < unknowns; ++u)
            for (int v = 0; v < unknowns; ++v) m[u][v] = s.a[u][v] + (u == v ? lambda * s.a[u][u] : 0);
        double trial[unknowns];
        bool better = false;
        Sums t{};
        if (solve<unknowns>(m, s.g, step)) {
            for (int u = 0; u < unknowns; ++u) trial[u] = p[u] + double(step[u]);
            sum_at(w, trial, true, t);
            better = std::isfinite(double(t.cost)) && t.cost <= s.cost;
        }
        if (better) {
            const long double drop = s.cost - t.cost;
            for (int u = 0; u < unknowns; ++u) p[u] = trial[u];
            s = t;
            lambda = fmaxl(lambda / 10, 1e-12L);
            if (drop <= 1e-12L * s.cost) {
                converged = true;
                break;
            }
        } else {
            lambda *= 10;
            if (lambda > 1e12L) {
                converged = true;  // no step improves: at the minimum within rounding
                break;
            }
        }
    }
    return converged;
}

long double normal_angle(long double a) {
    a = fmodl(a, two_pi);
    if (a > two_pi / 2) a -= two_pi;
    if (a <= -two_pi / 2) a += two_pi;
    return a;
}

// The automatic window: from the release to the end. The release is the
// largest swing in the first half, or the end of the stretch the hand held
// there, the last sample still within release_tolerance (or the noise) of it.
constexpr long double release_tolerance = 0.03L;
void automatic_window(size_t& from, size_t& to) {
    const size_t n = measurement.count;
    long double sum = 0;
    size_t used = 0;
    for (size_t i = 0; i < n; ++i)
        if (!samples.flag[i]) sum += samples.value[i], ++used;
    const long double mean = used ? sum / used : 0;
    from = 0;
    long double largest = -1;
    for (size_t i = 0; i < n / 2; ++i) {
        if (samples.flag[i]) continue;
        const long double d = fabsl(samples.value[i] - mean);
        if (d > largest) largest = d, from = i;
    }
    const long double sign = samples.value[from] >= mean ? 1 : -1;
    const long double tolerance = fmaxl(release_tolerance * largest, 4 * measurement.noise);
    for (size_t i = from + 1; i < n / 2; ++i) {
        if (samples.flag[i]) continue;
        if (sign * (samples.value[i] - mean) < largest - tolerance) break;
        from = i;
    }
    to = n - 1;
}

}  // namespace

void clear_fit() { fit = {}; }

void fit_measurement(bool chosen, long double start, long double end) {
    fit = {};
    if (!measurement.loaded) return;
    const size_t n = measurement.count;
    size_t from = 0, to = n - 1;
    if (chosen) {
        while (from < n && samples.time[from] < start) ++from;
        while (to > from && samples.time[to] > end) --to;
    } else {
        automatic_window(from, to);
    }
    fit.window_chosen = chosen;
    fit.window_start = samples.time[from < n ? from : n - 1];
    fit.window_end = samples.time[to];

    double* tau = measure_work[0];
    double* y = measure_work[1];
    size_t m = 0;
    for (size_t i = from; i <= to && i < n; ++i) {
        if (samples.flag[i]) continue;
        tau[m] = double(samples.time[i] - fit.window_start);
        y[m] = double(samples.value[i]);
        ++m;
    }
    fit.used = m;
    fit.done = true;
    if (m < size_t(unknowns) * 2) {
        fit.faults = FitFewPeriods | FitNoConvergence;
        return;
    }
    const Window w{tau, y, m};
    double p[unknowns];
    first_guess(w, p);
    Sums s{};
    const bool converged = minimise(w, p, s, fit.iterations);

    // the covariance of the unknowns: s²·(JᵀJ)⁻¹ with s² the residuals'
    // variance for N − 5 degrees of freedom
    long double inverse[unknowns][unknowns] = {};
    const bool invertible = invert(s.a, inverse);
    const long double variance = s.cost / static_cast<long double>(m - unknowns);

    const long double P = p[0], Q = p[1], gamma = p[3];
    long double omega = p[4];
    long double phase_flip = 0;
    if (omega < 0) {  // the same wave with ω_d > 0: Q changes sign
        omega = -omega;
        phase_flip = 1;
    }
    const long double q = phase_flip ? -Q : Q;
    fit.amplitude = sqrtl(P * P + q * q);
    fit.phase = normal_angle(atan2l(-q, P));
    fit.offset = p[2];
    fit.damping_rate = gamma;
    fit.angular_frequency = omega;
    fit.period = two_pi / omega;
    fit.frequency = omega / two_pi;
    fit.decrement = gamma * fit.period;

    const long double var_gamma = invertible ? variance * inverse[3][3] : NAN;
    const long double var_omega = invertible ? variance * inverse[4][4] : NAN;
    const long double cov = invertible ? variance * inverse[3][4] : NAN;
    fit.sigma_damping_rate = sqrtl(fmaxl(var_gamma, 0));
    fit.sigma_angular_frequency = sqrtl(fmaxl(var_omega, 0));
    fit.covariance_damping_angular = cov;
    fit.sigma_period = two_pi / (omega * omega) * fit.sigma_angular_frequency;
    fit.sigma_frequency = fit.sigma_angular_frequency / two_pi;
    // δ = 2π·γ/ω_d
    const long double dg = two_pi / omega, dw = -two_pi * gamma / (omega * omega);
    fit.sigma_decrement = sqrtl(fmaxl(dg * dg * var_gamma + dw * dw * var_omega + 2 * dg * dw * cov, 0));

    long double mean = 0;
    for (size_t i = 0; i < m; ++i) mean += y[i];
    mean /= m;
    long double total = 0;
    for (size_t i = 0; i < m; ++i) total += (y[i] - mean) * (y[i] - mean);
    fit.r_squared = total > 0 ? 1 - s.cost / total : 0;
    fit.rms_residual = sqrtl(s.cost / m);

    if (measurement.quantity == MeasuredQuantity::Acceleration) {
        // a = A_x·(ω² + γ²)·e^(−γτ)·cos(ω·τ + φ_x − β), β the angle of (γ² − ω², 2γω)
        const long double scale = omega * omega + gamma * gamma;
        const long double beta = atan2l(2 * gamma * omega, gamma * gamma - omega * omega);
        fit.position_amplitude = fit.amplitude / scale;
        fit.position_phase = normal_angle(fit.phase + beta);
    } else {
        fit.position_amplitude = fit.amplitude;
        fit.position_phase = fit.phase;
    }

    // what makes the fit unfit to trust
    uint8_t faults = 0;
    if (!converged || !invertible || !std::isfinite(double(s.cost))) faults |= FitNoConvergence;
    if (!(fit.r_squared >= fit_r2_minimum)) faults |= FitLowR2;
    const double span = tau[m - 1];
    if (span * double(omega) / double(two_pi) < 2) faults |= FitFewPeriods;
    // the scatter of the values themselves: the residuals' unless the
    // model misses the data, then the second differences'
    const long double noise = measurement.noise > 0 ? fminl(measurement.noise, fit.rms_residual) : fit.rms_residual;
    if (gamma > 0 && fit.amplitude > 0 && noise > 0) {
        const long double visible = logl(fit.amplitude / (3 * noise)) / gamma;
        if (visible * omega / two_pi < 2) faults |= FitLostInNoise;
    }
    // the envelope: each half cycle's peak against A·e^(−γτ), where both
    // stand well above the noise
    {
        double spread = 0;
        int peaks = 0;
        double peak = 0, peak_t = 0, low = y[0], high = y[0];
        for (size_t i = 0; i < m; ++i) low = std::fmin(low, y[i]), high = std::fmax(high, y[i]);
        int side = 0;
        const double c = p[2];
        const double margin = 0.05 * (high - low);
        const double floor = std::fmax(0.1 * double(fit.amplitude), envelope_noise_ratio * double(noise));
        for (size_t i = 0; i < m; ++i) {
            const double d = y[i] - c;
            const int now = d > margin ? 1 : d < -margin ? -1 : 0;
            if (now != 0 && side != 0 && now != side) {
                const double envelope = double(fit.amplitude) * std::exp(-double(gamma) * peak_t);
                if (peak > 0 && envelope > floor) {
                    const double r = std::log(peak / envelope);
                    spread += r * r;
                    ++peaks;
                }
                peak = 0;
            }
            if (now != 0) side = now;
            if (std::fabs(d) > peak) peak = std::fabs(d), peak_t = tau[i];
        }
        if (peaks >= 3 && std::sqrt(spread / peaks) > envelope_spread_maximum) faults |= FitNotFree;
        if (gamma < -2 * fit.sigma_damping_rate) faults |= FitNotFree;
    }
    fit.faults = faults;
}

long double fitted_value(long double t) {
    const long double tau = t - fit.window_start;
    return fit.amplitude * expl(-fit.damping_rate * tau) * cosl(fit.angular_frequency * tau + fit.phase) + fit.offset;
}

SpringFromFit spring_from_fit(long double mass) {
    const long double w = fit.angular_frequency, g = fit.damping_rate;
    const long double sw = fit.sigma_angular_frequency, sg = fit.sigma_damping_rate;
    SpringFromFit r{};
    r.spring_constant = mass * (w * w + g * g);
    const long double cov = fit.covariance_damping_angular;
    r.sigma_spring_constant = 2 * mass * sqrtl(fmaxl(w * w * sw * sw + g * g * sg * sg + 2 * w * g * cov, 0));
    r.friction = 2 * mass * g;
    r.sigma_friction = 2 * mass * sg;
    return r;
}

int fit_fault_lines(uint8_t faults, const char* lines[fit_fault_lines_maximum]) {
    static const struct {
        uint8_t fault;
        const char* line;
    } texts[] = {
        {FitNoConvergence, "O ajuste não é confiável: o cálculo não chegou a um mínimo."},
        {FitFewPeriods, "O ajuste não é confiável: a janela tem menos de dois períodos."},
        {FitLowR2, "O ajuste não é confiável: R² abaixo de 0,90, a curva não segue os dados."},
        {FitNotFree, "O ajuste não é confiável: a amplitude não decai como numa oscilação livre (forçada?)."},
        {FitLostInNoise, "O ajuste não é confiável: a oscilação some no ruído em menos de dois períodos."},
    };
    int n = 0;
    for (const auto& t : texts)
        if (faults & t.fault) lines[n++] = t.line;
    return n;
}
