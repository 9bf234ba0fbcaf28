/*
 * Keeps a structured copy of what the screen shows and turns it into announcements, plain text,
 * JSON and key codes. The setters fill screen_model; model_settle compares it with announced,
 * writes either the whole screen or just the change into last_announcement, and makes the new
 * state the next baseline. model_begin has to come before a screen's items, fields and lines,
 * because it resets their counts. The text builders share Writer, and tap_keys goes the other way,
 * from a tapped cell to the keys that reach it.
 */
#include "platform/screen_model.h"

#include <cstring>

#include "platform/console.h"
#include "platform/cp860.h"
#include "platform/graphics.h"
#include "platform/keys.h"

ScreenModel screen_model;
// A settle with nothing to say empties the text but leaves serial as it was.
Announcement last_announcement;

namespace {

// The model as it was at the last announcement.
ScreenModel announced;

// N is taken from the destination array, so a caller cannot pass a wrong size. The source must not
// lie in the destination, since memcpy does not allow overlap.
template <int N>
void copy_text(char (&to)[N], std::string_view from) {
    // One byte stays free for the terminator. With N 4 and "abé", which is 4 bytes, n starts at 3;
    // from[3] is the second byte of é, so n drops to 2 and "ab" is kept.
    size_t n = from.size() < N - 1 ? from.size() : N - 1;
    // never half a UTF-8 character
    while (n > 0 && n < from.size() && (static_cast<uint8_t>(from[n]) & 0xC0) == 0x80) --n;
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

// Appends to a fixed buffer, cutting what does not fit.
struct Writer {
    // The buffer belongs to the caller and must outlive the Writer.
    char* out;
    int capacity;
    int length = 0;
    // The buffer is an empty string from the start, so a function that returns early leaves no old
    // text in it. With capacity 0 nothing is touched.
    Writer(char* o, int c) : out(o), capacity(c) {
        if (capacity > 0) out[0] = '\0';
    }
    // Runs of blanks are said as one (the screens align with them).
    void add(std::string_view s) {
        for (char c : s) {
            if (length + 1 >= capacity) return;
            // The test looks at the buffer, not at s, so a blank is also dropped when the one
            // before it came from an earlier add.
            if (c == ' ' && length > 0 && out[length - 1] == ' ') continue;
            out[length++] = c;
        }
        if (capacity > 0) out[length] = '\0';
    }
    void add_int(int v) {
        // Digits come out lowest first and are written back in reverse: 205 is stored as 5, 0, 2.
        char buf[12];
        int n = 0;
        bool negative = v < 0;
        // Negating as unsigned gives the right magnitude even for the smallest int, where -v would
        // overflow.
        unsigned u = negative ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
        // The body runs once before the test, so 0 still yields a digit.
        do {
            buf[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (negative) add("-");
        while (n) add(std::string_view(&buf[--n], 1));
    }
    bool empty() const { return length == 0; }
    char last() const { return length ? out[length - 1] : '\0'; }
    // Ends a sentence: ". " unless the text already ends in punctuation.
    void stop() {
        // Nothing written yet means no sentence to end, so callers need not test for the first
        // part.
        if (empty()) return;
        const char c = last();
        if (c == '.' || c == ':' || c == ';' || c == '!' || c == '?')
            add(" ");
        else
            add(". ");
    }
    // Separates the parts of one sentence; a title that is a question keeps its mark and gets just
    // a blank after it.
    void sep() {
        if (empty()) return;
        add(last() == '?' ? " " : ", ");
    }
};

// The result is a view of the same characters, so the source must outlive it. Blanks alone are
// removed, not tabs or line ends.
std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A label without its colon and what follows it ("Intervalo de Tempo (dt):  0,0").
std::string_view label_of(std::string_view s) {
    // A label without a colon is kept whole, apart from the blanks at its ends.
    const size_t colon = s.find(':');
    if (colon != std::string_view::npos) s = s.substr(0, colon);
    return trim(s);
}

// Says the unit in words: "2,5" with "m/s" becomes "2,5 metros por segundo". Without a unit no
// blank is left at the end.
void add_value(Writer& w, std::string_view value, std::string_view unit) {
    w.add(trim(value));
    const std::string_view spoken = spoken_unit(trim(unit));
    if (!spoken.empty()) {
        w.add(" ");
        w.add(spoken);
    }
}

// Counts the items of one role and sets position to the highlighted one's place among them, from
// 1, or to 0 when none is highlighted.
int items_of_role(const ScreenModel& m, ItemRole role, int& position) {
    int count = 0;
    position = 0;
    for (int i = 0; i < m.item_count; ++i) {
        if (m.items[i].role != role) continue;
        ++count;
        if (m.items[i].highlighted) position = count;
    }
    return count;
}

// Returns a pointer into m, or null when no item of that role is highlighted; it is good just as
// long as m is.
const ModelItem* highlighted(const ScreenModel& m, ItemRole role) {
    for (int i = 0; i < m.item_count; ++i)
        if (m.items[i].role == role && m.items[i].highlighted) return &m.items[i];
    return nullptr;
}

// "Alterar Valores, 1 de 2"
void add_choice(Writer& w, const ScreenModel& m, ItemRole role) {
    const ModelItem* item = highlighted(m, role);
    // With nothing highlighted the whole phrase is left out, the count included.
    if (!item) return;
    int position = 0;
    const int count = items_of_role(m, role, position);
    w.sep();
    w.add(trim(item->text.view()));
    w.add(", ");
    w.add_int(position);
    w.add(" de ");
    w.add_int(count);
}

// Joins the lines of a box into running sentences, so that a sentence wrapped over several screen
// rows is not broken at each row's end.
void add_lines(Writer& w, const ScreenModel& m) {
    for (int i = 0; i < m.line_count; ++i) {
        const ModelLine& l = m.lines[i];
        std::string_view text = trim(l.text.view());
        // a list's bullet is not read out
        if (text.size() >= 2 && text[0] == '*' && text[1] == ' ') text = trim(text.substr(2));
        // A blank line is passed over, yet the line after it still compares its row with this
        // one's.
        if (text.empty() && l.unit.text[0] == '\0') continue;
        // a line of the same row, or one that goes on with a small letter
        // ("... incrementa o" / "intervalo de tempo"), continues the sentence
        if (i > 0 && (m.lines[i - 1].row == l.row || (text[0] >= 'a' && text[0] <= 'z')))
            w.add(" ");
        else
            w.stop();
        if (l.unit.text[0]) {
            add_value(w, text, l.unit.view());
        } else {
            w.add(text);
        }
    }
}

// Expects a valid index; the callers test for no focus first. The value comes from the field, not
// from edit_text, and the selector's hint takes precedence over the editing one.
void add_field(Writer& w, const ScreenModel& m, int index) {
    const ModelField& f = m.fields[index];
    w.add(label_of(f.label.view()));
    w.add(", ");
    add_value(w, f.value.view(), f.unit.view());
    if (f.selector)
        w.add(", Espaço alterna");
    else if (m.editing)
        w.add(", em edição");
}

// The character at the entry's cursor, as a reader says it.
void add_cursor_char(Writer& w, const ScreenModel& m) {
    const std::string_view t = m.edit_text.view();
    // edit_cursor counts from 1. With "2,5", cursor 2 is the comma and cursor 4, just past the
    // end, is said as "em branco".
    const int i = m.edit_cursor - 1;
    if (i < 0 || i >= static_cast<int>(t.size())) {
        w.add("em branco");
        return;
    }
    // Indexing is by byte, which suits entries made of digits and signs.
    const char c = t[static_cast<size_t>(i)];
    if (c == ',')
        w.add("vírgula");
    else if (c == '-')
        w.add("menos");
    else if (c == '+')
        w.add("mais");
    else
        w.add(std::string_view(&t[static_cast<size_t>(i)], 1));
}

// Labels and units are not compared: a change in them alone, with the same view, count and values,
// counts as no change.
bool same_results(const VisualModel& a, const VisualModel& b) {
    if (a.period_view != b.period_view || a.result_count != b.result_count) return false;
    for (int i = 0; i < a.result_count; ++i)
        if (std::strcmp(a.results[i].value.text, b.results[i].value.text) != 0) return false;
    return true;
}

// result_count can be above zero while the values are still empty, so the count alone does not
// show that there is something to say.
bool has_values(const VisualModel& v) {
    for (int i = 0; i < v.result_count; ++i)
        if (v.results[i].value.text[0]) return true;
    return false;
}

void add_results(Writer& w, const VisualModel& v) {
    for (int i = 0; i < v.result_count; ++i) {
        const ModelResult& r = v.results[i];
        // An empty value drops its label too, so no label is read without a figure.
        if (!r.value.text[0]) continue;
        w.sep();
        w.add(r.label.view());
        w.add(" ");
        add_value(w, r.value.view(), r.unit.view());
    }
}

void add_mode_and_speed(Writer& w, const VisualModel& v) {
    w.sep();
    w.add("Modo de Exibição ");
    w.add(v.mode.view());
    w.add(", Velocidade de Exibição ");
    w.add_int(v.speed);
    w.add(" por cento");
}

// The whole screen, as it is said when it opens.
void compose_screen(Writer& w, const ScreenModel& m) {
    // None writes nothing, and the empty Writer is how model_settle learns that there is no
    // announcement.
    switch (m.kind) {
    case ScreenKind::None: break;
    case ScreenKind::Menu:
        w.add("Menu ");
        w.add(m.title.view());
        add_choice(w, m, ItemRole::MenuItem);
        break;
    case ScreenKind::ExitQuestion:
        w.add(m.title.view());
        add_choice(w, m, ItemRole::Choice);
        break;
    case ScreenKind::Dialog:
        w.add(m.title.view());
        // No focused field is -1; the dialog is then announced by its title alone.
        if (m.focused_field >= 0) {
            w.stop();
            add_field(w, m, m.focused_field);
        }
        break;
    case ScreenKind::Visualization:
        w.add(m.visual.title.view());
        // The same kind covers two states: waiting for the key that starts it, with no figures
        // read, and running, with mode, speed and results.
        if (m.any_key) {
            w.stop();
            w.add("Pressione qualquer tecla para iniciar.");
        } else {
            add_mode_and_speed(w, m.visual);
            add_results(w, m.visual);
        }
        break;
    case ScreenKind::HelpWindow:
        w.add(m.title.view());
        // any_key tells a page of help text, read in full, from the list of topics, where just the
        // highlighted one is read.
        if (m.any_key) {
            add_lines(w, m);
            w.stop();
            w.add("Pressione qualquer tecla.");
        } else {
            add_choice(w, m, ItemRole::Topic);
        }
        break;
    // The kinds without a case of their own are boxes of text: title, lines and, where the box
    // waits for it, the key prompt. add_lines ends the title's sentence before the first line.
    default:
        w.add(m.title.view());
        add_lines(w, m);
        if (m.any_key) {
            w.stop();
            w.add("Pressione qualquer tecla para continuar.");
        }
        break;
    }
}

// The highlighted item among those that a key moves through (in a menu,
// not the title of the open menu).
int highlighted_index(const ScreenModel& m) {
    // In a menu the open title is highlighted as well as the item, so without the role test the
    // title would be found first and hide a move between items. The index counts the whole array
    // and serves for comparison.
    for (int i = 0; i < m.item_count; ++i)
        if (m.items[i].highlighted && m.items[i].role != ItemRole::MenuTitle) return i;
    return -1;
}

// What changed on a screen of the same kind and title; nothing when
// nothing did.
void compose_change(Writer& w, const ScreenModel& m, const ScreenModel& was) {
    switch (m.kind) {
    case ScreenKind::Menu:
    case ScreenKind::ExitQuestion:
    case ScreenKind::HelpWindow: {
        // When any_key flips, the window has changed between a page of text and a list, so a
        // phrase about the highlighted item would not do and the whole screen is read.
        if (m.any_key != was.any_key) {
            compose_screen(w, m);
            return;
        }
        // The position decides, not the text: an item reworded in place is not announced.
        if (highlighted_index(m) == highlighted_index(was)) return;
        // The role limits both the search and the count, so "1 de 2" in a menu leaves out the
        // titles of the menu bar.
        const ItemRole role = m.kind == ScreenKind::Menu           ? ItemRole::MenuItem
                              : m.kind == ScreenKind::ExitQuestion ? ItemRole::Choice
                                                                   : ItemRole::Topic;
        add_choice(w, m, role);
        return;
    }
    case ScreenKind::Dialog: {
        const int f = m.focused_field;
        if (f < 0) return;
        // Focus has moved, or an entry has begun or ended; in each case the rest of the comparison
        // would set unrelated texts against each other.
        if (f != was.focused_field || m.editing != was.editing) {
            // A field that takes typing stays silent on focus alone and is read once model_edit
            // opens it. The end of an entry says nothing either.
            if (m.editing || m.fields[f].selector) add_field(w, m, f);
            return;
        }
        const ModelField& now = m.fields[f];
        if (now.selector) {
            // The label was read when the selector got the focus, so a toggle says just the new
            // value.
            if (std::strcmp(now.value.text, was.fields[f].value.text) != 0) w.add(trim(now.value.view()));
            return;
        }
        if (!m.editing) return;
        // Typing changes the text and usually moves the cursor too. The text is tested first, so a
        // keystroke reads the entry, and a character is read alone when just the cursor moved.
        if (std::strcmp(m.edit_text.text, was.edit_text.text) != 0) {
            // An emptied entry is said as "vazio", because an empty announcement would count as no
            // change.
            w.add(m.edit_text.text[0] ? m.edit_text.view() : "vazio");
        } else if (m.edit_cursor != was.edit_cursor) {
            add_cursor_char(w, m);
        }
        return;
    }
    case ScreenKind::Visualization: {
        const VisualModel& v = m.visual;
        const VisualModel& b = was.visual;
        if (m.any_key != was.any_key) {
            compose_screen(w, m);
            return;
        }
        // Mode, speed and results are tested one by one, and sep() joins whichever changed into
        // one sentence.
        if (std::strcmp(v.mode.text, b.mode.text) != 0) {
            w.sep();
            w.add("Modo de Exibição ");
            w.add(v.mode.view());
        }
        if (v.speed != b.speed) {
            w.sep();
            w.add("Velocidade de Exibição ");
            w.add_int(v.speed);
            w.add(" por cento");
        }
        // One changed value makes all the filled ones be read again. Values that were just cleared
        // are passed over in silence.
        if (!same_results(v, b) && has_values(v)) add_results(w, v);
        return;
    }
    default: return;
    }
}

// Writes s between quotes. Text goes through Writer like any other, so runs of blanks inside a
// JSON string also shrink to one.
void add_json_string(Writer& w, std::string_view s) {
    w.add("\"");
    for (char c : s) {
        if (c == '"' || c == '\\') {
            const char esc[2] = {'\\', c};
            w.add(std::string_view(esc, 2));
        } else if (static_cast<uint8_t>(c) < 0x20) {
            // A control character becomes a blank. The cast to uint8_t matters: where char is
            // signed, the bytes of an accented letter are negative and would land here too.
            w.add(" ");
        } else {
            // Bytes from 0x80 up pass unchanged one at a time, which leaves UTF-8 sequences whole.
            w.add(std::string_view(&c, 1));
        }
    }
    w.add("\"");
}

void add_json_key(Writer& w, std::string_view key) {
    add_json_string(w, key);
    w.add(":");
}

// These strings are the "kind" values in model_json's output, so whoever reads that JSON depends
// on their spelling.
const char* kind_name(ScreenKind k) {
    switch (k) {
    case ScreenKind::None: return "none";
    case ScreenKind::About: return "about";
    case ScreenKind::Menu: return "menu";
    case ScreenKind::MenuHelp: return "menu_help";
    case ScreenKind::Dialog: return "dialog";
    case ScreenKind::FieldHelp: return "field_help";
    case ScreenKind::ErrorBox: return "error";
    case ScreenKind::Notice: return "notice";
    case ScreenKind::PreRunList: return "prerun_list";
    case ScreenKind::ExitQuestion: return "exit_question";
    case ScreenKind::Visualization: return "visualization";
    case ScreenKind::HelpWindow: return "help_window";
    }
    // Reached for a value outside the enumeration; the switch has no default.
    return "none";
}

const char* role_name(ItemRole r) {
    switch (r) {
    case ItemRole::MenuTitle: return "title";
    case ItemRole::MenuItem: return "item";
    case ItemRole::Choice: return "choice";
    case ItemRole::Topic: return "topic";
    }
    return "item";
}

// In the DOS code page the shades, frame lines and blocks lie from 0xB0 to 0xDF; screen_text_lines
// treats them as blanks.
bool box_drawing(uint8_t b) { return b >= 0xB0 && b <= 0xDF; }

}  // namespace

void ModelText::set(std::string_view utf8) { copy_text(text, utf8); }
void ModelShort::set(std::string_view utf8) { copy_text(text, utf8); }

// Starts a new screen by resetting the counts; old array entries stay in memory but are no longer
// counted. visual is left alone, so a help window opened over a visualization does not lose its
// results and graphs.
void model_begin(ScreenKind kind, std::string_view title) {
    ScreenModel& m = screen_model;
    m.kind = kind;
    m.title.set(trim(title));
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
    // Items past the capacity are dropped without notice, so they are neither counted aloud nor
    // reachable by a tap.
    if (m.item_count >= model_item_capacity) return;
    ModelItem& item = m.items[m.item_count++];
    item.text.set(trim(text));
    item.role = role;
    item.highlighted = is_highlighted;
    // col, row and width describe the area tap_keys tests against; each is stored in one byte.
    item.col = static_cast<uint8_t>(col);
    item.row = static_cast<uint8_t>(row);
    item.width = static_cast<uint8_t>(width);
}

// index counts all items, menu titles included. An index that matches none, such as -1, clears
// every highlight.
void model_highlight(int index) {
    ScreenModel& m = screen_model;
    for (int i = 0; i < m.item_count; ++i) m.items[i].highlighted = i == index;
}

void model_set_field(int index, std::string_view label, std::string_view unit, std::string_view value, bool selector,
                     int col, int row, int width) {
    ScreenModel& m = screen_model;
    if (index < 0 || index >= model_field_capacity) return;
    ModelField& f = m.fields[index];
    // The label is stored untrimmed; label_of trims it and cuts it at the colon when it is read.
    f.label.set(label);
    f.unit.set(trim(unit));
    f.value.set(trim(value));
    f.selector = selector;
    f.col = static_cast<uint8_t>(col);
    f.row = static_cast<uint8_t>(row);
    f.width = static_cast<uint8_t>(width);
    // The count follows the highest index set: setting field 4 first makes it 5, so fields 0 to 3
    // must be set as well before the model is read.
    if (m.field_count <= index) m.field_count = static_cast<uint8_t>(index + 1);
}

// Changes a field that is already counted; any other index is ignored, so this cannot add one.
void model_set_field_value(int index, std::string_view value) {
    if (index >= 0 && index < screen_model.field_count) screen_model.fields[index].value.set(trim(value));
}

// Moving the focus also ends an entry in progress; -1 stands for no field.
void model_focus_field(int index) {
    screen_model.focused_field = static_cast<int8_t>(index);
    screen_model.editing = false;
}

// The text is kept with its blanks, because trimming would shift the characters under cursor,
// which counts from 1.
void model_edit(std::string_view text, int cursor) {
    screen_model.editing = true;
    screen_model.edit_text.set(text);
    screen_model.edit_cursor = static_cast<uint8_t>(cursor);
}

// edit_text keeps its last content, and the field's own value changes just through the
// model_set_field calls.
void model_edit_done() { screen_model.editing = false; }

// Stores text and value as one string and the unit apart, so that the unit can be put into words
// later. No blank is put between them: text must bring its own, and several shrink to one. "Massa:
// " with "2,0" is kept as "Massa: 2,0".
void model_add_line(std::string_view text, int row, std::string_view value, std::string_view unit) {
    ScreenModel& m = screen_model;
    if (m.line_count >= model_line_capacity) return;
    ModelLine& l = m.lines[m.line_count++];
    char joined[model_text_capacity];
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
    // Clears mode, speed, results and graphs of the previous run before the new title goes in.
    v = VisualModel{};
    v.title.set(title);
    // The screen's own title stays empty; a visualization's name lives in visual.title, which is
    // why model_settle compares both.
    model_begin(ScreenKind::Visualization, "");
}

void model_results_view(bool period_view) {
    VisualModel& v = screen_model.visual;
    v.period_view = period_view;
    // The slots keep their labels and units; the count grows again as model_set_result fills them.
    v.result_count = 0;
    // Setting results while the help window is the current screen brings the visualization back.
    // The kind then differs from the announced one, so the next settle reads the whole screen.
    if (screen_model.kind == ScreenKind::HelpWindow) model_begin(ScreenKind::Visualization, "");
}

void model_set_result(int index, std::string_view label, std::string_view value, std::string_view unit) {
    VisualModel& v = screen_model.visual;
    if (index < 0 || index >= model_result_capacity) return;
    ModelResult& r = v.results[index];
    // An empty label or unit means keep the stored one, so a running display can pass just the new
    // value.
    if (!label.empty()) r.label.set(label);
    r.value.set(trim(value));
    if (!unit.empty()) r.unit.set(unit);
    if (v.result_count <= index) v.result_count = static_cast<uint8_t>(index + 1);
}

// A graph counts as present once its title is set: model_graph_text returns 0 for one without a
// title.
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

// The graphs share one time axis, so both ends are written to each of them.
void model_set_graph_times(std::string_view left, std::string_view right) {
    for (ModelGraph& g : screen_model.visual.graphs) {
        g.left.set(trim(left));
        g.right.set(trim(right));
    }
}

void model_set_mode(std::string_view mode) { screen_model.visual.mode.set(trim(mode)); }
void model_set_speed(int percent) { screen_model.visual.speed = percent; }

void model_reset() {
    screen_model = ScreenModel{};
    screen_model.focused_field = -1;
    // Baseline and model start out equal, so a settle before any screen is set finds nothing to
    // announce.
    announced = screen_model;
    last_announcement = Announcement{};
}

// Expects a trimmed unit and matches it exactly, case included. An unlisted unit comes back as the
// caller's own view, so it lives no longer than the caller's text.
std::string_view spoken_unit(std::string_view unit) {
    struct Spoken {
        const char* unit;
        const char* words;
    };
    static constexpr Spoken table[] = {
        {"m", "metros"},
        {"m/s", "metros por segundo"},
        {"m/s²", "metros por segundo ao quadrado"},
        {"N/m", "newtons por metro"},
        {"N", "newtons"},
        {"Kg", "quilogramas"},
        {"Kg/s", "quilogramas por segundo"},
        {"°", "graus"},
        {"s", "segundos"},
        {"s/pixel", "segundos por pixel"},
        {"%", "por cento"},
        {"J", "joules"},
        {"Hz", "hertz"},
        {"rad/s", "radianos por segundo"},
    };
    for (const Spoken& s : table)
        if (unit == s.unit) return s.words;
    return unit;
}

// To be called once a screen's setters are done: called halfway, it would announce a partial
// screen and take that as the baseline.
bool model_settle() {
    ScreenModel& m = screen_model;
    Announcement& a = last_announcement;
    Writer w(a.text, announcement_capacity);
    const bool new_screen =
        m.kind != announced.kind || std::strcmp(m.title.text, announced.title.text) != 0 ||
        (m.kind == ScreenKind::Visualization && std::strcmp(m.visual.title.text, announced.visual.title.text) != 0);
    if (new_screen)
        compose_screen(w, m);
    else
        compose_change(w, m, announced);
    // A box that opens again the same (a second refusal) is said again.
    std::memcpy(&announced, &m, sizeof m);
    // The baseline has already moved on, so a change that says nothing now is not brought up by a
    // later settle.
    if (w.empty()) return false;
    // Error, notice and pre-run boxes are marked as more pressing than ordinary changes.
    a.assertive = m.kind == ScreenKind::ErrorBox || m.kind == ScreenKind::Notice || m.kind == ScreenKind::PreRunList;
    // serial grows even when the new text equals the last one, which is how a repeat can be told
    // from no announcement.
    ++a.serial;
    return true;
}

int model_results_text(char* out, int capacity) {
    Writer w(out, capacity);
    // The help window is accepted too, because the results beneath it are still held in visual.
    if (screen_model.kind != ScreenKind::Visualization && screen_model.kind != ScreenKind::HelpWindow) return 0;
    add_results(w, screen_model.visual);
    return w.length;
}

int model_graph_text(int index, char* out, int capacity) {
    Writer w(out, capacity);
    // The Writer above has already made out an empty string, so a return of 0 leaves readable,
    // empty text.
    if (index < 0 || index >= model_graph_count) return 0;
    const VisualModel& v = screen_model.visual;
    const ModelGraph& g = v.graphs[index];
    if (!g.title.text[0]) return 0;
    w.add("Gráfico ");
    w.add(g.title.view());
    w.add(" em ");
    w.add(spoken_unit(g.unit.view()));
    if (index == 3) w.add(": energia mecânica, potencial e cinética");
    w.add(" contra o tempo. Eixo vertical de ");
    // A graph without a lower bound is said to start at 0.
    add_value(w, g.bottom.text[0] ? g.bottom.view() : "0", g.unit.view());
    w.add(" a ");
    add_value(w, g.top.view(), g.unit.view());
    w.add("; tempo de ");
    add_value(w, g.left.view(), "s");
    w.add(" a ");
    add_value(w, g.right.view(), "s");
    // the current values from the motion view of the results
    if (!v.period_view && v.result_count >= 7 && v.results[1].value.text[0]) {
        // Results 1 to 3 belong to graphs 0 to 2, so graph 1 reads result 2. Graph 3 lists results
        // 4 to 6 with their labels, in joules. Index 6 is the reason for asking for at least 7
        // results.
        w.add(". Valor atual: ");
        if (index < 3) {
            add_value(w, v.results[1 + index].value.view(), g.unit.view());
        } else {
            for (int i = 4; i <= 6; ++i) {
                if (i > 4) w.add(", ");
                w.add(v.results[i].label.view());
                w.add(" ");
                add_value(w, v.results[i].value.view(), "J");
            }
        }
    }
    w.add(".");
    return w.length;
}

// Gives the screen as lines of UTF-8. In graphics mode there are no character cells to read, so
// the text is composed from the model; in text mode it comes from the console itself.
int screen_text_lines(char* out, int capacity) {
    Writer w(out, capacity);
    if (graphics.active) {
        const ScreenModel& m = screen_model;
        char buf[announcement_capacity];
        Writer line(buf, sizeof buf);
        compose_screen(line, m);
        // The composed screen must be copied out before the loop below, which uses the same buf
        // for the graphs.
        w.add(line.out);
        w.add("\n");
        if (m.kind == ScreenKind::Visualization) {
            for (int i = 0; i < model_graph_count; ++i) {
                if (model_graph_text(i, buf, sizeof buf) == 0) continue;
                w.add(buf);
                w.add("\n");
            }
        }
        return w.length;
    }
    for (int r = 0; r < console_rows; ++r) {
        // A cell's character takes at most 3 bytes in UTF-8 here, and one more is for the
        // terminator.
        char row[console_cols * 3 + 1];
        Writer rw(row, sizeof row);
        bool blank = true;
        for (int c = 0; c < console_cols; ++c) {
            const uint8_t b = console.cells[r][c].ch;
            if (box_drawing(b) || b == ' ' || b == 0) {
                blank = true;
                continue;
            }
            // The blank is written when the next visible character arrives, so a row has none at
            // its start or end, and a frame line between two words leaves a single one.
            if (blank && !rw.empty()) rw.add(" ");
            blank = false;
            const char32_t u = cp860_to_unicode(b);
            char enc[4];
            int n = 0;
            // Encodes by hand in one, two or three bytes. For é, U+00E9, the top bits give 0xC0 |
            // 3 = 0xC3 and the low six give 0x80 | 0x29 = 0xA9.
            if (u < 0x80) {
                enc[n++] = static_cast<char>(u);
            } else if (u < 0x800) {
                enc[n++] = static_cast<char>(0xC0 | (u >> 6));
                enc[n++] = static_cast<char>(0x80 | (u & 0x3F));
            } else {
                enc[n++] = static_cast<char>(0xE0 | (u >> 12));
                enc[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                enc[n++] = static_cast<char>(0x80 | (u & 0x3F));
            }
            rw.add(std::string_view(enc, static_cast<size_t>(n)));
        }
        // Rows with nothing but frames and blanks are left out, so line numbers in the result do
        // not match screen rows.
        if (rw.empty()) continue;
        w.add(rw.out);
        w.add("\n");
    }
    return w.length;
}

// Turns a tap on a cell into the DOS codes a user would have typed, and returns how many were
// stored. A tap that hits nothing gives 0.
int tap_keys(int col, int row, uint8_t* codes, int capacity) {
    int n = 0;
    auto add = [&](uint8_t code) {
        if (n < capacity) codes[n++] = code;
    };
    auto add_extended = [&](uint8_t scan) {
        // Both bytes go in or neither: a 0 left alone would make the reader take the next code for
        // a scan code.
        if (n + 2 > capacity) return;
        add(0);
        add(scan);
    };
    const ScreenModel& m = screen_model;
    // Where any key will do, the place of the tap does not matter, so this comes before the test
    // of col.
    if (m.any_key) {
        add(key::enter);
        return n;
    }
    if (col <= 0) return 0;  // the graphics screen has no other place to tap
    // The right edge is excluded: col 10 with width 5 takes in columns 10 to 14.
    auto inside = [&](int c, int r, int w) { return row == r && col >= c && col < c + w; };
    switch (m.kind) {
    case ScreenKind::Menu: {
        // Titles and items are numbered apart, because left and right move among the titles while
        // up and down move among the items.
        int current_title = -1, target_title = -1, titles = 0;
        int current_item = -1, target_item = -1, item_total = 0;
        for (int i = 0; i < m.item_count; ++i) {
            const ModelItem& it = m.items[i];
            if (it.role == ItemRole::MenuTitle) {
                if (it.highlighted) current_title = titles;
                if (inside(it.col, it.row, it.width)) target_title = titles;
                ++titles;
            } else if (it.role == ItemRole::MenuItem) {
                if (it.highlighted) current_item = item_total;
                if (inside(it.col, it.row, it.width)) target_item = item_total;
                ++item_total;
            }
        }
        if (target_title >= 0 && current_title >= 0 && target_title != current_title) {
            // one step of the ring either way
            add_extended((target_title - current_title + titles) % titles == 1 ? key::right : key::left);
        } else if (target_item >= 0 && current_item >= 0) {
            // At most one of the two loops runs. From item 1 to item 3 the keys are down, down,
            // Enter; a tap on the highlighted item sends Enter alone.
            for (int k = current_item; k < target_item; ++k) add_extended(key::down);
            for (int k = current_item; k > target_item; --k) add_extended(key::up);
            add(key::enter);
        }
        return n;
    }
    case ScreenKind::ExitQuestion: {
        for (int i = 0; i < m.item_count; ++i) {
            const ModelItem& it = m.items[i];
            if (!inside(it.col, it.row, it.width)) continue;
            // A single right arrow is taken to reach the other choice, which presumes a question
            // with two of them.
            if (!it.highlighted) add_extended(key::right);
            add(key::enter);
        }
        return n;
    }
    case ScreenKind::Dialog: {
        // Besides the missing focus, this keeps field_count from being zero in the remainder
        // below.
        if (m.focused_field < 0 || m.field_count == 0) return 0;
        for (int i = 0; i < m.field_count; ++i) {
            const ModelField& f = m.fields[i];
            if (!inside(f.col, f.row, f.width)) continue;
            if (i == m.focused_field) {
                // A tap on the focused selector toggles it; on a focused field for typing it sends
                // nothing.
                if (f.selector) add(key::space);
                return n;
            }
            // Tab goes forward, so an earlier field is reached around the end: with 5 fields, from
            // 3 to 1 takes (1 - 3 + 5) % 5 = 3 tabs.
            const int steps = (i - m.focused_field + m.field_count) % m.field_count;
            for (int k = 0; k < steps; ++k) add(key::tab);
            return n;
        }
        return n;
    }
    default: return n;
    }
}

// True while a field for typing is being edited; selectors are excluded because Space changes
// them.
bool model_numeric_entry() {
    const ScreenModel& m = screen_model;
    return m.kind == ScreenKind::Dialog && m.editing && m.focused_field >= 0 && !m.fields[m.focused_field].selector;
}

int model_json(char* out, int capacity) {
    const ScreenModel& m = screen_model;
    Writer w(out, capacity);
    // "key":value pairs, a comma before all but an object's first
    bool first = true;
    // Every member goes through here, so the commas between members depend on first alone.
    auto key = [&](std::string_view k) {
        if (!first) w.add(",");
        first = false;
        add_json_key(w, k);
    };
    auto text = [&](std::string_view k, std::string_view v) {
        key(k);
        add_json_string(w, v);
    };
    auto number = [&](std::string_view k, int v) {
        key(k);
        w.add_int(v);
    };
    auto flag = [&](std::string_view k, bool v) {
        key(k);
        w.add(v ? "true" : "false");
    };
    // an array of objects, each written by one call of item(i)
    auto array = [&](std::string_view k, int count, auto item) {
        key(k);
        w.add("[");
        for (int i = 0; i < count; ++i) {
            if (i) w.add(",");
            w.add("{");
            // first is shared by all nesting levels: each object in the array starts afresh, and
            // after the array it is set to false because the array was itself a member of the
            // outer object.
            first = true;
            item(i);
            w.add("}");
        }
        w.add("]");
        first = false;
    };
    auto place = [&](int col, int row, int width) {
        number("col", col);
        number("row", row);
        number("width", width);
    };

    w.add("{");
    // While graphics are active the kind is given as a visualization whatever the model says,
    // except under the help window.
    text("kind", graphics.active && m.kind != ScreenKind::HelpWindow ? "visualization" : kind_name(m.kind));
    text("title", m.kind == ScreenKind::Visualization ? m.visual.title.view() : m.title.view());
    flag("any_key", m.any_key);
    array("items", m.item_count, [&](int i) {
        const ModelItem& it = m.items[i];
        text("text", it.text.view());
        text("role", role_name(it.role));
        flag("highlighted", it.highlighted);
        place(it.col, it.row, it.width);
    });
    array("fields", m.field_count, [&](int i) {
        const ModelField& f = m.fields[i];
        const bool editing = i == m.focused_field && m.editing;
        text("label", label_of(f.label.view()));
        // During an entry the reader gets what has been typed so far, since the field's own value
        // is not updated by model_edit.
        text("value", editing ? m.edit_text.view() : f.value.view());
        text("unit", f.unit.view());
        text("spoken_unit", spoken_unit(f.unit.view()));
        flag("focused", i == m.focused_field);
        flag("editing", editing);
        place(f.col, f.row, f.width);
    });
    // a box's lines as the screen shows them; a value on the row of the
    // line before belongs to it
    key("lines");
    w.add("[");
    char buf[512];
    bool first_line = true;
    for (int i = 0; i < m.line_count; ++i) {
        Writer lw(buf, sizeof buf);
        // Gathers the lines of one row into one string. row is read once, at the start, while i
        // moves on through the lines.
        for (const int row = m.lines[i].row; i < m.line_count && m.lines[i].row == row; ++i) {
            if (!lw.empty()) lw.add(" ");
            lw.add(trim(m.lines[i].text.view()));
            if (m.lines[i].unit.text[0]) {
                lw.add(" ");
                lw.add(m.lines[i].unit.view());
            }
        }
        // Takes back one step, because the outer loop adds its own. For rows 5, 5, 6 the inner
        // loop stops at 2, i returns to 1, and the outer loop goes on at 2.
        --i;
        if (lw.empty()) continue;
        if (!first_line) w.add(",");
        first_line = false;
        add_json_string(w, buf);
    }
    w.add("]");
    // mode, speed, results and graphs are present in graphics mode alone, so a reader must allow
    // for their absence.
    if (graphics.active) {
        const VisualModel& v = m.visual;
        text("mode", v.mode.view());
        number("speed", v.speed);
        array("results", v.result_count, [&](int i) {
            const ModelResult& r = v.results[i];
            text("label", r.label.view());
            text("value", r.value.view());
            text("unit", r.unit.view());
            text("spoken_unit", spoken_unit(r.unit.view()));
        });
        key("graphs");
        w.add("[");
        // The array helper writes objects and counts on every index being used; here the elements
        // are strings and graphs without a title are skipped, so the commas need a flag of their
        // own.
        bool first_graph = true;
        for (int i = 0; i < model_graph_count; ++i) {
            if (model_graph_text(i, buf, sizeof buf) == 0) continue;
            if (!first_graph) w.add(",");
            first_graph = false;
            add_json_string(w, buf);
        }
        w.add("]");
    }
    w.add("}");
    return w.length;
}
