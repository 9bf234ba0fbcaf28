// The visualization on the graphics screen.
#pragma once
#include <cstddef>
#include <cstdint>

#include "params/params.h"

// Opens the graphics screen; false when it cannot be opened.
bool start_graphics();
void run_visualization();

// The current or last visualization: its values when it started and how
// many instants it has shown (the first at the start time, each next one a
// time step later). Its data are computed again from these when asked for.
struct RunRecord {
    SimulationParameters parameters;
    int64_t instants_shown;
    bool started;  // a visualization has run since the program started
    bool running;
};
extern RunRecord last_run;
// Called as a visualization ends, before the text screen returns.
extern void (*run_end_observer)();

// Writes a run's data as CSV for a spreadsheet in a Portuguese locale: ";"
// between cells, the decimal comma, the run's values, period and
// frequencies, a header, then one row per instant shown, from the model.
// The sink takes every piece in order and returns false to stop.
using CsvSink = bool (*)(const char* data, size_t length, void* context);
bool write_run_csv(const RunRecord& record, bool byte_order_mark, CsvSink sink, void* context);
