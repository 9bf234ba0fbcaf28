/*
 * Runs one numeric entry as a key loop over a small text buffer and turns that text into a number.
 * Each key edits the buffer, the cursor or the ending. Once a key has ended the loop, the text is
 * parsed and the result is formatted back into the same field. The buffer, its length and the
 * cursor live in one struct that the helpers change in place, and drawing relies on the window and
 * colours set before the loop.
 */
#include <cstdlib>

#include "access/screen_model.h"
#include "entry/entry.h"
#include "machine/console.h"
#include "textui/format.h"
#include "textui/screen.h"

namespace {

// The click of a key the field refuses.
void refused_key_beep() { beep(200, 30); }

// The text as it stands, from the field's first cell. Only the editable
// columns are written: the field's last cell stays grey, and a starting text
// longer than the field (a refused value of a million or more) shows its
// first columns while the whole text is kept.
void show_text(const NumericField& f) {
    clear_screen();
    const int shown = f.length < f.width ? f.length : f.width;
    for (int i = 0; i < shown; ++i) write_char(static_cast<uint8_t>(f.text[i]));
}

// The count of the time step shows with leading zeros instead of blanks.
char pad_char(const NumericField& f) { return f.width == 4 ? '0' : ' '; }

// Needs index < length: the length is an unsigned byte, so erasing from an empty text would wrap
// it to 255. Both callers compare the cursor with the length first.
void erase_at(NumericField& f, int index) {
    for (int i = index; i + 1 < f.length; ++i) f.text[i] = f.text[i + 1];
    --f.length;
    f.text[f.length] = '\0';
}

// Typing overwrites: on "123" with the cursor at 2, a 9 gives "193". Past the end of the text the
// character is appended.
void type_char(NumericField& f, char c) {
    if (f.cursor > f.width) f.cursor = f.width;
    if (f.cursor <= f.length) {
        f.text[f.cursor - 1] = c;
    } else if (f.length < entry_text_capacity) {
        f.text[f.length++] = c;
        f.text[f.length] = '\0';
    }
    goto_xy(f.cursor, 1);
    write_char(static_cast<uint8_t>(c));
    ++f.cursor;
    if (f.cursor > f.width) {
        // A starting text longer than the field loses its unseen tail once typing reaches the last
        // column: at width 4, six characters become four.
        if (f.length > f.width) {
            f.length = f.width;
            f.text[f.length] = '\0';
        }
        f.cursor = f.width;
    }
}

// Signs and commas are taken at any position, so "1-2" can be typed; entry_text_value then reads
// it as 0.
bool is_typed_char(int c) { return (c >= '0' && c <= '9') || c == ',' || c == '-' || c == '+'; }

}  // namespace

long double entry_text_value(std::string_view text) {
    if (text.empty() || text.size() > static_cast<size_t>(entry_text_capacity)) return 0;
    char buf[entry_text_capacity + 1];
    size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        buf[0] = text[0];
        i = 1;
    }
    int digits = 0, commas = 0;
    for (size_t k = i; k < text.size(); ++k) {
        const char c = text[k];
        if (c >= '0' && c <= '9') {
            ++digits;
            buf[k] = c;
        } else if (c == ',') {
            if (++commas > 1) return 0;
            // strtold expects a point in the C locale, so "-12,5" is parsed as "-12.5".
            buf[k] = '.';
        } else {
            return 0;
        }
    }
    if (digits == 0) return 0;
    buf[text.size()] = '\0';
    const long double value = std::strtold(buf, nullptr);
    // The limit is one-sided: 100000 gives 0, while -100000 is returned as it is.
    return value >= 100000 ? 0 : value;
}

EntryResult edit_numeric_field(uint8_t column, uint8_t row, uint8_t width, uint8_t decimals, long double initial) {
    NumericField f;
    f.column = column;
    f.row = row;
    // At least one column, since the cursor is clamped to the width and text[cursor - 1] needs a
    // cursor of 1 or more.
    f.width = width < 1 ? 1 : width;
    f.decimals = decimals;
    f.initial = initial;
    f.length = 0;

    text_background(LightGrey);
    text_color(Black);
    set_window(f.column, f.row, f.column + f.width, f.row);
    clear_screen();

    const DecimalText start = format_decimal(initial, f.width, f.decimals);
    for (int i = 0; i < start.length; ++i) {
        char c = start.text[i];
        // Leading blanks are dropped so that the text starts under the cursor at column 1; at
        // width 4, "  12" becomes "0012" instead.
        if (c == ' ') {
            if (pad_char(f) == ' ') continue;
            c = pad_char(f);
        }
        f.text[f.length++] = c;
    }
    f.text[f.length] = '\0';
    show_text(f);
    f.cursor = 1;

    EntryEnding ending = EntryEnding::Forward;
    for (bool done = false; !done;) {
        goto_xy(f.cursor, 1);
        model_edit(std::string_view(f.text, f.length), f.cursor);
        const int c = read_key();
        // A 0 announces an extended key whose code is the next read, so both must be consumed even
        // when the key is ignored.
        if (c == 0) {
            switch (read_key()) {
            case key::shift_tab:
                ending = EntryEnding::Backward;
                done = true;
                break;
            case key::f1:
                ending = EntryEnding::Help;
                done = true;
                break;
            case key::home: f.cursor = 1; break;
            case key::end: f.cursor = f.width; break;
            case key::left:
                if (f.cursor <= 1)
                    refused_key_beep();
                else
                    --f.cursor;
                break;
            case key::right:
                if (f.cursor >= f.width)
                    refused_key_beep();
                else
                    ++f.cursor;
                break;
            case key::del:
                if (f.cursor <= f.length) erase_at(f, f.cursor - 1);
                show_text(f);
                break;
            default: break;
            }
        } else if (c == key::enter || c == key::tab) {
            ending = EntryEnding::Forward;
            done = true;
        } else if (c == key::esc) {
            ending = EntryEnding::Cancel;
            done = true;
        } else if (c == key::backspace) {
            if (f.cursor <= 1) {
                refused_key_beep();
            } else {
                // With the cursor more than one column past the text, Backspace only moves left
                // and erases nothing.
                if (f.cursor - 1 <= f.length) erase_at(f, f.cursor - 2);
                --f.cursor;
                show_text(f);
            }
        } else if (is_typed_char(c)) {
            type_char(f, static_cast<char>(c));
        }
    }

    // Help and Backward return the typed number too, unrounded even where the field shows fewer
    // decimals.
    long double value = entry_text_value(std::string_view(f.text, f.length));
    // Esc hands back the initial number itself, not its displayed text, so decimals the field does
    // not show survive.
    if (ending == EntryEnding::Cancel) value = initial;

    // The result stands right-aligned, its last character on the last
    // editable column.
    const DecimalText shown = format_decimal(value, f.width, f.decimals);
    f.length = 0;
    for (int i = 0; i < shown.length; ++i) {
        const char c = shown.text[i];
        f.text[f.length++] = c == ' ' ? pad_char(f) : c;
    }
    f.text[f.length] = '\0';
    show_text(f);
    return {value, ending};
}
