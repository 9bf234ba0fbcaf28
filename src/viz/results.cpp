// The "Resultados" panel: the values of the current instant in small sunken
// boxes, in a motion view and a period view.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "access/screen_model.h"
#include "machine/console.h"
#include "machine/fonts.h"
#include "machine/graphics.h"
#include "params/hidden.h"
#include "params/params.h"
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

constexpr int value_size = 5;

// The box's left edge and the value's right end, on the screen.
int box_left(const ResultRow& r) { return run.origin_x + r.box_dx1; }
int value_right(const ResultRow& r) { return run.origin_x + r.value_dx; }

// Formats one value of the panel; only the screen's edge limits its width,
// its grey shadow a pixel to the left included.
TextExtent format_row_value(long double value, const ResultRow& r) {
    return format_run_text(value, 12, 5, value_right(r));
}

// The formatted value in white with a grey shadow on its left; `index` is
// the row's place in the described results (0 the time). A value wider than
// its box reaches out of it on the left, where the box's wipe does not
// reach: a changing one is tracked.
void write_value(const ResultRow& r, const TextExtent& e, int index) {
    model_set_result(index, "", run.text_buf, "");
    OutsideInk& k = run_ink.results[index];
    before_boxed_text(k, box_left(r), value_right(r), run.origin_y + r.value_dy, e, 1);
    set_color(LightGrey);
    text_rel(r.value_dx - 1, r.value_dy, run.text_buf);
    set_color(White);
    text_rel(r.value_dx, r.value_dy, run.text_buf);
    after_boxed_text(k);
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
        set_color(shift == 2 ? run_palette().result_label : run_palette().result_label_shadow);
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

// The text's ink, right-aligned at 0 as the values and labels are. Measured
// on the text as drawn, its leading blanks included: they may shift the ink
// by a pixel.
TextExtent right_justified_extent(const DecimalText& t) {
    const int h = graphics.h_justify, v = graphics.v_justify;
    set_text_justify(justify_right, v);
    const TextExtent e = graphics_text_extent(0, 0, t.view());
    set_text_justify(h, v);
    return e;
}

// Whether the ink has pixels further left than place pixels from the text's
// right end.
bool wider_than(const TextExtent& e, int place) { return !e.empty && e.x1 < 1 - place; }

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

// The fixed-point text; where the screen's left edge would cut it, place
// pixels from its right end, a mantissa and power of ten with the most
// decimals that fit (none at the least), and no more than the digits the
// fixed-point text shows.
DecimalText fitted_text(long double value, unsigned width, unsigned decimals, int place, TextExtent& e) {
    DecimalText t = format_decimal(value, width, decimals);
    e = TextExtent{0, 0, 0, 0, true};
    if (place <= 0) return t;
    e = right_justified_extent(t);
    if (value == 0 || !std::isfinite(value) || !wider_than(e, place)) return t;
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int most = std::min(static_cast<int>(decimals) + std::max(exponent, 0), 18);
    for (int d = most; d >= 0; --d) {
        t = scientific_text(value, width, static_cast<unsigned>(d));
        e = right_justified_extent(t);
        if (!wider_than(e, place)) break;
    }
    return t;
}

}  // namespace

TextExtent format_run_text(long double value, unsigned width, unsigned decimals, int place) {
    // A computed zero may carry a negative sign (-w*A*sin 0); it reads as 0.
    if (value == 0) value = 0;
    FormattedValues& f = run.formatted;
    const int size = place > 0 ? graphics.size : 0;  // a place is measured in the text style
    const double d = static_cast<double>(value);
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const uint64_t shape =
        static_cast<uint64_t>(place) << 32 | static_cast<uint64_t>(size) << 16 | width << 8 | decimals;
    const uint64_t key = ((bits ^ bits >> 29) * 0x9E3779B97F4A7C15ull ^ shape) | 1;
    int found = -1, oldest = 0;
    for (int i = 0; i < f.kept_count; ++i) {
        const FormattedValues::Formatted& k = f.kept[i];
        if (f.key[i] == key && k.value == value && k.width == width && k.decimals == decimals && k.place == place &&
            k.size == size) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        const FormattedValues::Formatted& k = f.kept[found];
        f.used[found] = ++f.shown;
        std::memcpy(run.text_buf, k.text, k.length);
        run.text_buf[k.length] = '\0';
        return {k.ink_x1, k.ink_y1, 0, k.ink_y2, k.ink_empty};
    }
    TextExtent e;
    const DecimalText t = fitted_text(value, width, decimals, place, e);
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
        k.ink_x1 = static_cast<int16_t>(e.x1);
        k.ink_y1 = static_cast<int16_t>(e.y1);
        k.ink_y2 = static_cast<int16_t>(e.y2);
        k.ink_empty = e.empty;
        k.length = t.length;
        std::memcpy(k.text, t.text, t.length);
    }
    return {e.x1, e.y1, 0, e.y2, e.empty};
}

RunInk run_ink;

namespace {

bool same_text(const OutsideInk& k, int right_x, int y) {
    return k.right_x == right_x && k.y == y && std::strlen(run.text_buf) == k.length &&
           std::memcmp(run.text_buf, k.text, k.length) == 0;
}

void put_back(OutsideInk& k) {
    if (!k.kept) return;
    k.kept = false;
    for (int y = k.y1; y <= k.y2; ++y)
        for (int x = k.x1; x <= k.x2; ++x) {
            uint8_t& pixel = graphics.pixels[y][x];
            if (pixel == k.ink[y - k.y1][x]) pixel = k.under[y - k.y1][x];
        }
}

}  // namespace

void before_boxed_text(OutsideInk& k, int box_left, int right_x, int y, const TextExtent& e, int shadow_dx) {
    const int ink_left = right_x + e.x1 - shadow_dx;
    const bool outside = !e.empty && ink_left < box_left;
    if (!k.kept && !outside) return;  // the usual case: the box holds it
    if (k.kept && same_text(k, right_x, y)) return;
    put_back(k);
    if (!outside) return;
    k.x1 = static_cast<int16_t>(std::max(ink_left, 0));
    k.x2 = static_cast<int16_t>(std::min(box_left - 1, graphics_width - 1));
    k.y1 = static_cast<int16_t>(std::max(y + e.y1, 0));
    k.y2 = static_cast<int16_t>(std::min({y + e.y2, graphics_height - 1, k.y1 + OutsideInk::rows - 1}));
    if (k.x2 < k.x1 || k.y2 < k.y1) return;
    for (int row = k.y1; row <= k.y2; ++row)
        std::memcpy(&k.under[row - k.y1][k.x1], &graphics.pixels[row][k.x1], static_cast<size_t>(k.x2 - k.x1 + 1));
    k.right_x = static_cast<int16_t>(right_x);
    k.y = static_cast<int16_t>(y);
    k.length = static_cast<uint8_t>(std::strlen(run.text_buf));
    std::memcpy(k.text, run.text_buf, k.length);
    k.kept = true;
}

void after_boxed_text(OutsideInk& k) {
    if (!k.kept) return;
    // Kept again on every drawing of the same text: its ink is the same.
    for (int row = k.y1; row <= k.y2; ++row)
        std::memcpy(&k.ink[row - k.y1][k.x1], &graphics.pixels[row][k.x1], static_cast<size_t>(k.x2 - k.x1 + 1));
}

void forget_outside_ink() {
    for (OutsideInk& k : run_ink.results) k.kept = false;
    for (auto& graph : run_ink.labels)
        for (OutsideInk& k : graph) k.kept = false;
}

void put_back_results_ink() {
    for (OutsideInk& k : run_ink.results) put_back(k);
}

namespace {

// Label slots, relative to a graph's corner: the right end of the text and
// its vertical centre.
struct Slot {
    int dx, dy;
};
// Indexed by LabelSlot.
constexpr Slot slots[] = {
    {0, 0},                             // TextOnly
    {49, 16},  {49, 105},               // full scale
    {49, 67},  {263, 67},  {164, 67},   // motion times
    {49, 116}, {263, 116}, {164, 116},  // energy times
};
static_assert(std::size(slots) == static_cast<size_t>(LabelSlot::EnergyTimeMiddle) + 1);

const Slot& slot_of(LabelSlot slot) { return slots[static_cast<int>(slot)]; }

}  // namespace

void draw_at_slot(LabelSlot slot) {
    if (slot == LabelSlot::TextOnly) return;
    out_text_xy(run.origin_x + slot_of(slot).dx, run.origin_y + slot_of(slot).dy, run.text_buf);
}

void format_value(long double value, unsigned width, unsigned decimals, LabelSlot slot, OutsideInk* ink) {
    if (slot == LabelSlot::TextOnly) {
        format_run_text(value, width, decimals);
        return;
    }
    // A label is drawn without a shadow; the graph's box starts at the origin.
    const int right_x = run.origin_x + slot_of(slot).dx, y = run.origin_y + slot_of(slot).dy;
    const TextExtent e = format_run_text(value, width, decimals, right_x + 1);
    if (ink) before_boxed_text(*ink, run.origin_x, right_x, y, e, 0);
    draw_at_slot(slot);
    if (ink) after_boxed_text(*ink);
}

void draw_value_box(int dx1, int dy1, int dx2, int dy2) {
    bar(run.origin_x + dx1, run.origin_y + dy1, run.origin_x + dx2, run.origin_y + dy2);
    draw_value_box_edges(dx1, dy1, dx2, dy2);
}

void draw_results_panel() {
    put_back_results_ink();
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
    set_text_style(font_stroked, 0, value_size);

    const MotionState& m = run.motion;
    const TextExtent time_ink = format_row_value(m.time, time_row);
    delay_ms(1);
    draw_row_box(time_row);
    write_value(time_row, time_ink, 0);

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
        const TextExtent force_ink = format_row_value(m.force, period_rows[row_force]);
        draw_row_box(period_rows[row_force]);
        write_value(period_rows[row_force], force_ink, 1 + row_force);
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
        const TextExtent ink = format_row_value(values[i], r);
        // Without friction the mechanical energy never changes: its text is
        // written over itself and the face is kept.
        if (i == row_mechanical && params.friction == 0)
            draw_value_box_edges(r.box_dx1, r.box_dy1, r.box_dx2, r.box_dy2);
        else
            draw_row_box(r);
        write_value(r, ink, 1 + i);
    }
}
