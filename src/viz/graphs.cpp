// The four motion graphs: displacement, velocity, acceleration and the
// energies, traced like an oscilloscope sweep after sweep.
#include <cmath>
#include <cstdint>

#include "access/screen_model.h"
#include "machine/graphics.h"
#include "params/params.h"
#include "viz/palette.h"
#include "viz/viz_internal.h"

namespace {

// The corner and the size are in screen pixels. The value axis stands 50 pixels right of gx, and
// sweep columns count from there.
struct MotionGraph {
    int gx, gy, width, height;
    const char* title;
    const char* unit;
};

constexpr int graph_count = 4;
enum GraphIndex { displacement_graph, velocity_graph, acceleration_graph, energy_graph };

// Indexed by GraphIndex, so the rows must stay in the order of that enum. curve_graph and the
// screen model's graph numbers rely on the same order.
constexpr MotionGraph graphs[graph_count] = {
    {18, 217, 294, 118, "Deslocamento", "m"},
    {18, 347, 294, 123, "Velocidade", "m/s"},
    {327, 217, 294, 118, "Aceleração", "m/s²"},
    {327, 347, 294, 123, "Energias", "J"},
};

// Rows of the time axis, relative to gy.
constexpr int motion_zero_dy = 60;
// Energies are drawn only upwards from a low zero row, with 95 pixels for full scale: 110 - 95 =
// 15. The motion graphs need both signs and get 45 pixels each way: 60 - 45 = 15 and 60 + 45 =
// 105. Full scale therefore falls on row 15 in all four boxes.
constexpr int energy_zero_dy = 110;

// The graph each curve is drawn in and its colour.
constexpr int curve_graph[curve_count] = {displacement_graph, velocity_graph, acceleration_graph,
                                          energy_graph,       energy_graph,   energy_graph};

// The curves before curve_em share one colour. The others index the palette by their distance from
// curve_em, so the energy curves must stay consecutive and in the palette's order: mechanical,
// potential, kinetic.
Colour curve_colour(int c) {
    const GraphPalette& p = run_palette();
    return c < curve_em ? p.motion : p.energy[c - curve_em];
}
CurveStroke curve_stroke(int c) { return c < curve_em ? CurveStroke::Solid : run_palette().stroke[c - curve_em]; }

// Where a point is along its sweep, in pixels from the value axis.
int sweep_column(const GraphPoint& p, int c) { return p.x - (graphs[curve_graph[c]].gx + 50); }

// A dashed curve draws its segments that end on a dash.
bool on_dash(int column) { return (column / dash_length) % 2 == 0; }

void draw_marker(const GraphPoint& p) { rectangle(p.x - 2, p.y - 2, p.x + 2, p.y + 2); }

// Nearest whole pixel, halves to the even neighbour (the default rounding
// mode). Bounded to the 16-bit range of the plotting state.
int16_t round_px(long double v) {
    long double r = nearest(v);
    // The comparison is negated so that a NaN, which fails every comparison, also ends here
    // instead of reaching the integer conversion.
    if (!(r > -32768.0L)) return -32768;
    if (r > 32767.0L) return 32767;
    return static_cast<int16_t>(whole_int(r));
}

// The labels of graph i; a label wider than its place reaches out of the
// box on the left, where a changing one is tracked (the times, at each
// sweep). Only its text when the description alone wants it.
void label(int i, long double value, LabelSlot slot, bool draw) {
    // Formatting alone still fills run.text_buf, which graph_labels reads for the screen model.
    if (!draw) {
        format_value(value, 12, 2, LabelSlot::TextOnly);
        return;
    }
    // Each graph has five ink records: two for full scale, three for times. Motion and energy time
    // slots fold onto the same three, as a graph uses just one of the sets. MotionTimeRight gives
    // k = 3 and EnergyTimeRight k = 6, and both land on record 3.
    const int k = static_cast<int>(slot) - static_cast<int>(LabelSlot::FullScaleTop);
    format_value(value, 12, 2, slot, &run_ink.labels[i][k < 2 ? k : 2 + (k - 2) % 3]);
}

// A filled 3 by 3 square on each curve's current point. Where points coincide, the later curve
// covers the earlier one.
void draw_dots() {
    for (int c = 0; c < curve_count; ++c) {
        set_fill_style(solid_fill, curve_colour(c));
        const GraphPoint& p = run.graph_current[c];
        bar(p.x - 1, p.y - 1, p.x + 1, p.y + 1);
    }
    set_line_style(solid_line, 0, 1);
}

constexpr int legend_dy[3] = {45, 65, 85};
constexpr const char* legend_text[3] = {"EM", "Ep", "Ec"};

// Beside each letter of the legend, a short stretch of its curve as the
// graph traces it: solid, dashed, or with a square.
void draw_legend_samples(int gx, int gy) {
    const GraphPalette& p = run_palette();
    const int x1 = gx + 4, x2 = gx + 22;
    for (int e = 0; e < 3; ++e) {
        const int y = gy + legend_dy[e];
        set_color(p.energy[e]);
        switch (p.stroke[e]) {
        case CurveStroke::Solid: line(x1, y, x2, y); break;
        case CurveStroke::Dashed:
            // Both ends are included, so the 19 columns show dashes at 0 to 4 and 10 to 14, with
            // gaps at 5 to 9 and 15 to 18.
            for (int x = x1; x <= x2; ++x)
                if (on_dash(x - x1)) plot_pixel(x, y, p.energy[e]);
            break;
        case CurveStroke::Marked:
            line(x1, y, x2, y);
            draw_marker(GraphPoint{static_cast<int16_t>((x1 + x2) / 2), static_cast<int16_t>(y)});
            break;
        }
    }
}

}  // namespace

void draw_graph_titles() {
    set_text_justify(justify_centre, justify_bottom);
    set_text_style(font_stroked, 0, 4);
    const GraphPalette& p = run_palette();
    set_color(p.title_shadow);
    // All shadows go down first, one pixel to the right, and the titles are then written over
    // them. This pass also gives the screen model each graph's title and unit.
    for (int i = 0; i < graph_count; ++i) {
        out_text_xy(graphs[i].gx + 148, graphs[i].gy - 3, graphs[i].title);
        model_set_graph(i, graphs[i].title, graphs[i].unit);
    }
    set_color(p.title);
    for (const MotionGraph& g : graphs) out_text_xy(g.gx + 147, g.gy - 3, g.title);
}

void draw_graph_frames() {
    const GraphPalette& p = run_palette();
    for (int i = 0; i < graph_count; ++i) {
        const MotionGraph& g = graphs[i];
        const int gx = g.gx, gy = g.gy, w = g.width, h = g.height;
        const bool energy = i == energy_graph;
        const int zy = gy + (energy ? energy_zero_dy : motion_zero_dy);

        // clear_area leaves the viewport on the whole screen, so the coordinates below are
        // absolute. It wipes the entire box, so any curves and labels in it must be drawn again
        // afterwards.
        clear_area(gx, gy, gx + w, gy + h, p.face, false);

        set_color(White);
        rectangle(gx, gy, gx + w, gy + h);
        // Dark top and left edges over the white outline make the box look sunken.
        set_color(DarkGrey);
        line(gx, gy, gx + w, gy);
        line(gx, gy, gx, gy + h);

        set_color(p.axis);
        set_line_style(solid_line, 0, 1);
        line(gx + 50, gy + 1, gx + 50, gy + h - 1);
        line(gx + 1, zy, gx + w - 1, zy);
        // The ticks mark full scale, on the rows that advance_graph_points gives to the largest
        // values. The energy graph has no negative side and so no lower tick.
        line(gx + 50, gy + 15, gx + 53, gy + 15);
        if (!energy) line(gx + 50, gy + 105, gx + 53, gy + 105);

        // Ten ticks 20 pixels apart, with longer ones at 100 and 200 pixels from the value axis.
        for (int t = 1; t <= 10; ++t) {
            const int x = gx + 50 + 20 * t;
            line(x, zy - 1, x, zy + 1);
            if (t == 5 || t == 10) line(x, zy - 3, x, zy + 3);
        }

        set_text_style(font_stroked, 0, 5);
        set_text_justify(justify_right, justify_vcentre);
        if (!energy) {
            set_color(p.label_shadow);
            out_text_xy(gx + 49, gy + 4, g.unit);
            out_text_xy(gx + w, gy + 64, "t(s)");
            set_color(p.label);
            out_text_xy(gx + 50, gy + 4, g.unit);
            out_text_xy(gx + w + 1, gy + 64, "t(s)");
        } else {
            // The shadows come first, one pixel to the left, so that the letters written
            // afterwards cover them.
            set_color(p.label_shadow);
            for (int e = 0; e < 3; ++e) out_text_xy(gx + 41, gy + legend_dy[e], legend_text[e]);
            out_text_xy(gx + 49, gy + 4, g.unit);
            out_text_xy(gx + w, gy + 114, "t(s)");
            set_color(p.legend_in_curve_colour ? p.energy[0] : p.label);
            out_text_xy(gx + 42, gy + 45, "EM");
            set_color(p.label);
            out_text_xy(gx + w + 1, gy + 114, "t(s)");
            out_text_xy(gx + 50, gy + 4, g.unit);
            for (int e = 1; e < 3; ++e) {
                set_color(p.legend_in_curve_colour ? p.energy[e] : p.label);
                out_text_xy(gx + 42, gy + legend_dy[e], legend_text[e]);
            }
            if (!p.legend_in_curve_colour) draw_legend_samples(gx, gy);
        }
    }
}

namespace {

// The labels of a sweep, and the graphs' ranges in the screen model.
void graph_labels(int64_t page_number, bool draw) {
    // Used for drawing and for describing alike. Either way it changes the text settings and
    // leaves run.origin on the last graph, so code that draws relative to a panel must set the
    // origin again.
    set_text_justify(justify_right, justify_vcentre);
    set_text_style(font_stroked, 0, 4);
    set_color(run_palette().number);

    // The amplitude may be negative; its absolute value keeps the top label positive and matches
    // the scaling in advance_graph_points.
    const long double full_scale[graph_count] = {std::fabs(params.amplitude), run.constants.velocity_scale,
                                                 run.constants.acceleration_scale, run.constants.energy_scale};
    for (int i = 0; i < graph_count; ++i) {
        run.origin_x = static_cast<int16_t>(graphs[i].gx);
        run.origin_y = static_cast<int16_t>(graphs[i].gy);
        label(i, full_scale[i], LabelSlot::FullScaleTop, draw);
        // Saved now, because formatting the bottom label overwrites run.text_buf.
        ModelShort top;
        top.set(run.text_buf);
        if (i != energy_graph) label(i, -full_scale[i], LabelSlot::FullScaleBottom, draw);
        model_set_graph_range(i, top.view(), i == energy_graph ? "0,00" : run.text_buf);
    }

    // The time covered by one sweep. Pages count from 1: page 1 starts at start_time, and page 3
    // starts two sweeps later.
    const long double sweep = static_cast<long double>(sweep_pixels) * params.time_scale;
    const long double n = static_cast<long double>(page_number);
    const long double left = sweep * (n - 1) + params.start_time;
    const long double right = sweep * n + params.start_time;
    const long double middle = (sweep * n + sweep * (n - 1)) / 2 + params.start_time;

    const long double values[3] = {left, right, middle};
    constexpr LabelSlot motion_slots[3] = {LabelSlot::MotionTimeLeft, LabelSlot::MotionTimeRight,
                                           LabelSlot::MotionTimeMiddle};
    constexpr LabelSlot energy_slots[3] = {LabelSlot::EnergyTimeLeft, LabelSlot::EnergyTimeRight,
                                           LabelSlot::EnergyTimeMiddle};
    ModelShort left_text;
    // The order left, right, middle matters: the model receives the left and right texts at k = 1,
    // before the middle time replaces run.text_buf.
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < graph_count; ++i) {
            run.origin_x = static_cast<int16_t>(graphs[i].gx);
            run.origin_y = static_cast<int16_t>(graphs[i].gy);
            label(i, values[k], i == energy_graph ? energy_slots[k] : motion_slots[k], draw);
        }
        // The buffer holds the text of the energy graph, the last one visited. The left-hand
        // graphs have less room and may show a shortened form of the same time.
        if (k == 0) left_text.set(run.text_buf);
        if (k == 1) model_set_graph_times(left_text.view(), run.text_buf);
    }
}

}  // namespace

void draw_graph_labels(int64_t page_number) { graph_labels(page_number, true); }

// Updates the screen model's ranges and times without drawing a label.
void describe_graph_labels(int64_t page_number) { graph_labels(page_number, false); }

// Computes the points only; plot_graph_points draws them afterwards and needs the same page_step.
void advance_graph_points(const MotionState& motion, const OscillatorConstants& constants, long double page_elapsed,
                          int64_t page_step) {
    // The first step of a sweep has no segment to draw, so the old points are not kept. Copying
    // them from step 2 on makes each segment start where the last one ended.
    if (page_step != 1)
        for (int c = 0; c < curve_count; ++c) run.graph_previous[c] = run.graph_current[c];

    // time_scale is the time per pixel: 0.5 elapsed at 0.01 per pixel gives dx = 50, so the
    // displacement point is at x = 18 + 50 + 50 = 118.
    const long double dx = nearest(page_elapsed / params.time_scale);
    for (int c = 0; c < curve_count; ++c) run.graph_current[c].x = round_px(graphs[curve_graph[c]].gx + 50 + dx);

    const int top_x = graphs[displacement_graph].gy + motion_zero_dy;
    const int top_v = graphs[velocity_graph].gy + motion_zero_dy;
    const int top_a = graphs[acceleration_graph].gy + motion_zero_dy;
    const int top_e = graphs[energy_graph].gy + energy_zero_dy;
    // With no amplitude there is nothing to scale by, and dividing by it would fail. Every curve
    // runs along its zero row, while x still advances.
    if (params.amplitude == 0) {
        run.graph_current[curve_x].y = static_cast<int16_t>(top_x);
        run.graph_current[curve_v].y = static_cast<int16_t>(top_v);
        run.graph_current[curve_a].y = static_cast<int16_t>(top_a);
        run.graph_current[curve_em].y = run.graph_current[curve_ep].y = run.graph_current[curve_ec].y =
            static_cast<int16_t>(top_e);
        return;
    }
    const long double amp = std::fabs(params.amplitude);
    // Screen rows grow downwards, hence the subtraction. A position equal to the amplitude gives
    // 217 + 60 - 45 = 232, the row of the upper tick; the opposite extreme gives 322.
    run.graph_current[curve_x].y = round_px(top_x - nearest(motion.position * 45 / amp));
    run.graph_current[curve_v].y = round_px(top_v - nearest(motion.velocity * 45 / constants.velocity_scale));
    run.graph_current[curve_a].y = round_px(top_a - nearest(motion.acceleration * 45 / constants.acceleration_scale));
    const long double es = constants.energy_scale;
    // An energy equal to energy_scale rises 95 pixels: 347 + 110 - 95 = 362, level with the tick.
    run.graph_current[curve_em].y = round_px(top_e - nearest(motion.mechanical_energy * 95 / es));
    run.graph_current[curve_ep].y = round_px(top_e - nearest(motion.potential_energy * 95 / es));
    run.graph_current[curve_ec].y = round_px(top_e - nearest(motion.kinetic_energy * 95 / es));
}

void plot_graph_points(int64_t page_step) {
    if (page_step == 1) {
        draw_dots();
        return;
    }
    set_line_style(solid_line, 0, 1);
    for (int c = 0; c < curve_count; ++c) {
        const GraphPoint& from = run.graph_previous[c];
        const GraphPoint& to = run.graph_current[c];
        set_color(curve_colour(c));
        const CurveStroke stroke = curve_stroke(c);
        // The end column decides for the whole segment: one ending at column 7 is skipped, one
        // ending at column 10 is drawn. The points still advance through a gap, so the next dash
        // starts in the right place.
        if (stroke == CurveStroke::Dashed && !on_dash(sweep_column(to, c))) continue;
        line(from.x, from.y, to.x, to.y);
        // A square where the curve passes each marker's column, halfway
        // between two multiples of the spacing.
        const int half = marker_spacing / 2;
        // With a spacing of 16, going from column 7 to 8 changes the quotient from 0 to 1 and
        // draws a square; the next comes at column 24. A step that passes several marker columns
        // draws one square, at its end.
        if (stroke == CurveStroke::Marked &&
            (sweep_column(from, c) + half) / marker_spacing != (sweep_column(to, c) + half) / marker_spacing)
            draw_marker(to);
    }
}

// Uses the current points, so it must run before advance_graph_points moves them to the next
// sweep.
void mark_sweep_end() { draw_dots(); }
