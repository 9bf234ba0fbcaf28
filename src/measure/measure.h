// A measured run of a real spring: the file read in, its samples, and the
// damped oscillation fitted to them. One reader for every host; the samples
// live in a record of fixed size, so nothing here takes memory from the heap.
#pragma once
#include <cstddef>
#include <cstdint>

// The largest file and the most rows of data a measurement may have.
constexpr size_t measurement_max_bytes = 16 * 1024 * 1024;  // 16 MiB
constexpr size_t measurement_max_rows = 250000;
// Fewer rows than this cannot show two periods.
constexpr size_t measurement_min_rows = 16;

enum class MeasuredQuantity : uint8_t { Position, Acceleration };
// How the file's layout was recognised, for the screen's title line.
enum class MeasurementFormat : uint8_t { Delimited, Vernier, Quirto, Bare };

enum SampleFlag : uint8_t {
    SampleUsed = 0,
    SampleDuplicate = 1,  // the same time as the sample before it
    SampleDropout = 2,    // a spike far from its neighbours
};

struct MeasuredSamples {
    long double time[measurement_max_rows];      // s, as in the file (converted from ms)
    long double value[measurement_max_rows];     // position (m, or the file's units) or acceleration
    long double velocity[measurement_max_rows];  // from the file, or from the positions
    uint8_t flag[measurement_max_rows];
};

constexpr int measurement_text_capacity = 96;

struct Measurement {
    bool loaded;
    MeasurementFormat format;
    MeasuredQuantity quantity;
    bool units_known;                              // the position's unit was read and converted to m
    bool velocity_read;                            // the velocity is the file's own column
    char name[measurement_text_capacity];          // the file's name, UTF-8
    char value_header[measurement_text_capacity];  // the column used, as the file names it
    char unit[16];                                 // of the values as stored ("m", "m/s²", "" when unknown)
    int value_column, time_column;                 // 1-based, as the file counts them
    int series_count, series;                      // side-by-side series; the one read (0-based)
    size_t count;                                  // samples stored
    size_t duplicates, dropouts, gaps;             // left out of the fit / rows skipped
    long double noise;                             // the values' scatter, from their second differences
};

extern Measurement measurement;
extern MeasuredSamples samples;
// Work space of the reader and the fit (the window's times and values as the
// fit's sums take them).
extern double measure_work[2][measurement_max_rows];

// Why a file was refused: one Portuguese line naming the file's line and
// column, and the place itself (0 where none applies).
constexpr int read_refusal_capacity = 200;
struct ReadRefusal {
    int line, column;
    char text[read_refusal_capacity];
};

// Reads a measurement from the bytes of a file. On success the samples and
// `measurement` hold the new run and the fit is cleared; on a refusal nothing
// changes and `refusal` says why. `series` picks one of several side-by-side
// series (0 is the first).
bool read_measurement(const char* bytes, size_t size, const char* name, int series, ReadRefusal& refusal);
// Opens, maps and reads a file by its path (refused in the same words when it
// cannot be opened, is a folder, or is too large).
bool read_measurement_file(const char* path, int series, ReadRefusal& refusal);
// Forgets the measurement.
void clear_measurement();

// The fit of x(t) = A·e^(−γτ)·cos(ω_d·τ + φ) + c, τ the time since the
// window's start; for acceleration data the same form is the model's
// acceleration, whose position amplitude and phase follow from it.
enum FitFault : uint8_t {
    FitLowR2 = 1,           // R² below fit_r2_minimum
    FitFewPeriods = 2,      // fewer than two periods in the window
    FitNotFree = 4,         // the amplitude does not decay as a free damped oscillation's
    FitLostInNoise = 8,     // the oscillation sinks into the noise in fewer than two periods
    FitNoConvergence = 16,  // the solver found no minimum
};
constexpr long double fit_r2_minimum = 0.9L;

struct MeasurementFit {
    bool done;
    long double window_start, window_end;  // s, file time
    bool window_chosen;                    // set by the student rather than found
    size_t used;                           // samples in the window, outliers left out
    int iterations;
    // as fitted to the measured quantity
    long double amplitude, phase, damping_rate, angular_frequency, offset;
    // of the position (m when the units are known)
    long double position_amplitude, position_phase;
    long double period, frequency, decrement;
    long double sigma_angular_frequency, sigma_damping_rate, sigma_period, sigma_decrement, sigma_frequency;
    long double covariance_damping_angular;  // of γ and ω_d
    long double r_squared, rms_residual;
    uint8_t faults;
};

extern MeasurementFit fit;

// Forgets the fit (a new measurement, or none).
void clear_fit();

// Fits the loaded measurement in its automatic window, or between the two
// times given (file time, s) when `chosen` is set.
void fit_measurement(bool chosen = false, long double start = 0, long double end = 0);
// The fit's value at file time t (the fitted quantity).
long double fitted_value(long double t);
// k = m·(ω_d² + γ²) and b = 2·m·γ for a mass m, with their standard
// uncertainties from the fit's.
struct SpringFromFit {
    long double spring_constant, sigma_spring_constant;
    long double friction, sigma_friction;
};
SpringFromFit spring_from_fit(long double mass);

// The sentences that say why the fit cannot be trusted, one per fault, in
// their order; returns how many were written.
constexpr int fit_fault_lines_maximum = 5;
int fit_fault_lines(uint8_t faults, const char* lines[fit_fault_lines_maximum]);
