/*
 * Translates a tap on a cell into the keys that would have the same effect, using the places
 * stored in the screen model. Nothing is sent from here: the codes go into the caller's buffer and
 * their count is returned, 0 when the tap means nothing. A screen waiting for any key is answered
 * first; otherwise the kind of screen decides how the distance from the current highlight or focus
 * becomes key presses.
 */
#include "access/taps.h"

#include "access/screen_model.h"
#include "machine/keys.h"

int tap_keys(int col, int row, uint8_t* codes, int capacity) {
    int n = 0;
    auto add = [&](uint8_t code) {
        if (n < capacity) codes[n++] = code;
    };
    auto add_extended = [&](uint8_t scan) {
        // An extended key goes in whole or not at all; a 0 alone would make the next code read as
        // its scan code.
        if (n + 2 > capacity) return;
        add(0);
        add(scan);
    };
    const ScreenModel& m = screen_model;
    // Tested before the column, since a tap on the graphics screen comes with column 0 and must
    // still count here.
    if (m.any_key) {
        add(key::enter);
        return n;
    }
    if (col <= 0) return 0;  // the graphics screen has no other place to tap
    // The right edge is outside: column 5 with width 3 covers 5 to 7, and width 0 covers nothing.
    auto inside = [&](int c, int r, int w) { return row == r && col >= c && col < c + w; };
    switch (m.kind) {
    case ScreenKind::Menu: {
        // Titles and items share one list, so each role is counted apart to get positions that
        // match key steps.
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
        // With three titles, going from 2 to 0 gives (0 - 2 + 3) % 3 = 1, so right; from 0 to 2
        // gives 2, so left.
        if (target_title >= 0 && current_title >= 0 && target_title != current_title) {
            // one step of the ring either way
            add_extended((target_title - current_title + titles) % titles == 1 ? key::right : key::left);
        } else if (target_item >= 0 && current_item >= 0) {
            // At most one of the two loops runs: from item 1 to item 3 it is down twice, then
            // Enter; on the highlighted item, Enter alone.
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
            if (!it.highlighted) add_extended(key::right);
            add(key::enter);
        }
        return n;
    }
    case ScreenKind::Dialog: {
        // Without a focus there is no start to count from, and a count of 0 would divide by zero
        // below.
        if (m.focused_field < 0 || m.field_count == 0) return 0;
        for (int i = 0; i < m.field_count; ++i) {
            const ModelField& f = m.fields[i];
            if (!inside(f.col, f.row, f.width)) continue;
            if (i == m.focused_field) {
                if (f.selector) add(key::space);
                return n;
            }
            // Only forward, wrapping past the last field: of five fields, from 3 to 1 is (1 - 3 +
            // 5) % 5 = 3 tabs.
            const int steps = (i - m.focused_field + m.field_count) % m.field_count;
            for (int k = 0; k < steps; ++k) add(key::tab);
            return n;
        }
        return n;
    }
    default: return n;
    }
}

bool model_numeric_entry() {
    const ScreenModel& m = screen_model;
    // The index is tested before it is used, as -1 would read ahead of the array.
    return m.kind == ScreenKind::Dialog && m.editing && m.focused_field >= 0 && !m.fields[m.focused_field].selector;
}
