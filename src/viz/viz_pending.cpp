// Drawing operations of the run still being built.
#include "viz/viz_internal.h"

void draw_results_panel() {}
void update_results() {}
void format_value(long double, unsigned, unsigned, int) {}
void draw_value_box(int, int, int, int) {}
void draw_graph_titles() {}
void draw_graph_frames() {}
void draw_graph_labels(int64_t) {}
void advance_graph_points(const MotionState&, const OscillatorConstants&, long double, int64_t) {}
void plot_graph_points(int64_t) {}
void mark_sweep_end() {}
void draw_animation_panel() {}
void draw_spring_and_body() {}
