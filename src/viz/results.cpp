// The "Resultados" panel: the values of the current instant in small sunken
// boxes, in a motion view and a period view.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "params/hidden.h"
#include "params/params.h"
#include "platform/console.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/screen_model.h"
#include "textui/format.h"
#include "viz/viz_internal.h"

namespace {

struct ResultRow {
    const char* label;
    int label_dx, label_dy;
    const char* unit;
    int unit_dx, unit_dy;
    int box_dx1, box_dy1, box_dx2, box_dy2;
    int value_dx, value_dy;
};

constexpr ResultRow time_row = {"Tempo", 61, 35, "s", 215, 37, 110, 27, 210, 47, 206, 35};

enum MotionRow {
    row_position,
    row_velocity,
    row_acceleration,
    row_mechanical,
    row_potential,
    row_kinetic,
    motion_row_count
};
constexpr ResultRow motion_rows[motion_row_count] = {
    {"Posição", 21, 57, "m", 125, 77, 20, 67, 120, 87, 116, 75},
    {"Velocidade", 21, 97, "m/s", 125, 117, 20, 107, 120, 127, 116, 115},
    {"Aceleração", 21, 137, "m/s²", 125, 157, 20, 147, 120, 167, 116, 155},
    {"Energia Mecânica", 161, 57, "J", 277, 77, 160, 67, 273, 87, 269, 75},
    {"Energia Potencial", 161, 97, "J", 277, 117, 160, 107, 273, 127, 269, 115},
    {"Energia Cinética", 161, 137, "J", 277, 157, 160, 147, 273, 167, 269, 155},
};

enum PeriodRow { row_period, row_frequency, row_angular, row_force, period_row_count };
constexpr ResultRow period_rows[period_row_count] = {
    {"Período", 21, 67, "s", 125, 87, 20, 77, 120, 97, 116, 85},
    {"Freqüência", 21, 117, "Hz", 125, 137, 20, 127, 120, 147, 116, 135},
    {"Freqüência Angular", 151, 67, "rad/s", 255, 87, 150, 77, 250, 97, 246, 85},
    {"Força", 151, 117, "N", 255, 137, 150, 127, 250, 147, 246, 135},
};

// The box's white outline and dark top and left edges, without its face.
void draw_value_box_edges(int dx1, int dy1, int dx2, int dy2) {
    const int ox = run.origin_x, oy = run.origin_y;
    set_color(White);
    rectangle(ox + dx1, oy + dy1, ox + dx2, oy + dy2);
    set_color(DarkGrey);
    line(ox + dx1, oy + dy1, ox + dx2, oy + dy1);
    line(ox + dx1, oy + dy1, ox + dx1, oy + dy2);
}

void draw_row_box(const ResultRow& r) { draw_value_box(r.box_dx1, r.box_dy1, r.box_dx2, r.box_dy2); }

// A value's text stays inside its box, its grey shadow included, edges and
// all: the box is what clears it.
int value_place(const ResultRow& r) { return r.value_dx - r.box_dx1; }

constexpr int value_size = 5;
// A value too wide for its box at the panel's size may still fit one size
// down, the size of the graph labels, with every digit kept.
constexpr int smaller_value_size = 4;

// Formats one value of the panel for its box; returns the size to draw it at.
int format_row_value(long double value, const ResultRow& r) {
    return format_run_text(value, 12, 5, value_place(r), smaller_value_size);
}

// The formatted value in white with a grey shadow on its left, at its size;
// `index` is the row's place in the described results (0 the time).
void write_value(const ResultRow& r, int size, int index) {
    model_set_result(index, "", run.text_buf, "");
    if (size != value_size) set_text_style(font_stroked, 0, size);
    set_color(LightGrey);
    text_rel(r.value_dx - 1, r.value_dy, run.text_buf);
    set_color(White);
    text_rel(r.value_dx, r.value_dy, run.text_buf);
    if (size != value_size) set_text_style(font_stroked, 0, value_size);
}

// A value the lesson's teacher hid: "?" where the value would end, the same
// at every instant, so its box is never cleared.
void write_withheld(const ResultRow& r, int index) {
    model_set_result(index, "", model_withheld_value, "");
    set_color(LightGrey);
    text_rel(r.value_dx - 1, r.value_dy, hidden_result_text);
    set_color(White);
    text_rel(r.value_dx, r.value_dy, hidden_result_text);
}

ResultValue motion_value(int row) { return static_cast<ResultValue>(static_cast<int>(ResultValue::Position) + row); }
ResultValue period_value(int row) { return static_cast<ResultValue>(static_cast<int>(ResultValue::Period) + row); }

template <int N>
void draw_view(const ResultRow (&rows)[N]) {
    model_results_view(N == period_row_count);
    model_set_result(0, time_row.label, "", time_row.unit);
    for (int i = 0; i < N; ++i) model_set_result(1 + i, rows[i].label, "", rows[i].unit);
    set_text_style(font_stroked, 0, 5);
    for (int shift = 0; shift <= 2; ++shift) {
        set_color(shift == 2 ? Yellow : DarkGrey);
        text_rel(time_row.label_dx + shift, time_row.label_dy, time_row.label);
        for (const ResultRow& r : rows) text_rel(r.label_dx + shift, r.label_dy, r.label);
    }

    set_text_style(font_bitmap, 0, 1);
    set_color(Blue);
    text_rel(time_row.unit_dx, time_row.unit_dy, time_row.unit);
    for (const ResultRow& r : rows) text_rel(r.unit_dx, r.unit_dy, r.unit);

    set_fill_style(solid_fill, Blue);
    draw_row_box(time_row);
    for (const ResultRow& r : rows) draw_row_box(r);
}

}  // namespace

void reset_formatted_values() { run.formatted = FormattedValues{}; }

namespace {

// Whether the text, right-aligned as the values and labels are, has ink
// further left than place pixels from its right end. Measured on the text
// as drawn, its leading blanks included: they may shift the ink by a pixel.
bool wider_than(const DecimalText& t, int place) {
    const int h = graphics.h_justify, v = graphics.v_justify;
    set_text_justify(justify_right, v);
    const TextExtent e = graphics_text_extent(0, 0, t.view());
    set_text_justify(h, v);
    return !e.empty && e.x1 < 1 - place;
}

bool wider_at_size(const DecimalText& t, int place, int size) {
    const int usual = graphics.size;
    set_text_style(graphics.font, graphics.direction, size);
    const bool wider = wider_than(t, place);
    set_text_style(graphics.font, graphics.direction, usual);
    return wider;
}

// value as a mantissa of `decimals` decimals and its power of ten, right-
// aligned in width: "-3,16E8".
DecimalText scientific_text(long double value, unsigned width, unsigned decimals) {
    int exponent = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    DecimalText m = format_decimal(value / std::pow(10.0L, exponent), 0, decimals);
    // log10 near a power of ten, or the rounding, may leave a mantissa of 10
    if (std::string_view digits = trimmed(m); digits.substr(digits.front() == '-' ? 1 : 0, 2) == "10") {
        ++exponent;
        m = format_decimal(value / std::pow(10.0L, exponent), 0, decimals);
    }
    char text[decimal_text_capacity + 1];
    const int n = std::snprintf(text, sizeof text, "%.*sE%d", static_cast<int>(m.length), m.text, exponent);
    DecimalText t{};
    const unsigned pad = static_cast<unsigned>(n) < width ? width - static_cast<unsigned>(n) : 0;
    std::memset(t.text, ' ', pad);
    std::memcpy(t.text + pad, text, static_cast<size_t>(n) + 1);
    t.length = static_cast<uint8_t>(pad + static_cast<unsigned>(n));
    return t;
}

// The fixed-point text; where it is wider than its place, the same at the
// smaller size if one is given and it fits there (the size is set in
// drawn_size), or else a mantissa and power of ten with the most decimals
// that fit (none at the least), and no more than the digits the fixed-point
// text shows.
DecimalText fitted_text(long double value, unsigned width, unsigned decimals, int place, int smaller, int& drawn_size) {
    drawn_size = graphics.size;
    DecimalText t = format_decimal(value, width, decimals);
    if (place <= 0 || value == 0 || !std::isfinite(value) || !wider_than(t, place)) return t;
    if (smaller > 0 && !wider_at_size(t, place, smaller)) {
        drawn_size = smaller;
        return t;
    }
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int most = std::min(static_cast<int>(decimals) + std::max(exponent, 0), 18);
    for (int d = most; d >= 0; --d) {
        t = scientific_text(value, width, static_cast<unsigned>(d));
        if (!wider_than(t, place)) break;
    }
    return t;
}

}  // namespace

int format_run_text(long double value, unsigned width, unsigned decimals, int place, int smaller) {
    // A computed zero may carry a negative sign (-w*A*sin 0); it reads as 0.
    if (value == 0) value = 0;
    FormattedValues& f = run.formatted;
    const int size = place > 0 ? graphics.size : 0;  // a place is measured in the text style
    if (place <= 0) smaller = 0;
    const double d = static_cast<double>(value);
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const uint64_t shape = static_cast<uint64_t>(place) << 32 | static_cast<uint64_t>(smaller) << 24 |
                           static_cast<uint64_t>(size) << 16 | width << 8 | decimals;
    const uint64_t key = ((bits ^ bits >> 29) * 0x9E3779B97F4A7C15ull ^ shape) | 1;
    int found = -1, oldest = 0;
    for (int i = 0; i < f.kept_count; ++i) {
        const FormattedValues::Formatted& k = f.kept[i];
        if (f.key[i] == key && k.value == value && k.width == width && k.decimals == decimals && k.place == place &&
            k.size == size && k.smaller == smaller) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        f.used[found] = ++f.shown;
        std::memcpy(run.text_buf, f.kept[found].text, f.kept[found].length);
        run.text_buf[f.kept[found].length] = '\0';
        return f.kept[found].drawn_size;
    }
    int drawn_size = graphics.size;
    const DecimalText t = fitted_text(value, width, decimals, place, smaller, drawn_size);
    std::memcpy(run.text_buf, t.text, t.length);
    run.text_buf[t.length] = '\0';
    for (int i = 1; i < f.kept_count; ++i)
        if (f.used[i] < f.used[oldest]) oldest = i;
    if (t.length <= sizeof f.kept[oldest].text) {
        FormattedValues::Formatted& k = f.kept[oldest];
        f.key[oldest] = key;
        f.used[oldest] = ++f.shown;
        k.value = value;
        k.width = width;
        k.decimals = decimals;
        k.place = place;
        k.size = size;
        k.smaller = smaller;
        k.drawn_size = drawn_size;
        k.length = t.length;
        std::memcpy(k.text, t.text, t.length);
    }
    return drawn_size;
}

namespace {

// Label slots, relative to a graph's corner: the right end of the text,
// its vertical centre, and the width it may take inside the box, which the
// wipe at a sweep's end clears, edges and all. The full-scale and left time
// labels stand between the box's left edge and the value axis; the middle
// and right time labels keep a blank's width from the label on their left.
struct Slot {
    int dx, dy, place;
};
constexpr int label_gap = 6;  // a blank of the labels' size
constexpr int left_place = 49 + 1;
constexpr int middle_place = 164 - 49 - label_gap;
constexpr int right_place = 263 - 164 - label_gap;
// Indexed by LabelSlot.
constexpr Slot slots[] = {
    {0, 0, 0},  // TextOnly
    {49, 16, left_place},
    {49, 105, left_place},  // full scale
    {49, 67, left_place},
    {263, 67, right_place},
    {164, 67, middle_place},  // motion times
    {49, 116, left_place},
    {263, 116, right_place},
    {164, 116, middle_place},  // energy times
};
static_assert(std::size(slots) == static_cast<size_t>(LabelSlot::EnergyTimeMiddle) + 1);

const Slot& slot_of(LabelSlot slot) { return slots[static_cast<int>(slot)]; }

}  // namespace

int slot_place(LabelSlot slot) { return slot_of(slot).place; }

void draw_at_slot(LabelSlot slot) {
    if (slot == LabelSlot::TextOnly) return;
    out_text_xy(run.origin_x + slot_of(slot).dx, run.origin_y + slot_of(slot).dy, run.text_buf);
}

void format_value(long double value, unsigned width, unsigned decimals, LabelSlot slot) {
    format_run_text(value, width, decimals, slot_place(slot));
    draw_at_slot(slot);
}

void draw_value_box(int dx1, int dy1, int dx2, int dy2) {
    bar(run.origin_x + dx1, run.origin_y + dy1, run.origin_x + dx2, run.origin_y + dy2);
    draw_value_box_edges(dx1, dy1, dx2, dy2);
}

void draw_results_panel() {
    open_panel(results_panel, LightGrey);

    set_text_justify(justify_left, justify_vcentre);
    set_text_style(font_stroked, 0, 6);
    shadowed_text_rel(101, 10, 1, LightBlue, Blue, "Resultados");

    if (run.show_period_values)
        draw_view(period_rows);
    else
        draw_view(motion_rows);
}

void update_results() {
    set_origin(results_panel);
    set_fill_style(solid_fill, Blue);
    set_text_justify(justify_right, justify_vcentre);
    set_text_style(font_stroked, 0, 5);

    const MotionState& m = run.motion;
    const int time_size = format_row_value(m.time, time_row);
    delay_ms(1);
    draw_row_box(time_row);
    write_value(time_row, time_size, 0);

    if (run.show_period_values) {
        // Constant for the whole run: written over themselves, boxes kept.
        const long double constant[3] = {run.constants.period, run.constants.frequency,
                                         run.constants.angular_frequency};
        for (int i = 0; i < 3; ++i) {
            if (result_hidden(period_value(i)))
                write_withheld(period_rows[i], 1 + i);
            else
                write_value(period_rows[i], format_row_value(constant[i], period_rows[i]), 1 + i);
        }
        if (result_hidden(ResultValue::Force)) {
            write_withheld(period_rows[row_force], 1 + row_force);
            return;
        }
        const int force_size = format_row_value(m.force, period_rows[row_force]);
        draw_row_box(period_rows[row_force]);
        write_value(period_rows[row_force], force_size, 1 + row_force);
        return;
    }

    const long double values[motion_row_count] = {m.position,          m.velocity,         m.acceleration,
                                                  m.mechanical_energy, m.potential_energy, m.kinetic_energy};
    for (int i = 0; i < motion_row_count; ++i) {
        const ResultRow& r = motion_rows[i];
        if (result_hidden(motion_value(i))) {
            write_withheld(r, 1 + i);
            continue;
        }
        const int size = format_row_value(values[i], r);
        // Without friction the mechanical energy never changes: its text is
        // written over itself and the face is kept.
        if (i == row_mechanical && params.friction == 0)
            draw_value_box_edges(r.box_dx1, r.box_dy1, r.box_dx2, r.box_dy2);
        else
            draw_row_box(r);
        write_value(r, size, 1 + i);
    }
}
