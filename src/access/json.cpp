/*
 * Turns the global screen model into one JSON object in the caller's buffer. A small writer
 * appends bytes and remembers the first piece that did not fit; the lambdas in model_json put
 * keys, commas and brackets on top of it and share one flag that tells whether a comma is due.
 * Control runs straight through the model: kind and title, items, fields, box lines, then the
 * graphics part while graphics are active. Nobody checks for overflow on the way, since the
 * writer's mark is read once, at the end. The model itself is only read.
 */
#include "access/json.h"

#include "access/announcer.h"
#include "access/screen_model.h"
#include "access/sentence.h"
#include "machine/graphics.h"

namespace {

// Appends to a fixed buffer as it is, blanks and all; once something does
// not fit, nothing more is written and the object is marked cut.
struct JsonWriter {
    char* out;
    int capacity;
    int length = 0;
    bool cut = false;
    void add(std::string_view s) {
        if (cut) return;
        // The test is >= so that one byte stays free for the final NUL: with capacity 8 and length
        // 5, two more bytes fit and three do not.
        if (static_cast<long>(length) + static_cast<long>(s.size()) >= capacity) {
            // The mark stays set, because a later, shorter piece might still fit and would leave a
            // gap in the middle of the object.
            cut = true;
            return;
        }
        for (char c : s) out[length++] = c;
    }
    void add_int(int v) {
        char buf[12];
        int n = 0;
        // Negated as unsigned, since the smallest int has no positive counterpart and negating it
        // as int would overflow.
        unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
        // Digits come out lowest first and are then written backwards: -40 gives buf "04", then
        // "-", "4", "0". The test stands at the end so that 0 still yields one digit.
        do {
            buf[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (v < 0) add("-");
        while (n) add(std::string_view(&buf[--n], 1));
    }
    // The body of a JSON string: quotes and backslashes escaped, control
    // characters as \u00XX.
    void add_escaped(std::string_view s) {
        static constexpr char hex[] = "0123456789abcdef";
        for (char c : s) {
            // Where char is signed, the bytes of an accented letter are negative and would pass
            // for control characters; as uint8_t they are 0x80 or more and go out unchanged.
            const auto b = static_cast<uint8_t>(c);
            if (c == '"' || c == '\\') {
                const char esc[2] = {'\\', c};
                add(std::string_view(esc, 2));
            } else if (b < 0x20) {
                const char esc[6] = {'\\', 'u', '0', '0', hex[b >> 4], hex[b & 15]};
                add(std::string_view(esc, 6));
            } else {
                add(std::string_view(&c, 1));
            }
        }
    }
};

void add_json_string(JsonWriter& w, std::string_view s) {
    w.add("\"");
    w.add_escaped(s);
    w.add("\"");
}

void add_json_key(JsonWriter& w, std::string_view key) {
    add_json_string(w, key);
    w.add(":");
}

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
    case ScreenKind::Ended: return "ended";
    case ScreenKind::Laboratory: return "laboratory";
    }
    // Reached only by a value outside the enumeration, which still gets a valid name.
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

}  // namespace

int model_json(char* out, int capacity) {
    const ScreenModel& m = screen_model;
    // Without capacity there is no room even for the NUL, so out is not touched.
    if (capacity <= 0) return -1;
    JsonWriter w{out, capacity};
    // "key":value pairs, a comma before all but an object's first
    bool first = true;
    // Each call must be followed by exactly one value, or the commas no longer match.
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
            // Each object starts without a comma; the flag is shared with the enclosing object, so
            // it has to be put back after the array.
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
    // While graphics are active, a kind other than these three is reported as the visualization,
    // whatever the model holds.
    text("kind", graphics.active && m.kind != ScreenKind::HelpWindow && m.kind != ScreenKind::Ended &&
                         m.kind != ScreenKind::Laboratory
                     ? "visualization"
                     : kind_name(m.kind));
    // This goes by the model's kind, not by the one just written: model_visual_begin keeps the
    // run's title in the graphics part and leaves the screen's own title empty.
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
        // With no focus the index is -1, which equals no i, so no field is shown as focused or
        // edited.
        const bool editing = i == m.focused_field && m.editing;
        text("label", label_of(f.label.view()));
        text("value", editing ? m.edit_text.view() : f.value.view());
        text("unit", f.unit.view());
        text("spoken_unit", spoken_unit(f.unit.view()));
        flag("focused", i == m.focused_field);
        flag("editing", editing);
        place(f.col, f.row, f.width);
    });
    // a box's lines as the screen shows them, those of one row as one line
    key("lines");
    w.add("[");
    bool first_line = true;
    // There is no step here: i jumps to the end of each group. Only neighbours are joined, so rows
    // 5, 5, 7 give two strings but 5, 7, 5 give three.
    for (int i = 0; i < m.line_count;) {
        const int row = m.lines[i].row;
        int end = i;
        // A row counts as empty when its texts hold nothing but blanks and its units are empty; it
        // then leaves neither a string nor a comma.
        bool empty = true;
        for (; end < m.line_count && m.lines[end].row == row; ++end)
            if (!trim(m.lines[end].text.view()).empty() || m.lines[end].unit.text[0]) empty = false;
        if (!empty) {
            if (!first_line) w.add(",");
            first_line = false;
            w.add("\"");
            // the texts and units of the row, one blank between each two
            bool any = false;
            auto piece = [&](std::string_view p) {
                // An empty piece returns before the blank is written, so a line without a unit
                // gets no trailing blank.
                if (p.empty()) return;
                if (any) w.add(" ");
                w.add_escaped(p);
                any = true;
            };
            for (; i < end; ++i) {
                piece(trim(m.lines[i].text.view()));
                piece(m.lines[i].unit.view());
            }
            w.add("\"");
        }
        // After a written row i is already there; after an empty one this is what moves the loop
        // on.
        i = end;
    }
    w.add("]");
    // These keys are absent, not empty, on a text screen.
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
        bool first_graph = true;
        for (int i = 0; i < model_graph_count; ++i) {
            char buf[announcement_capacity];
            // A graph without text is passed over, so a place in this array need not be the
            // graph's index.
            if (model_graph_text(i, buf, sizeof buf) == 0) continue;
            if (!first_graph) w.add(",");
            first_graph = false;
            add_json_string(w, buf);
        }
        w.add("]");
    }
    w.add("}");
    // By now out may hold the start of an object; it is emptied so that a caller never finds half
    // of one.
    if (w.cut) {
        out[0] = '\0';
        return -1;
    }
    // An uncut writer has length below capacity, so the NUL fits; it is not counted in the answer.
    out[w.length] = '\0';
    return w.length;
}
