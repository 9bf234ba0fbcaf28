// The laboratory: a measured run beside the model of the current values, on
// a graphics screen of its own that opens over any screen of the program
// (Ctrl+L in the window, "Laboratório" on the page, Lab in a replay) and
// gives it back as it was when it closes.
#pragma once
#include "entry/lesson.h"
#include "params/params.h"
#include "viz/viz.h"

// What the laboratory keeps between openings: the values its model was
// last drawn with and those before them (the previous run, drawn faint),
// the instant the energy bars show, and what "Usar estes valores" said.
constexpr int lab_message_lines = 2;
constexpr int lab_message_capacity = lesson_line_capacity;
struct LabState {
    SimulationParameters shown, previous;
    bool has_shown, has_previous;
    bool instant_set;
    long double instant;  // on the time axis (the file's time when a measurement is loaded)
    int message_count;
    bool message_refused;
    char message[lab_message_lines][lab_message_capacity];
};
extern LabState lab;

// Installs the laboratory as the screen a host's key opens.
void install_laboratory();
// The laboratory's screen and keys, until Esc (or its key again).
void show_laboratory();
// Draws the whole screen from the measurement, the fit and `params`.
void draw_laboratory();
// Moves the instant the energy bars show by a fortieth of the time axis a
// step.
void move_instant_by(int steps);

// "Usar estes valores": the fitted k and b, and for a position in metres
// the amplitude and phase at the window's start, put into `values` as a
// lesson's items are, each checked by its field's own rule. The report
// lists every refused value. False when there is no fit to use.
bool use_fitted_values(SimulationParameters& values, LessonReport& report);

// The data "Dados" and Ctrl+D save: the current or last run's CSV, then the
// measurement with its fit and residuals; whether there is any.
bool lab_data_available();
bool write_lab_csv(bool byte_order_mark, CsvSink sink, void* context);
