// What the current screen means, beside its cells and pixels: its kind, its
// title, the items and fields with their places, the text of a box, and on
// the graphics screen the results, the graphs' ranges, the mode and speed.
// The screens set it where they draw; the announcer, the text view, the
// taps and the JSON beside it read it for the hosts. Fixed-size records, no
// heap.
#pragma once
#include <cstdint>
#include <string_view>

enum class ScreenKind : uint8_t {
    None,
    About,          // the about box
    Menu,           // a pull-down menu
    MenuHelp,       // F1 in a menu
    Dialog,         // a parameter dialog
    FieldHelp,      // F1 in a dialog field
    ErrorBox,       // a value refused
    Notice,         // the time scale corrected, the graphics failure
    PreRunList,     // the failed checks before a run
    ExitQuestion,   // "ENCERRAR ?"
    Visualization,  // the graphics screen of a run
    HelpWindow,     // F1 during a run
    Ended,          // the program has ended: nothing on screen answers keys
    Laboratory,     // a measurement beside the model (opened by a host's key)
};

constexpr int model_text_capacity = 96;  // bytes of UTF-8, NUL included
constexpr int model_short_capacity = 24;

struct ModelText {
    char text[model_text_capacity];
    void set(std::string_view utf8);
    std::string_view view() const { return text; }
};
struct ModelShort {
    char text[model_short_capacity];
    void set(std::string_view utf8);
    std::string_view view() const { return text; }
};

// What a tap on an item stands for.
enum class ItemRole : uint8_t { MenuTitle, MenuItem, Choice, Topic };

// An item: a menu title or item, a choice of the exit question, a topic of
// the graphics help. Cell rectangle 1-based; 0 wide on the graphics screen.
struct ModelItem {
    ModelShort text;
    ItemRole role;
    bool highlighted;
    uint8_t col, row, width;
};

// A dialog field: its label and unit as drawn, its value as shown, and
// while it is edited the text and the cursor (1-based within the field).
struct ModelField {
    ModelText label;
    ModelShort unit;
    ModelShort value;
    bool selector;  // toggled with Space, not typed
    uint8_t col, row, width;
};

// A line of a box: its text, and the unit that follows a number in it.
struct ModelLine {
    ModelText text;
    ModelShort unit;
    uint8_t row;  // lines of one row are read as one
};

// The value of a field or result a lesson's teacher hid: said as it is,
// with no unit after it.
constexpr char model_withheld_value[] = "oculto pelo professor";

struct ModelResult {
    ModelShort label, value, unit;
};

// A graph: what it plots, the top and bottom of its value axis and the
// time at its left and right ends, as its labels show them.
struct ModelGraph {
    ModelShort title, unit, top, bottom, left, right;
};

constexpr int model_item_capacity = 8;
constexpr int model_field_capacity = 5;
constexpr int model_line_capacity = 14;
constexpr int model_result_capacity = 7;
constexpr int model_graph_count = 4;

// The graphics screen's part: it stays while the help window covers the
// results, so that the run is described again when the window closes.
struct VisualModel {
    ModelText title;
    bool period_view;
    ModelResult results[model_result_capacity];
    uint8_t result_count;
    ModelGraph graphs[model_graph_count];
    ModelShort mode;  // "AUTO" or "MANUAL"
    int speed;        // percent
};

struct ScreenModel {
    ScreenKind kind;
    ModelText title;
    ModelItem items[model_item_capacity];
    uint8_t item_count;
    ModelField fields[model_field_capacity];
    uint8_t field_count;
    int8_t focused_field;  // -1: none
    bool editing;          // the focused field's entry runs
    ModelShort edit_text;
    uint8_t edit_cursor;
    ModelLine lines[model_line_capacity];
    uint8_t line_count;
    bool any_key;  // the screen waits for any key
    VisualModel visual;
};

extern ScreenModel screen_model;

// A new screen of this kind and title: items, fields and lines are cleared,
// the graphics part is kept.
void model_begin(ScreenKind kind, std::string_view title);
void model_add_item(ItemRole role, std::string_view text, bool highlighted, int col, int row, int width);
void model_highlight(int index);
// Sets field `index` (0-based), growing the list to it.
void model_set_field(int index, std::string_view label, std::string_view unit, std::string_view value, bool selector,
                     int col, int row, int width);
void model_set_field_value(int index, std::string_view value);
void model_focus_field(int index);
// The focused field's entry: its text and cursor as it is edited; done
// when it ended.
void model_edit(std::string_view text, int cursor);
void model_edit_done();
// A line of a box on screen row `row`; a number and its unit may follow it.
void model_add_line(std::string_view text, int row, std::string_view value = "", std::string_view unit = "");
void model_any_key(bool any);
// The graphics part.
void model_visual_begin(std::string_view title);
void model_results_view(bool period_view);
void model_set_result(int index, std::string_view label, std::string_view value, std::string_view unit);
void model_set_graph(int index, std::string_view title, std::string_view unit);
void model_set_graph_range(int index, std::string_view top, std::string_view bottom);
void model_set_graph_times(std::string_view left, std::string_view right);
void model_set_mode(std::string_view mode);
void model_set_speed(int percent);
// An empty model, as a freshly started program has it.
void model_reset();
// The program has ended: the screen it leaves behind is no longer live.
void model_ended();
