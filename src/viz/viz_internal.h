// State and operations shared by the parts of the visualization run.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

#include "machine/fonts.h"
#include "machine/graphics.h"
#include "model/model.h"
#include "textui/format.h"
#include "viz/palette.h"

// Plotting: the current and previous point of each curve, in screen
// pixels; the energies share their time coordinate.
enum GraphCurve { curve_x, curve_v, curve_a, curve_em, curve_ep, curve_ec, curve_count };
struct GraphPoint {
    int16_t x, y;
};

// Most values shown (scales, sweep times, constants) repeat at every
// instant: the texts of the last few are kept, the least recently shown
// giving way.
struct FormattedValues {
    struct Formatted {
        long double value;
        unsigned width, decimals;
        int place, size;
        int16_t ink_x1, ink_y1, ink_y2;  // the text's ink, from its right end
        bool ink_empty;
        uint8_t length;
        char text[31];
    };
    static constexpr int kept_count = 32;
    uint64_t key[kept_count];  // 0: unused
    uint64_t used[kept_count];
    Formatted kept[kept_count];
    uint64_t shown;
};

// The whole state of a run.
struct RunState {
    OscillatorConstants constants;
    MotionState motion;
    int64_t page_number;  // 64 bits: a sweep may hold 2e9 points and runs are endless
    int64_t page_step;
    int64_t instant;  // of the current time, from 0 at the start time
    long double page_elapsed;
    bool page_restart_pending;
    bool show_period_values;
    bool plot_new_point;
    int16_t origin_x, origin_y;
    char text_buf[decimal_text_capacity + 1];  // any formatted value, and the short labels
    // Points of one sweep: 64-bit, so any ratio of time scale to time step
    // the checks allow ends its sweep (2e9 points at the extremes).
    int64_t points_per_page;
    GraphPoint graph_current[curve_count];
    GraphPoint graph_previous[curve_count];
    FormattedValues formatted;  // the texts format_run_text keeps
    Palette palette;            // "Cores" as the run started
    // The first instant shown in Auto mode is said once: after it the run
    // goes on by itself, and "+", "-", F2, F3 and Alt+R are said when pressed.
    bool announce_auto_instant;
};

extern RunState run;

// The colours of the run in force.
inline const GraphPalette& run_palette() { return graph_palettes[static_cast<int>(run.palette) % palette_count]; }
// A changing text of the run may reach out of its box on the left, where no
// wipe of the box clears it. The part outside is kept with what lay under
// it, so that the next different text first puts back what lay under
// wherever the old ink still shows (a curve or a panel drawn over it since
// stays). A text drawn over itself leaves its pixels as they were.
struct OutsideInk {
    static constexpr int rows = 20;
    bool kept;
    int16_t x1, y1, x2, y2;  // screen pixels, corners included
    int16_t right_x, y;      // where the text was drawn
    uint8_t length;
    char text[decimal_text_capacity + 1];
    uint8_t under[rows][graphics_width];
    uint8_t ink[rows][graphics_width];
};
// The results' texts (the time, then the rows of the view shown) and the
// graphs' labels (four graphs, five labels each). Outside the run record,
// which is copied whole at each start.
constexpr int label_slots_per_graph = 5;
struct RunInk {
    OutsideInk results[7];
    OutsideInk labels[4][label_slots_per_graph];
};
extern RunInk run_ink;
// Forgets every kept part: the screen the run starts on holds none.
void forget_outside_ink();
// Puts back what lay under the results' texts outside their boxes, before
// the panel is drawn again in another view or after the help window.
void put_back_results_ink();

// A run of these parameters as it starts: at the start time, on its first
// sweep, its constants computed and its first instant's motion.
RunState fresh_run(const SimulationParameters& p);

// Panels: the raised areas of the graphics screen, by corner and size.
struct PanelArea {
    int x, y, w, h;
};
constexpr PanelArea animation_panel{2, 2, 317, 119};
constexpr PanelArea control_panel{2, 123, 317, 58};
// The graphics help window opens over the results panel, in its place.
constexpr PanelArea results_panel{321, 2, 317, 179};
constexpr PanelArea graphs_panel{2, 183, 636, 295};

void draw_panel(int x, int y, int w, int h, Colour colour);
void draw_panel(const PanelArea& panel, Colour colour);
// Draws the panel in colour and makes its corner the origin of the drawing
// relative to it.
void open_panel(const PanelArea& panel, Colour colour);
// Drawing inside a panel, relative to the corner set last (run.origin_x/y).
void set_origin(const PanelArea& panel);
// Clears the rectangle (screen pixels, corners included) to colour through
// a viewport of its own, then gives the whole screen back, clipped or not.
void clear_area(int x1, int y1, int x2, int y2, Colour colour, bool clip);
void text_rel(int dx, int dy, const char* utf8);
void line_rel(int x1, int y1, int x2, int y2);
// A text with its shadow: first in shadow_colour shadow_dx pixels aside,
// then in colour at (dx, dy); leaves colour set.
void shadowed_text_rel(int dx, int dy, int shadow_dx, Colour shadow_colour, Colour colour, const char* utf8);

// std::nearbyint in the default rounding mode (halves to even), without the
// library call's saving and restoring of the floating-point state: adding
// 2^(digits-1) leaves no fraction bits, so the sum rounds. Inline: the
// graphs round every point with it.
inline long double nearest(long double v) {
    constexpr long double big = 1 / std::numeric_limits<long double>::epsilon();
    const long double a = std::fabs(v);
    if (!(a < big)) return v;  // already whole, infinite or not a number
    return std::copysign((a + big) - big, v);
}

// A whole value within the range of int as an int. Through double, which
// holds it exactly: converting a long double straight to int switches the
// x87 rounding mode twice, which costs more than the rest of a point.
inline int whole_int(long double whole) { return static_cast<int>(static_cast<double>(whole)); }

// Control strip
void draw_start_prompt();
void draw_control_strip();
void draw_mode_indicator();
void draw_speed_indicator();
void speed_click();

// Results panel
void draw_results_panel();
void update_results();
// Where a graph's label is drawn, each with its place in its graph's box:
// the full scale above and below the zero line, and the sweep's times at
// its left end, right end and middle on the motion graphs' time axis and on
// the energy graph's. TextOnly draws nothing.
enum class LabelSlot : uint8_t {
    TextOnly,
    FullScaleTop,
    FullScaleBottom,
    MotionTimeLeft,
    MotionTimeRight,
    MotionTimeMiddle,
    EnergyTimeLeft,
    EnergyTimeRight,
    EnergyTimeMiddle,
};
// A value as fixed-point text in run.text_buf, drawn at a label slot; with
// ink, the part of a changing label outside its graph's box is tracked there.
void format_value(long double value, unsigned width, unsigned decimals, LabelSlot slot, OutsideInk* ink = nullptr);
// The value's text in run.text_buf only, in fixed-point form however wide.
// With a place (pixels, in the current text style, from the text's right
// end to the screen's left edge), a text the edge would cut is written as a
// mantissa and a power of ten ("-3,16E8") with as many decimals as fit.
// Returns the text's ink, right-justified at 0 in the current style (empty
// without a place).
TextExtent format_run_text(long double value, unsigned width, unsigned decimals, int place = 0);
// Draws run.text_buf at a label slot; nothing for TextOnly.
void draw_at_slot(LabelSlot slot);
// Around the drawing of run.text_buf with its right end at right_x (its ink
// as format_run_text gave it, a shadow shadow_dx pixels to the left): the
// old text's ink outside the box (left of box_left) is put back when the
// text changed, and the new text's is kept.
void before_boxed_text(OutsideInk& k, int box_left, int right_x, int y, const TextExtent& e, int shadow_dx);
void after_boxed_text(OutsideInk& k);
// Forgets the texts kept by format_run_text; each run starts afresh.
void reset_formatted_values();
void draw_value_box(int dx1, int dy1, int dx2, int dy2);

// Motion graphs
void draw_graph_titles();
void draw_graph_frames();
void draw_graph_labels(int64_t page_number);
// The same labels' texts in the screen model only: the graphs' ranges said
// before the first instant is drawn.
void describe_graph_labels(int64_t page_number);
void advance_graph_points(const MotionState& motion, const OscillatorConstants& constants, long double page_elapsed,
                          int64_t page_step);
void plot_graph_points(int64_t page_step);
void mark_sweep_end();

// Spring-mass animation
void draw_animation_panel();
void draw_spring_and_body();

// Graphics help window
void show_graphics_help();
