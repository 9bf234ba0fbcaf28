/*
 * Turns the current screen model into Portuguese sentences for speech. model_settle compares
 * screen_model with a private copy of the model it last handled: a new kind or title has the whole
 * screen composed, anything else only the difference. The text goes into last_announcement, the
 * copy is brought up to date, and announce_screen passes the text to the host when there is any.
 * The functions that fill a caller's buffer read the same model but leave that copy alone, so
 * asking for a text does not change what is announced next.
 */
#include "access/announcer.h"

#include <cstring>

#include "access/screen_model.h"
#include "access/sentence.h"
#include "machine/host.h"
#include "machine/preferences.h"

// model_settle writes its text straight into this record; assertive and serial change only when it
// has something to say, and announcer_reset sets the serial back to zero.
Announcement last_announcement;

namespace {

// The model as it was at the last announcement.
ScreenModel announced;

// Adds a value and its unit in words: "0,01000" with "s" becomes "0,01000 segundos". A withheld
// value is said without its unit, and an empty unit adds no trailing space.
void add_value(Writer& w, std::string_view value, std::string_view unit) {
    w.add(trim(value));
    if (trim(value) == model_withheld_value) return;
    const std::string_view spoken = spoken_unit(trim(unit));
    if (!spoken.empty()) {
        w.add(" ");
        w.add(spoken);
    }
}

// Counts the items of one role and sets position to the highlighted one's place among them, from
// 1, or 0 if none is. Items of other roles do not count: a menu title followed by two menu items,
// the second highlighted, gives position 2 of 2.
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

// The result points into m and is null when no item of the role is highlighted.
const ModelItem* highlighted(const ScreenModel& m, ItemRole role) {
    for (int i = 0; i < m.item_count; ++i)
        if (m.items[i].role == role && m.items[i].highlighted) return &m.items[i];
    return nullptr;
}

// "Alterar Valores, 1 de 2"
void add_choice(Writer& w, const ScreenModel& m, ItemRole role) {
    const ModelItem* item = highlighted(m, role);
    // Leaving before the separator keeps a screen without a highlight from ending in a dangling
    // pause or saying position 0.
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

void add_lines(Writer& w, const ScreenModel& m) {
    for (int i = 0; i < m.line_count; ++i) {
        const ModelLine& l = m.lines[i];
        std::string_view text = trim(l.text.view());
        // a list's bullet is not read out
        if (text.size() >= 2 && text[0] == '*' && text[1] == ' ') text = trim(text.substr(2));
        // A line with neither text nor unit is skipped, but it still counts as the previous line
        // in the row test for the line after it.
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

// The index must be that of an existing field; callers rule out a negative focus first. The
// selector hint takes precedence over the editing one.
void add_field(Writer& w, const ScreenModel& m, int index) {
    const ModelField& f = m.fields[index];
    w.add(label_of(f.label.view()));
    w.add(", ");
    add_value(w, f.value.view(), f.unit.view());
    if (f.selector)
        w.add(", Espaço alterna");
    else if (m.editing)
        w.add(", a editar");
}

// The character at the entry's cursor, as a reader says it.
void add_cursor_char(Writer& w, const ScreenModel& m) {
    const std::string_view t = m.edit_text.view();
    // The cursor counts from 1. In "0,5", cursor 2 gives index 1, the comma; cursor 4 gives index
    // 3, past the end, and is said as blank.
    const int i = m.edit_cursor - 1;
    if (i < 0 || i >= static_cast<int>(t.size())) {
        w.add("em branco");
        return;
    }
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

// Compares the value texts only, not labels or units. The counts are checked first, so the loop
// stays within the results of both models.
bool same_results(const VisualModel& a, const VisualModel& b) {
    if (a.period_view != b.period_view || a.result_count != b.result_count) return false;
    for (int i = 0; i < a.result_count; ++i)
        if (std::strcmp(a.results[i].value.text, b.results[i].value.text) != 0) return false;
    return true;
}

// Lets a results panel that has just been emptied pass in silence, although its values differ from
// those last said.
bool has_values(const VisualModel& v) {
    for (int i = 0; i < v.result_count; ++i)
        if (v.results[i].value.text[0]) return true;
    return false;
}

// A step read briefly says the time and the value that moves with it: the
// position, or in the period view the force (the others stay the same).
bool read_in_brief(const VisualModel& v, int index) {
    // With seven results, the motion view reads indexes 0 and 1, the period view 0 and 6.
    return index == 0 || index == (v.period_view ? v.result_count - 1 : 1);
}

void add_results(Writer& w, const VisualModel& v, bool brief = false) {
    for (int i = 0; i < v.result_count; ++i) {
        const ModelResult& r = v.results[i];
        // A result without a value is dropped together with its label, so no label is said alone.
        if (!r.value.text[0] || (brief && !read_in_brief(v, i))) continue;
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
        // A negative index means that no field has the focus; then the title alone is said.
        if (m.focused_field >= 0) {
            w.stop();
            add_field(w, m, m.focused_field);
        }
        break;
    case ScreenKind::Visualization:
        w.add(m.visual.title.view());
        // While the start prompt waits for a key, the prompt replaces mode, speed and results; the
        // key changes any_key, which makes compose_change read the screen again with them.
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
        if (m.any_key) {
            add_lines(w, m);
            w.stop();
            w.add("Pressione qualquer tecla.");
        } else {
            add_choice(w, m, ItemRole::Topic);
        }
        break;
    // The remaining kinds, the laboratory and the message boxes among them, share one form: title,
    // lines, then the prompt if a key is awaited.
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
    // The index is into the whole item list, for comparing two models; the spoken position comes
    // from items_of_role instead. With no highlight in either model both give -1, which counts as
    // no change.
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
        // The title can stay the same while the content switches between a list and a text
        // awaiting a key, so the screen is read whole.
        if (m.any_key != was.any_key) {
            compose_screen(w, m);
            return;
        }
        if (highlighted_index(m) == highlighted_index(was)) return;
        const ItemRole role = m.kind == ScreenKind::Menu           ? ItemRole::MenuItem
                              : m.kind == ScreenKind::ExitQuestion ? ItemRole::Choice
                                                                   : ItemRole::Topic;
        add_choice(w, m, role);
        return;
    }
    case ScreenKind::Dialog: {
        const int f = m.focused_field;
        if (f < 0) return;
        // Moving to an ordinary field without opening its entry says nothing, and neither does
        // closing the entry; the field is read once editing begins.
        if (f != was.focused_field || m.editing != was.editing) {
            // a field the teacher hid takes no entry: it is said as it is reached
            if (m.editing || m.fields[f].selector || m.fields[f].value.view() == model_withheld_value)
                add_field(w, m, f);
            return;
        }
        // From here the focus and the editing state are the same as before, so index f means the
        // same field in both models.
        const ModelField& now = m.fields[f];
        if (now.selector) {
            if (std::strcmp(now.value.text, was.fields[f].value.text) != 0) w.add(trim(now.value.view()));
            return;
        }
        if (!m.editing) return;
        // Text is tested before the cursor because typing usually changes both: the new entry is
        // then read once, and a character is named only when the cursor moved by itself.
        if (std::strcmp(m.edit_text.text, was.edit_text.text) != 0) {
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
        // Mode, speed and results are tested one after another without returning, so changes made
        // together are joined in one announcement.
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
        // A new view is read whole; a step of the same view as "Leitura" says.
        if (!same_results(v, b) && has_values(v))
            add_results(w, v, v.period_view == b.period_view && preferences.reading == StepReading::Brief);
        return;
    }
    case ScreenKind::Laboratory: {
        // the lines that changed (a value, a fit, what a key said)
        for (int i = 0; i < m.line_count; ++i) {
            // Lines are compared by index. One beyond the old count is read as new, one that
            // disappeared is not mentioned, and an inserted line causes the shifted ones after it
            // to be read too where they differ.
            const ModelLine& l = m.lines[i];
            if (i < was.line_count && std::strcmp(l.text.text, was.lines[i].text.text) == 0 &&
                std::strcmp(l.unit.text, was.lines[i].unit.text) == 0)
                continue;
            w.stop();
            if (l.unit.text[0])
                add_value(w, trim(l.text.view()), l.unit.view());
            else
                w.add(trim(l.text.view()));
        }
        return;
    }
    // Other kinds are read only when the kind or title changes; a changed line under the same
    // title stays silent.
    default: return;
    }
}

}  // namespace

void announcer_reset() {
    // Takes the present model as already said: a model_settle right after this finds no
    // difference, and the next screen of another kind or title is read whole.
    announced = screen_model;
    last_announcement = Announcement{};
}

// Matching is exact, including case. An unknown unit comes back unchanged as a view of the
// caller's own text, which must outlive the result; an empty one stays empty, which add_value
// relies on.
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
    // The copy is already updated here, so a change that produced no words is not looked at again
    // next time.
    if (w.empty()) return false;
    a.assertive = m.kind == ScreenKind::ErrorBox || m.kind == ScreenKind::Notice || m.kind == ScreenKind::PreRunList;
    // Lets two announcements with identical text be told apart.
    ++a.serial;
    return true;
}

int model_results_text(char* out, int capacity) {
    Writer w(out, capacity);
    // The help window is accepted as well, reading the results the model then holds. Every result
    // with a value is read, whatever the reading preference.
    if (screen_model.kind != ScreenKind::Visualization && screen_model.kind != ScreenKind::HelpWindow) return 0;
    add_results(w, screen_model.visual);
    return w.length;
}

int model_graph_text(int index, char* out, int capacity) {
    Writer w(out, capacity);
    if (index < 0 || index >= model_graph_count) return 0;
    const VisualModel& v = screen_model.visual;
    const ModelGraph& g = v.graphs[index];
    // A graph without a title counts as not shown and gives length 0, like an index out of range.
    if (!g.title.text[0]) return 0;
    w.add("Gráfico ");
    w.add(g.title.view());
    w.add(" em ");
    w.add(spoken_unit(g.unit.view()));
    if (index == 3) w.add(": energia mecânica, potencial e cinética");
    w.add(" contra o tempo. Eixo vertical de ");
    // An empty bottom label is read as zero, so the range always has a lower end.
    add_value(w, g.bottom.text[0] ? g.bottom.view() : "0", g.unit.view());
    w.add(" a ");
    add_value(w, g.top.view(), g.unit.view());
    w.add("; tempo de ");
    add_value(w, g.left.view(), "s");
    w.add(" a ");
    add_value(w, g.right.view(), "s");
    // the current values from the motion view of the results
    if (!v.period_view && v.result_count >= 7 && v.results[1].value.text[0]) {
        w.add(". Valor atual: ");
        // Graphs 0 to 2 take results 1 to 3, so graph 2 reads results[3]; the last graph reads the
        // three energies at 4 to 6, which is why at least seven results are required above.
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

int model_screen_text(char* out, int capacity) {
    Writer w(out, capacity);
    compose_screen(w, screen_model);
    return w.length;
}

void announce_screen() {
    if (model_settle()) host_announce(last_announcement.text, last_announcement.assertive);
}
