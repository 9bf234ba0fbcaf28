/*
 * Gives the screen as plain lines of text from one of three sources: the closing title once the
 * program has ended, the screen model while graphics are active, and otherwise the console's
 * cells. The ended state is tested first, so it wins even if graphics are still active.
 */
#include "access/text_view.h"

#include "access/announcer.h"
#include "access/screen_model.h"
#include "access/sentence.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/text.h"

namespace {

// In code page 860 this range holds the shades, lines and blocks; the letters lie outside it.
bool box_drawing(uint8_t b) { return b >= 0xB0 && b <= 0xDF; }

}  // namespace

int screen_text_lines(char* out, int capacity) {
    Writer w(out, capacity);
    if (screen_model.kind == ScreenKind::Ended) {
        w.add(screen_model.title.view());
        w.add("\n");
        return w.length;
    }
    if (graphics.active) {
        const ScreenModel& m = screen_model;
        char buf[announcement_capacity];
        model_screen_text(buf, sizeof buf);
        w.add(buf);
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
        // A character of this code page takes at most three bytes in UTF-8; one more is for the
        // NUL.
        char row[console_cols * 3 + 1];
        Writer rw(row, sizeof row);
        bool blank = true;
        for (int c = 0; c < console_cols; ++c) {
            const uint8_t b = console.cells[r][c].ch;
            if (box_drawing(b) || b == ' ' || b == 0) {
                blank = true;
                continue;
            }
            // The blank waits for the next visible character, so none is left at either end: "│ A
            // B │" becomes "A B".
            if (blank && !rw.empty()) rw.add(" ");
            blank = false;
            char enc[4];
            const int n = utf8_encode(cp860_to_unicode(b), enc);
            rw.add(std::string_view(enc, static_cast<size_t>(n)));
        }
        if (rw.empty()) continue;
        w.add(rw.out);
        w.add("\n");
    }
    return w.length;
}
