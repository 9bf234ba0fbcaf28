/*
 * Keeps the single global record of what the screen means, and the setters that fill it. A screen
 * starts with model_begin, which empties the lists, and then adds its items, fields or lines; the
 * graphics part lives in the same record but outlasts that call, so a run can be covered and shown
 * again. Texts are copied into fixed buffers, cut where needed. Entries past a list's capacity are
 * dropped without a word to the caller.
 */
#include "access/screen_model.h"

#include <cstring>

#include "access/sentence.h"
#include "machine/text.h"

ScreenModel screen_model;

namespace {

template <int N>
void copy_text(char (&to)[N], std::string_view from) {
    // One byte is left for the NUL, so a ModelShort keeps at most 23 bytes.
    const std::string_view kept = utf8_cut(from, N - 1);  // never half a character
    std::memcpy(to, kept.data(), kept.size());
    to[kept.size()] = '\0';
}

}  // namespace

void ModelText::set(std::string_view utf8) { copy_text(text, utf8); }
void ModelShort::set(std::string_view utf8) { copy_text(text, utf8); }

void model_begin(ScreenKind kind, std::string_view title) {
    ScreenModel& m = screen_model;
    m.kind = kind;
    m.title.set(trim(title));
    // Only the counts go to zero; the old records stay in the arrays, so a reader must stop at the
    // count.
    m.item_count = 0;
    m.field_count = 0;
    m.focused_field = -1;
    m.editing = false;
    m.edit_text.set("");
    m.edit_cursor = 0;
    m.line_count = 0;
    m.any_key = false;
}

void model_add_item(ItemRole role, std::string_view text, bool is_highlighted, int col, int row, int width) {
    ScreenModel& m = screen_model;
    if (m.item_count >= model_item_capacity) return;
    ModelItem& item = m.items[m.item_count++];
    item.text.set(trim(text));
    item.role = role;
    item.highlighted = is_highlighted;
    item.col = static_cast<uint8_t>(col);
    item.row = static_cast<uint8_t>(row);
    item.width = static_cast<uint8_t>(width);
}

void model_highlight(int index) {
    ScreenModel& m = screen_model;
    // An index outside the list, such as -1, clears every highlight.
    for (int i = 0; i < m.item_count; ++i) m.items[i].highlighted = i == index;
}

void model_set_field(int index, std::string_view label, std::string_view unit, std::string_view value, bool selector,
                     int col, int row, int width) {
    ScreenModel& m = screen_model;
    if (index < 0 || index >= model_field_capacity) return;
    ModelField& f = m.fields[index];
    // The label keeps its blanks and colon as drawn; model_json strips them through label_of.
    f.label.set(label);
    f.unit.set(trim(unit));
    f.value.set(trim(value));
    f.selector = selector;
    f.col = static_cast<uint8_t>(col);
    f.row = static_cast<uint8_t>(row);
    f.width = static_cast<uint8_t>(width);
    // Setting index 2 in an empty list makes the count 3, so fields 0 and 1 must be set too: their
    // records may still hold an earlier screen's texts.
    if (m.field_count <= index) m.field_count = static_cast<uint8_t>(index + 1);
}

void model_set_field_value(int index, std::string_view value) {
    // Unlike model_set_field this does not grow the list; an index past the count is ignored.
    if (index >= 0 && index < screen_model.field_count) screen_model.fields[index].value.set(trim(value));
}

void model_focus_field(int index) {
    screen_model.focused_field = static_cast<int8_t>(index);
    // Moving the focus ends an entry that was running, as the edit text belongs to the field left
    // behind.
    screen_model.editing = false;
}

void model_edit(std::string_view text, int cursor) {
    screen_model.editing = true;
    // Not trimmed, unlike a field's value, so blanks in the entry keep their places beside the
    // cursor.
    screen_model.edit_text.set(text);
    screen_model.edit_cursor = static_cast<uint8_t>(cursor);
}

void model_edit_done() { screen_model.editing = false; }

void model_add_line(std::string_view text, int row, std::string_view value, std::string_view unit) {
    ScreenModel& m = screen_model;
    if (m.line_count >= model_line_capacity) return;
    ModelLine& l = m.lines[m.line_count++];
    char joined[model_text_capacity];
    // The writer merges blanks across the join but adds none: "Massa:   " and "2,0" give "Massa:
    // 2,0", while "Massa:" would give "Massa:2,0".
    Writer w(joined, sizeof joined);
    w.add(text);
    w.add(trim(value));
    l.text.set(joined);
    l.unit.set(trim(unit));
    l.row = static_cast<uint8_t>(row);
}

void model_any_key(bool any) { screen_model.any_key = any; }

void model_visual_begin(std::string_view title) {
    VisualModel& v = screen_model.visual;
    // Clears results, graphs, mode and speed, so this call has to come before those that set them.
    v = VisualModel{};
    v.title.set(title);
    model_begin(ScreenKind::Visualization, "");
}

void model_results_view(bool period_view) {
    VisualModel& v = screen_model.visual;
    v.period_view = period_view;
    v.result_count = 0;
    // Drawing the results again is what takes the model out of the help window; model_begin does
    // not touch the graphics part set just above.
    if (screen_model.kind == ScreenKind::HelpWindow) model_begin(ScreenKind::Visualization, "");
}

void model_set_result(int index, std::string_view label, std::string_view value, std::string_view unit) {
    VisualModel& v = screen_model.visual;
    if (index < 0 || index >= model_result_capacity) return;
    ModelResult& r = v.results[index];
    // An empty label or unit keeps the one already stored, so a value can be renewed alone. These
    // texts also outlast model_results_view, which resets only the count.
    if (!label.empty()) r.label.set(label);
    r.value.set(trim(value));
    if (!unit.empty()) r.unit.set(unit);
    if (v.result_count <= index) v.result_count = static_cast<uint8_t>(index + 1);
}

void model_set_graph(int index, std::string_view title, std::string_view unit) {
    if (index < 0 || index >= model_graph_count) return;
    screen_model.visual.graphs[index].title.set(title);
    screen_model.visual.graphs[index].unit.set(unit);
}

void model_set_graph_range(int index, std::string_view top, std::string_view bottom) {
    if (index < 0 || index >= model_graph_count) return;
    screen_model.visual.graphs[index].top.set(trim(top));
    screen_model.visual.graphs[index].bottom.set(trim(bottom));
}

void model_set_graph_times(std::string_view left, std::string_view right) {
    // The graphs all get the same time ends; only their value ranges are set one by one.
    for (ModelGraph& g : screen_model.visual.graphs) {
        g.left.set(trim(left));
        g.right.set(trim(right));
    }
}

void model_set_mode(std::string_view mode) { screen_model.visual.mode.set(trim(mode)); }
void model_set_speed(int percent) { screen_model.visual.speed = percent; }

void model_ended() { model_begin(ScreenKind::Ended, "O programa terminou."); }

void model_reset() {
    screen_model = ScreenModel{};
    // The fresh record is all zeros, and 0 would name the first field as focused.
    screen_model.focused_field = -1;
}
