// The numeric entry field, the dialog pieces and the three parameter dialogs,
// run in this process on the headless host; and a long random-key run of the
// whole program.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "entry/entry.h"
#include "harness.h"
#include "hosts/headless/headless.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "params/params.h"
#include "script.h"
#include "shell/shell.h"
#include "textui/format.h"
#include "textui/screen.h"

namespace {

// ---------------------------------------------------------------------------
// format_decimal and the text-to-number conversion

struct FormatCase {
    // The number handed to format_decimal. Where it is decisive that it lies beside a decimal tie,
    // the literal's stored binary value counts, not its decimal spelling.
    long double value;
    // The width is a minimum that pads with blanks on the left: 0.5 at width 12 with 5 decimals
    // gives five blanks and "0,50000", while 12345.678 at width 3 keeps its 8 characters.
    unsigned width, decimals;
    const char* text;
    const char* text_128 = nullptr;  // where a 128-bit long double stores the value on the tie's other side
};

// Halves are decided on the stored binary value. 0.125 is exact in binary, so at two decimals it
// is a true tie and goes away from zero to 0,13; 1.005 is stored a little below its spelling, so
// it is no tie and gives 1,00. A rounding that first goes through a shorter decimal text would
// fail the second kind.
TEST(EntryFormat, RoundsHalvesAwayFromZeroOnTheExactValue) {
    const FormatCase cases[] = {
        {0.5L, 12, 5, "     0,50000"},
        {70, 2, 0, "70"},
        {200, 11, 5, "  200,00000"},
        {-0.000001L, 12, 5, "    -0,00000"},  // rounds to zero, keeps its sign
        {-0.0L, 0, 2, "-0,00"},
        {0, 0, 0, "0"},
        // exact ties
        {0.5L, 0, 0, "1"},
        {1.5L, 0, 0, "2"},
        {2.5L, 0, 0, "3"},
        {-0.5L, 0, 0, "-1"},
        {-2.5L, 0, 0, "-3"},
        {0.25L, 0, 1, "0,3"},
        {-0.25L, 0, 1, "-0,3"},
        {0.125L, 0, 2, "0,13"},
        {0.015625L, 0, 5, "0,01563"},
        {-0.015625L, 0, 5, "-0,01563"},
        // ties in decimal that the binary value misses on either side
        {0.000015L, 0, 5, "0,00002", "0,00001"},  // stored just above (below in 128 bits)
        {1.005L, 0, 2, "1,00"},                   // stored just below
        {0.015L, 0, 2, "0,01"},
        {2.675L, 0, 2, "2,67"},
        {0.999995L, 0, 5, "0,99999", "1,00000"},
        {0.9999951L, 0, 5, "1,00000"},  // carries into the whole part
        {99999.9999951L, 12, 5, "100000,00000"},
        // a longer text is not cut; huge and tiny magnitudes
        {12345.678L, 3, 2, "12345,68"},
        {1e20L, 0, 0, "100000000000000000000"},
        {5e-4950L, 0, 3, "0,000"},
        {2 * std::sqrt(2000.0L) - 0.00002L, 12, 5, "    89,44270"},
    };
    for (const FormatCase& c : cases) {
        const DecimalText t = format_decimal(c.value, c.width, c.decimals);
        // The conditional binds more loosely than the ||, so the first text is expected on x87 and
        // also wherever a row has no 128-bit text; text_128 is used just when both tests fail.
        EXPECT_EQ(t.view(), x87_long_double || !c.text_128 ? c.text : c.text_128)
            << "value " << static_cast<double>(c.value) << " width " << c.width << " decimals " << c.decimals;
        // The length is stored beside the characters, so this holds the two together: the text
        // must end in a zero byte exactly at that length and have none before it.
        EXPECT_EQ(std::strlen(t.text), t.length);
    }
}

TEST(EntryFormat, KeepsTheFirstCharactersOfAnOverlongText) {
    // The number needs some 4000 digits, far more than the text can hold, so the result has to
    // fill the capacity exactly and keep the leading digits rather than the trailing ones.
    const DecimalText t = format_decimal(1e4000L, 0, 0);
    EXPECT_EQ(t.length, decimal_text_capacity);
    // 1e4000 is stored just below the power of ten, and just above it in a
    // 128-bit long double
    EXPECT_EQ(t.view().substr(0, 4), x87_long_double ? "9999" : "1000");
}

// One field text and the number it must read as. Malformed texts are expected to give 0, with no
// separate error result.
struct ValueCase {
    const char* text;
    long double value;
};

// The limit works on one side only: 99999,99999 is kept, 100000 reads as 0, but -123456 stays as
// typed. The dialogs lean on this, since a malformed or too large text reaches their range tests
// as a plain 0.
TEST(EntryConversion, ReadsSignedDecimalsAndEverythingElseAsZero) {
    const ValueCase cases[] = {
        {"1,5", 1.5L},
        {",5", 0.5L},
        {"5,", 5},
        {"-,5", -0.5L},
        {"+7", 7},
        {"0,000015", 0.000015L},
        {"99999,99999", 99999.99999L},
        {"99999", 99999},
        {"-123456", -123456},  // only large positive values are dropped
        {"0089,44270", 89.4427L},
        // malformed
        {"", 0},
        {"+", 0},
        {"-", 0},
        {",", 0},
        {"1,2,3", 0},
        {"5-", 0},
        {"1+", 0},
        {"--1", 0},
        {"1.5", 0},
        {"1 5", 0},
        // 100000 and above
        {"100000", 0},
        {"123456", 0},
        {"100000,5", 0},
        {"1250000", 0},
    };
    // The comparison is exact, so a text must convert to the same long double as the compiler's
    // literal; an error in the last bit of 0,000015 already fails.
    for (const ValueCase& c : cases) EXPECT_EQ(entry_text_value(c.text), c.value) << '"' << c.text << '"';
    // Zero and minus zero compare equal, so the table above cannot tell them apart; the sign bit
    // is tested by itself because the formatter prints it, as in "-0,00000".
    EXPECT_TRUE(std::signbit(entry_text_value("-0")));
    EXPECT_TRUE(std::signbit(entry_text_value("-0,00000")));
}

// ---------------------------------------------------------------------------
// In-process runs on the headless host

struct Shot {
    // Both members are copies made while the code under test is still waiting for a key, so later
    // drawing or storing does not change them.
    ConsoleState screen;
    SimulationParameters values;
};
// Filled by the shot callback and emptied by start(). A name used twice in one script keeps the
// later shot, since the assignment overwrites the entry.
std::map<std::string, Shot> shots;
void take_shot(const std::string& name) { shots[name] = {console, params}; }

// Codes handed over as they are, e.g. a 0 followed by a digit.
ScriptWord raw_codes(const std::string& codes) { return {ScriptWord::Key, codes, "raw", 0}; }

// Common ground for tests that feed scripted keys to the code in this process. A test calls
// start(), runs the code through runs_to_end(), then checks the named shots for states in mid-run
// and the global console and params for the state at the end.
class EntryInProcess : public ::testing::Test {
  protected:
    // Tables call this once per row, so it has to bring back whatever a former row may have
    // changed: the script, the hooks, the shots, the parameters and the screen. It must run before
    // any test-specific drawing, which the clearing would wipe out.
    void start(const std::vector<ScriptWord>& script) {
        headless_reset(script);
        // A dialog loops until Esc, so a script without one would leave it waiting for keys. The
        // exception raised at the script's end unwinds out of that loop and is caught in
        // runs_to_end().
        headless.on_script_end = throw_script_end;
        headless.on_shot = take_shot;
        shots.clear();
        params = default_parameters();
        text_background(7);
        text_color(7);
        clear_screen();
        draw_desktop();
    }
    void start(const std::string& words) { start(script_of(words)); }
    // Runs f until it returns (true) or the script is used up (false).
    template <class F>
    bool runs_to_end(F f) {
        // Only ScriptEnded is turned into a result; any other exception goes on to the test
        // framework and fails the test. For a dialog, true therefore means that the keys closed
        // it, and false that it still wanted input.
        try {
            f();
            return true;
        } catch (const ScriptEnded&) {
            return false;
        }
    }
    // A missing name fails the test but still hands back a zeroed Shot, so the checks that follow
    // can index its cells without a null test.
    const Shot& shot(const std::string& name) {
        static Shot none{};
        auto it = shots.find(name);
        if (it == shots.end()) {
            ADD_FAILURE() << "no shot " << name;
            return none;
        }
        return it->second;
    }
    void TearDown() override {
        // Runs after each test of the fixture, so a character that the console could not map fails
        // whichever test wrote it, even if that test never looks at the cell.
        EXPECT_EQ(console.unmapped_chars, 0);
        headless_reset({});
        params = default_parameters();
    }
};

// ---------------------------------------------------------------------------
// The entry field

constexpr int field_col = 20, field_row = 10;

// One editing session: the starting value and format, the keys, and what must come out. Value is
// the number returned; shown is the redrawn text, which may be rounded, as 0.55 at one decimal
// shows 0,6.
struct FieldCase {
    long double initial;
    uint8_t width, decimals;
    const char* keys;
    // On Esc this is the initial value, whatever was typed or deleted before.
    long double value;
    EntryEnding ending;
    const char* shown;  // the field's width + 1 cells after the entry
    // Tones of 200 for 30, one for each key that tries to leave the field at either end.
    int beeps;
};

// Typing overwrites from the first cell of the left-aligned text. '12' on "0,50000" replaces the 0
// and the comma, giving 1250000, which is over the limit and reads as 0. Two Rights and a
// Backspace remove the comma from the same text and leave "050000", which is 50000. '-5' on "1000"
// gives "-500"; two Dels make it -5, shown as "00-5" because the padding blanks turn into zeros.
TEST_F(EntryInProcess, FieldKeysEditTheTextAndEndTheEntry) {
    using E = EntryEnding;
    const FieldCase cases[] = {
        {0.5L, 12, 5, "Enter", 0.5L, E::Forward, "     0,50000 ", 0},
        {0.5L, 12, 5, "Tab", 0.5L, E::Forward, "     0,50000 ", 0},
        {0.5L, 12, 5, "S-Tab", 0.5L, E::Backward, "     0,50000 ", 0},
        {0, 12, 5, "'5' F1", 5, E::Help, "     5,00000 ", 0},
        {0.5L, 12, 5, "'7' Esc", 0.5L, E::Cancel, "     0,50000 ", 0},
        {0.5L, 12, 5, "Del Del Del Del Del Del Del '3' Esc", 0.5L, E::Cancel, "     0,50000 ", 0},
        // overwrite: the typed 2 replaces the comma
        {0.5L, 12, 5, "'1' Enter", 1.5L, E::Forward, "     1,50000 ", 0},
        {0.5L, 12, 5, "'12' Enter", 0, E::Forward, "     0,00000 ", 0},
        {0.5L, 12, 5, "'-' Enter", -0.5L, E::Forward, "    -0,50000 ", 0},
        {0.5L, 12, 5, "'+1,2' Enter", 1.2L, E::Forward, "     1,20000 ", 0},
        // End, then a digit appends it to the text wherever the text ends
        {0.5L, 12, 1, "End '5' Enter", 0.55L, E::Forward, "         0,6 ", 0},
        {0.5L, 12, 1, "End '5' '7' Enter", 0.557L, E::Forward, "         0,6 ", 0},
        // Backspace and Del
        {0.5L, 12, 5, "Right Right Bksp Enter", 50000, E::Forward, " 50000,00000 ", 0},
        {0.5L, 12, 5, "Right Right Bksp '7' Enter", 70000, E::Forward, " 70000,00000 ", 0},
        {0.5L, 12, 5, "End Bksp Enter", 0.5L, E::Forward, "     0,50000 ", 0},
        {0.5L, 12, 5, "Bksp Enter", 0.5L, E::Forward, "     0,50000 ", 1},
        {0.5L, 12, 5, "Del Enter", 0.5L, E::Forward, "     0,50000 ", 0},
        {0.5L, 12, 5, "Right Del Enter", 50000, E::Forward, " 50000,00000 ", 0},
        {0.5L, 12, 5, "End Del Enter", 0.5L, E::Forward, "     0,50000 ", 0},
        {0.5L, 12, 5, "Del Del Del Del Del Del Del Enter", 0, E::Forward, "     0,00000 ", 0},
        {0, 12, 5, "Del Del Del Del Del Del Del '-0' Enter", -0.0L, E::Forward, "    -0,00000 ", 0},
        {-0.000001L, 12, 5, "Enter", -0.0L, E::Forward, "    -0,00000 ", 0},
        // the field's ends sound the beep and hold the cursor
        {0.5L, 12, 5, "Left '3' Enter", 3.5L, E::Forward, "     3,50000 ", 1},
        {0.5L, 12, 5, "End Right Right Enter", 0.5L, E::Forward, "     0,50000 ", 2},
        {0.5L, 12, 5, "Home Left End Right Left Enter", 0.5L, E::Forward, "     0,50000 ", 2},
        // keys the field does not take
        {0.5L, 12, 5, "'.' 'a' ' ' Up Down PgUp PgDn Ins F2 Enter", 0.5L, E::Forward, "     0,50000 ", 0},
        // the count field shows zeros for blanks
        {1, 4, 0, "Enter", 1, E::Forward, "0001 ", 0},
        {1000, 4, 0, "Enter", 1000, E::Forward, "1000 ", 0},
        {1000, 4, 0, "'1,5' Enter", 1.5L, E::Forward, "0002 ", 0},
        {1000, 4, 0, "'-5' Del Del Enter", -5, E::Forward, "00-5 ", 0},
        {70, 3, 0, "Enter", 70, E::Forward, " 70 ", 0},
        {70, 3, 0, "'100' Enter", 100, E::Forward, "100 ", 0},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.keys);
        start(std::string(c.keys));
        EntryResult r{};
        // An ASSERT, since without a normal return r would hold no result and the checks below
        // would mean nothing.
        ASSERT_TRUE(runs_to_end([&] { r = edit_numeric_field(field_col, field_row, c.width, c.decimals, c.initial); }));
        EXPECT_EQ(r.value, c.value);
        // Needed beside the comparison of values, which takes 0 and -0 as equal; the '-0' and
        // -0.000001 rows depend on it.
        EXPECT_EQ(std::signbit(r.value), std::signbit(c.value));
        EXPECT_EQ(r.ending, c.ending);
        // One cell more than the width is read, so the blank behind the value is checked too.
        EXPECT_EQ(cells_text(console, field_col, field_row, c.width + 1), c.shown);
        EXPECT_EQ(tones_of(200, 30), c.beeps);
        // Together with the count before it, this shows that no tone of another kind was sounded.
        EXPECT_EQ(static_cast<int>(headless.tones.size()), c.beeps);
    }
}

// During the entry the text stands at the left; the right-aligned form comes back when the entry
// ends. The loop covers width + 1 cells because the grey reaches one cell past the text.
TEST_F(EntryInProcess, FieldStartsLeftAlignedInGreyWithTheCursorOnItsFirstCell) {
    start("shot:start End '5' shot:appended Enter");
    EntryResult r{};
    ASSERT_TRUE(runs_to_end([&] { r = edit_numeric_field(field_col, field_row, 12, 1, 0.5L); }));
    const ConsoleState& s = shot("start").screen;
    EXPECT_EQ(cells_text(s, field_col, field_row, 13), "0,5          ");
    for (int c = field_col; c <= field_col + 12; ++c) {
        EXPECT_EQ(fg_at(s.cells, c, field_row), 0);
        EXPECT_EQ(bg_at(s.cells, c, field_row), 7);
    }
    EXPECT_EQ(s.cursor_col, field_col);
    EXPECT_EQ(s.cursor_row, field_row);
    // the appended 5 is echoed on the cursor's column, the last one
    const ConsoleState& a = shot("appended").screen;
    EXPECT_EQ(cells_text(a, field_col, field_row, 13), "0,5        5 ");
    EXPECT_EQ(a.cursor_col, field_col + 11);
    // The edited text is "0,55" although the screen showed a gap before the echoed 5: the result
    // comes from the text and not from the cells.
    EXPECT_EQ(r.value, 0.55L);
    // the window is left on the field's row
    EXPECT_EQ(console.win_top, field_row);
    EXPECT_EQ(console.win_bottom, field_row);
}

// The first twelve digits fill the field as 123456789012. The thirteenth, a 3, replaces the last
// one and gives ...013, and the later 9 gives ...019. Typing at the full width stays silent,
// unlike moving past the end.
TEST_F(EntryInProcess, FieldKeepsAtMostItsWidthTheLastTypedReplacingTheLast) {
    start("'1234567890123' shot:typed '9' shot:again Bksp Bksp Enter");
    EntryResult r{};
    ASSERT_TRUE(runs_to_end([&] { r = edit_numeric_field(field_col, field_row, 12, 5, 0); }));
    EXPECT_EQ(cells_text(shot("typed").screen, field_col, field_row, 13), "123456789013 ");
    EXPECT_EQ(shot("typed").screen.cursor_col, field_col + 11);
    EXPECT_EQ(cells_text(shot("again").screen, field_col, field_row, 13), "123456789019 ");
    // two Backspaces from column 12 delete the 11th and 10th characters
    EXPECT_EQ(r.value, 0);  // 1234567899 is above the limit
    EXPECT_EQ(tones_of(200, 30), 0);
}

// The text is "-1000000,00000", 14 characters for a 12-cell field, so its first 12 are shown.
// Being negative, the value is not dropped by the upper limit and comes back whole.
TEST_F(EntryInProcess, FieldShowsTheStartOfATextLongerThanItself) {
    // a refused value of a million or more comes back longer than the field
    start("shot:start Enter");
    text_background(1);
    text_color(15);
    goto_xy(1, field_row + 1);
    // A marker on the next row: if the long text wrapped or scrolled the window, this word would
    // move or be overwritten.
    write_text("below");
    EntryResult r{};
    ASSERT_TRUE(runs_to_end([&] { r = edit_numeric_field(field_col, field_row, 12, 5, -1000000); }));
    const ConsoleState& s = shot("start").screen;
    EXPECT_EQ(cells_text(s, field_col, field_row, 13), "-1000000,000 ");
    EXPECT_EQ(cells_text(s, 1, field_row + 1, 5), "below");  // nothing scrolled
    EXPECT_EQ(r.value, -1000000);
}

TEST_F(EntryInProcess, FieldTypesTheScanCodeLeftOverByAnErrorBox) {
    // The error box reads one code; the digit that follows is typed.
    std::vector<ScriptWord> s = script_of("");
    // The explicit length 2 is needed because a plain C string would end at the zero byte. The
    // literal is split because "\07" would be read as one octal escape; apart, the pieces give the
    // two codes 0 and '7'.
    s.push_back(
        raw_codes(std::string("\0"
                              "7",
                              2)));
    for (const ScriptWord& w : script_of("Enter")) s.push_back(w);
    start(s);
    EntryResult r{};
    ASSERT_TRUE(runs_to_end([&] {
        show_entry_error(EntryError::Zero);
        r = edit_numeric_field(field_col, field_row, 12, 5, 0.5L);
    }));
    // The box took the 0, so the '7' reached the field and overwrote the first digit of "0,50000",
    // giving "7,50000".
    EXPECT_EQ(r.value, 7.5L);
}

// The counterpart of the error box test with the same two codes: here both are taken by the help
// box, the field sees just Enter, and the value stays 0.5.
TEST_F(EntryInProcess, HelpBoxConsumesTheWholeKey) {
    std::vector<ScriptWord> s = script_of("");
    s.push_back(
        raw_codes(std::string("\0"
                              "7",
                              2)));
    for (const ScriptWord& w : script_of("Enter")) s.push_back(w);
    start(s);
    const HelpLine lines[] = {{2, 2, "x"}};
    EntryResult r{};
    ASSERT_TRUE(runs_to_end([&] {
        show_field_help({20, 5, " T ", lines, DesktopRepaint::Keep, DesktopRepaint::Keep});
        r = edit_numeric_field(field_col, field_row, 12, 5, 0.5L);
    }));
    EXPECT_EQ(r.value, 0.5L);
}

// ---------------------------------------------------------------------------
// Dialog pieces

TEST_F(EntryInProcess, ErrorBoxSitsOnRowsTwentyToTwentyTwoAndLeavesTheDesktop) {
    start("shot:zero Space shot:below Space");
    ASSERT_TRUE(runs_to_end([&] {
        show_entry_error(EntryError::Zero);
        show_entry_error(EntryError::BelowMinimum);
    }));
    const ConsoleState& z = shot("zero").screen;
    // The cells array counts from zero with the row first, while cells_text, fg_at and bg_at take
    // the column first and count from one; hence [19][13] for column 14, row 20.
    EXPECT_EQ(z.cells[19][13].ch, 0xDA);  // (14, 20)
    EXPECT_EQ(z.cells[21][64].ch, 0xD9);  // (65, 22)
    EXPECT_EQ(cells_text(z, 17, 21, 46), "Erro !  O valor dessa grandeza não pode ser 0.");
    EXPECT_EQ(fg_at(z.cells, 17, 21), 14);
    EXPECT_EQ(bg_at(z.cells, 17, 21), 4);
    EXPECT_EQ(cells_text(z, 19, 25, 42), "Pressione qualquer tecla para continuar...");
    // The box depends on the error: Zero spans columns 14 to 65, BelowMinimum 4 to 75. The message
    // starts three columns inside the left edge in both.
    const ConsoleState& b = shot("below").screen;
    EXPECT_EQ(b.cells[19][3].ch, 0xDA);   // (4, 20)
    EXPECT_EQ(b.cells[21][74].ch, 0xD9);  // (75, 22)
    EXPECT_TRUE(shows(b, 7, 21, "Erro !  O valor inserido é menor que o valor mínimo dessa grandeza."));
    // rows 20-23 are desktop again after the key
    for (int row = 20; row <= 23; ++row)
        for (int col = 2; col <= 79; ++col) {
            EXPECT_EQ(console.cells[row - 1][col - 1].ch, 0xB0);
            // The high half of the attribute is the background, 3, and the low half the
            // foreground, 2. The character alone would not show that the desktop's colours came
            // back.
            EXPECT_EQ(console.cells[row - 1][col - 1].attr, 0x32);
        }
    // One tone for each of the two boxes; field beeps have another pitch and are not counted here.
    EXPECT_EQ(tones_of(1000, 100), 2);
}

TEST_F(EntryInProcess, FieldRowLaysLabelValueAreaAndUnit) {
    start("");
    // The label has 24 characters and fills columns 17 to 40. Column 41 is left alone, the grey
    // area starts at 42, and the 12-wide value takes 43 to 54, with one grey cell behind it.
    draw_field_row(17, 8, "Amplitude do Movimento: ", "m", 0.5L, 12, 5);
    // column 41, between the label and the value area, is not written
    EXPECT_EQ(cells_text(console, 17, 8, 41), "Amplitude do Movimento: ░      0,50000  m");
    EXPECT_EQ(fg_at(console.cells, 17, 8), 15);
    EXPECT_EQ(bg_at(console.cells, 17, 8), 1);
    // grey value area: columns 42 to 55; the value ends on column 54
    EXPECT_EQ(bg_at(console.cells, 41, 8), 3);
    EXPECT_EQ(bg_at(console.cells, 42, 8), 7);
    EXPECT_EQ(bg_at(console.cells, 55, 8), 7);
    EXPECT_EQ(bg_at(console.cells, 56, 8), 1);
    EXPECT_EQ(console.cells[7][53].ch, '0');
    EXPECT_EQ(console.cells[7][56].ch, 'm');
}

// ---------------------------------------------------------------------------
// The dialogs

// An entry opens right behind its row's value area (label column plus the
// label plus 2), where draw_field_row leaves room for it; only the count
// behind the fixed "0,0" and the selector are placed by hand.
TEST(DialogTables, EntriesStartWhereTheirRowsLeaveRoom) {
    // A check of the tables alone, with no console or script. It guards the hand-kept offsets when
    // a label, a width or a box height is changed.
    for (const ParameterDialog* d : {&motion_dialog, &time_dialog, &display_dialog}) {
        SCOPED_TRACE(d->title);
        for (const DialogField& f : d->fields) {
            SCOPED_TRACE(f.label);
            // Keeps the row above the box's bottom border, which is at offset height - 1.
            EXPECT_LT(f.row_offset, d->height - 1);
            // The top and bottom borders take two rows of the help box, so its lines have to fit
            // in the rest.
            EXPECT_LE(f.help.lines.size(), static_cast<size_t>(f.help.height - 2));
            if (f.storage == FieldStorage::StepCount || f.storage == FieldStorage::ModeSelector) continue;
            // For a 24-character label this gives 3 + 24 + 2 = 29; in the motion box, whose left
            // edge is column 14, the entry opens at column 43.
            EXPECT_EQ(f.field_offset, 3 + text_length(f.label) + 2);
            // The right-aligned row value and the entry must cover the same cells, or characters
            // of one would stay visible beside the other.
            EXPECT_EQ(f.row_width, f.width);
        }
    }
}

enum class Dialog { Motion, Time, Display };

// Lets the case tables name a dialog as data. The edit functions work on the global params and
// return nothing, so results are read from there or from a shot.
void run_dialog(Dialog d) {
    switch (d) {
    case Dialog::Motion: edit_motion_values(); break;
    case Dialog::Time: edit_time_options(); break;
    case Dialog::Display: edit_display_options(); break;
    }
}

// One value entered in one dialog field, with the parameter it must leave behind and the error box
// it must or must not raise.
struct BoundaryCase {
    Dialog dialog;
    const char* prefix;  // keys that reach the field
    // An empty string means that the field is confirmed with no text at all, which reads as 0.
    const char* typed;
    // A pointer to member, so each row can name its own parameter and a single loop can check them
    // all.
    long double SimulationParameters::*field;
    // Expected for refused values too, and in the parameter's own unit, which need not be the unit
    // that is typed.
    long double stored;
    int error;  // -1: accepted, else the EntryError code
};

// Indexed by the error code, so the order has to stay zero, below minimum, above maximum.
const char* const error_lines[] = {
    "Erro !  O valor dessa grandeza não pode ser 0.",
    "Erro !  O valor inserido é menor que o valor mínimo dessa grandeza.",
    "Erro !  O valor inserido é maior que o valor máximo dessa grandeza.",
};

TEST_F(EntryInProcess, DialogsAcceptAndRefuseAtTheirBoundaries) {
    using P = SimulationParameters;
    constexpr int ok = -1, zero = 0, below = 1, above = 2;
    // Two fields convert what is typed. The time step counts units of 0,00001, so 1,5 is stored as
    // 0.000015. The speed is stored as a delay of (100 - speed) * 5: 1 gives 495, 101 gives -5.
    // The friction limit is 2*sqrt(k*m) - 0,00001: with k = 200 and m = 10 it is about 89,442709,
    // so 89,44270 passes and 89,44271 does not; with 50 and 2 it is 19,99999.
    const BoundaryCase cases[] = {
        {Dialog::Motion, "", "100", &P::amplitude, 100, ok},
        {Dialog::Motion, "", "-100", &P::amplitude, -100, ok},
        {Dialog::Motion, "", "0", &P::amplitude, 0, ok},
        {Dialog::Motion, "", "100,00001", &P::amplitude, 100.00001L, above},
        {Dialog::Motion, "", "-100,00001", &P::amplitude, -100.00001L, below},
        {Dialog::Motion, "Tab", "360", &P::phase_degrees, 360, ok},
        {Dialog::Motion, "Tab", "-360", &P::phase_degrees, -360, ok},
        {Dialog::Motion, "Tab", "360,00001", &P::phase_degrees, 360.00001L, above},
        {Dialog::Motion, "Tab", "-360,00001", &P::phase_degrees, -360.00001L, below},
        {Dialog::Motion, "Tab Tab", "0", &P::spring_constant, 0, zero},
        {Dialog::Motion, "Tab Tab", "-1", &P::spring_constant, -1, below},
        {Dialog::Motion, "Tab Tab", "1,2,3", &P::spring_constant, 0, zero},
        {Dialog::Motion, "Tab Tab", "0,000001", &P::spring_constant, 0.000001L, ok},
        {Dialog::Motion, "Tab Tab", "1000", &P::spring_constant, 1000, ok},
        {Dialog::Motion, "Tab Tab", "1000,00001", &P::spring_constant, 1000.00001L, above},
        {Dialog::Motion, "Tab Tab Tab", "0", &P::mass, 0, zero},
        {Dialog::Motion, "Tab Tab Tab", "-1", &P::mass, -1, below},
        {Dialog::Motion, "Tab Tab Tab", "100", &P::mass, 100, ok},
        {Dialog::Motion, "Tab Tab Tab", "100,00001", &P::mass, 100.00001L, above},
        {Dialog::Motion, "Tab Tab Tab Tab", "89,4427", &P::friction, 89.4427L, ok},
        {Dialog::Motion, "Tab Tab Tab Tab", "89,44270", &P::friction, 89.4427L, ok},
        {Dialog::Motion, "Tab Tab Tab Tab", "89,44271", &P::friction, 89.44271L, above},
        {Dialog::Motion, "Tab Tab Tab Tab", "89,44272", &P::friction, 89.44272L, above},
        {Dialog::Motion, "Tab Tab Tab Tab", "0", &P::friction, 0, ok},
        {Dialog::Motion, "Tab Tab Tab Tab", "-0,00001", &P::friction, -0.00001L, below},
        // the friction limit follows k and m as they stand
        {Dialog::Motion, "Tab Tab Del Del Del Del Del Del Del Del Del '50' Tab Del Del Del Del Del Del Del Del '2' Tab",
         "19,99999", &P::friction, 19.99999L, ok},
        {Dialog::Motion, "Tab Tab Del Del Del Del Del Del Del Del Del '50' Tab Del Del Del Del Del Del Del Del '2' Tab",
         "20", &P::friction, 20, above},
        {Dialog::Time, "", "1", &P::time_step, 0.00001L, ok},
        {Dialog::Time, "", "9999", &P::time_step, 0.09999L, ok},
        {Dialog::Time, "", "1,5", &P::time_step, 0.000015L, ok},
        {Dialog::Time, "", "0", &P::time_step, 0, below},
        {Dialog::Time, "", "-5", &P::time_step, -0.00005L, below},
        {Dialog::Time, "", "", &P::time_step, 0, below},
        {Dialog::Time, "Tab", "99999,99999", &P::start_time, 99999.99999L, ok},
        {Dialog::Time, "Tab", "99999,999999", &P::start_time, 99999.999999L, above},
        {Dialog::Time, "Tab", "-0,00001", &P::start_time, -0.00001L, below},
        {Dialog::Time, "Tab", "0", &P::start_time, 0, ok},
        {Dialog::Time, "Tab", "100000", &P::start_time, 0, ok},
        {Dialog::Display, "Tab", "100", &P::frame_delay_ms, 0, ok},
        {Dialog::Display, "Tab", "1", &P::frame_delay_ms, 495, ok},
        {Dialog::Display, "Tab", "0,5", &P::frame_delay_ms, 497.5L, ok},
        {Dialog::Display, "Tab", "101", &P::frame_delay_ms, -5, above},
        {Dialog::Display, "Tab", "0", &P::frame_delay_ms, 500, zero},
        {Dialog::Display, "Tab", "-5", &P::frame_delay_ms, 525, zero},
        {Dialog::Display, "Tab", "+", &P::frame_delay_ms, 500, zero},
        {Dialog::Display, "Tab Tab", "100", &P::time_scale, 100, ok},
        {Dialog::Display, "Tab Tab", "0,00001", &P::time_scale, 0.00001L, ok},
        {Dialog::Display, "Tab Tab", "100,00001", &P::time_scale, 100.00001L, above},
        {Dialog::Display, "Tab Tab", "0", &P::time_scale, 0, below},
        {Dialog::Display, "Tab Tab", "-1", &P::time_scale, -1, below},
    };
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " / " + c.typed);
        // Typing overwrites, so the old text must go first or its tail would join the new number.
        // Fourteen Dels are more than the widest field, 12 cells, needs.
        std::string keys = std::string(c.prefix) + deletes(14);
        if (*c.typed) keys += std::string(" '") + c.typed + "'";
        start(keys + " Enter shot:after");
        // False is expected because these scripts have no Esc: after the shot the dialog, or its
        // error box, is still waiting for a key.
        EXPECT_FALSE(runs_to_end([&] { run_dialog(c.dialog); }));
        const Shot& s = shot("after");
        // Exact equality, so a conversion on the way to the parameter must give the very long
        // double that the table's literal has.
        EXPECT_EQ(s.values.*c.field, c.stored);  // stored before the test
        if (c.error == ok) {
            EXPECT_EQ(tones_of(1000, 100), 0);
            // A cell that both sizes of error box would cover, the wide one directly; still being
            // desktop, it backs up the missing tone.
            EXPECT_EQ(s.screen.cells[20][1].ch, 0xB0);  // row 21 is desktop
        } else {
            // The two left edges of the error boxes: the narrow Zero box starts at column 14, the
            // others at column 4.
            const int left = c.error == zero ? 14 : 4;
            EXPECT_TRUE(shows(s.screen, left + 3, 21, error_lines[c.error]));
            EXPECT_EQ(tones_of(1000, 100), 1);
        }
    }
}

TEST_F(EntryInProcess, MotionDialogLayoutAndFrictionHelp) {
    // Four Tabs lead from the amplitude to the friction, the fifth field, before F1 opens its
    // help.
    start("shot:open Tab Tab Tab Tab F1 shot:help");
    EXPECT_FALSE(runs_to_end(edit_motion_values));
    const ConsoleState& o = shot("open").screen;
    EXPECT_EQ(o.cells[5][13].ch, 0xDA);   // box corner (14, 6)
    EXPECT_EQ(o.cells[17][64].ch, 0xD9);  // (65, 18)
    EXPECT_TRUE(shows(o, 31, 6, " Alterar Valores "));
    EXPECT_TRUE(shows(o, 17, 10, "Constante de Fase:        0,00000  °"));
    EXPECT_TRUE(shows(o, 17, 12, "Constante Elástica da Mola:      200,00000  N/m"));
    EXPECT_TRUE(shows(o, 17, 14, "Massa do Corpo:       10,00000  Kg"));
    EXPECT_TRUE(shows(o, 17, 16, "Coeficiente de Atrito:        0,00000  Kg/s"));
    // The field being edited is left-aligned, so its first digit is at column 43, while the values
    // of the other rows are right-aligned.
    EXPECT_TRUE(shows(o, 43, 8, "0,50000      "));  // field 1 under edit
    EXPECT_EQ(fg_at(o.cells, 17, 8), 14);
    EXPECT_EQ(fg_at(o.cells, 17, 10), 15);
    EXPECT_EQ(cells_text(o, 6, 25, 70), "← → - Movimentos     ENTER - Confirma     F1 - Ajuda     ESC - Cancela");
    const ConsoleState& h = shot("help").screen;
    EXPECT_TRUE(shows(h, 28, 8, " Coeficiente de Atrito "));
    EXPECT_TRUE(shows(h, 19, 10, "Informe o valor do Coeficiente de Atrito."));
    // Worked out from the values in force: 2*sqrt(200*10) - 0,00001, cut to five decimals by
    // rounding, gives 89,44270.
    EXPECT_TRUE(shows(h, 27, 12, "Valor Máximo = 89,44270 Kg/s"));
    EXPECT_TRUE(shows(h, 27, 13, "Valor Mínimo = 0,00001 Kg/s"));
    EXPECT_EQ(fg_at(h.cells, 27, 12), 1);
    EXPECT_EQ(bg_at(h.cells, 27, 12), 3);
}

// With k and m both 0,000001 the bound is 0,000002 - 0,00001 = -0,000008, and with both 0,0000075
// it is 0,000015 - 0,00001 = +0,000005. Friction 0 can be left in the dialog in both cases, but
// the check before a run lets just the second one through.
TEST_F(EntryInProcess, MotionDialogTinySpringAndMassStillLetFrictionZeroOut) {
    const struct {
        const char* k_and_m;
        const char* maximum;  // the help's
        bool runs;            // friction 0 passes the pre-run checks
    } cases[] = {
        // 2*sqrt(k*m) - 0,00001 below 0: the help names 0, which leaves
        {"0,000001", "Valor Máximo = 0,00000 Kg/s", false},
        // a bound of +0,000005 shows its own number less 0,00001
        {"0,0000075", "Valor Máximo = -0,00000 Kg/s", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k_and_m);
        start("Tab Tab" + deletes(14) + " '" + c.k_and_m + "' Tab" + deletes(14) + " '" + c.k_and_m +
              "' Tab F1 shot:help Space Esc");
        // Space closes the help and Esc the dialog. Returning true also shows that no error box
        // stepped in, since it would have used up the Esc.
        EXPECT_TRUE(runs_to_end(edit_motion_values));
        EXPECT_TRUE(shows(shot("help").screen, 27, 12, c.maximum));
        EXPECT_EQ(params.friction, 0);
        EXPECT_EQ(tones_of(1000, 100), 0);  // nothing refused
        // the pre-run checks hold the true bound
        EXPECT_EQ(check_parameters(params), c.runs);
    }
}

TEST_F(EntryInProcess, MotionDialogHelpStoresWithoutATestAndRefusalsComeBack) {
    // F1 ends the entry and stores 500 untested, and the field reopens with it. Enter is refused.
    // Esc then hands back the entry's initial value, which is now that 500, so it is refused as
    // well and the dialog stays open. Only after 5 is accepted does the last Esc close it.
    start(deletes(14) + " '500' F1 shot:help Space shot:pass Enter shot:refused Space shot:back Esc shot:again Space" +
          deletes(14) + " '5' Enter Esc");
    EXPECT_TRUE(runs_to_end(edit_motion_values));
    EXPECT_EQ(shot("help").values.amplitude, 500);
    EXPECT_TRUE(shows(shot("help").screen, 34, 8, " Amplitude "));
    EXPECT_TRUE(shows(shot("help").screen, 26, 14, "Valor Mínimo = -100,00000 m"));
    EXPECT_TRUE(shows(shot("pass").screen, 43, 8, "500,00000    "));
    EXPECT_TRUE(shows(shot("refused").screen, 7, 21, error_lines[2]));
    EXPECT_TRUE(shows(shot("back").screen, 43, 8, "500,00000    "));
    EXPECT_TRUE(shows(shot("again").screen, 7, 21, error_lines[2]));
    EXPECT_EQ(params.amplitude, 5);
    EXPECT_EQ(tones_of(1000, 100), 2);
    // closed: the menu legend is back, the window is the whole screen
    EXPECT_EQ(cells_text(console, 4, 25, 74),
              "← → ↑ ↓ - Movimentos     ENTER - Confirma     F1 - Ajuda     ESC - Encerra");
    EXPECT_EQ(console.win_left, 1);
    EXPECT_EQ(console.win_bottom, 25);
}

TEST_F(EntryInProcess, MotionDialogPhaseGivesRadiansAtOnce) {
    // Enter and F1 are both tried because each stores the field by itself, and the radians must
    // follow the degrees in either case.
    start("Tab" + deletes(14) + " '180' Enter shot:half S-Tab" + deletes(14) + " '90' F1 shot:help");
    EXPECT_FALSE(runs_to_end(edit_motion_values));
    EXPECT_NEAR(static_cast<double>(shot("half").values.phase_radians), 3.14159265358979, 1e-14);
    // Exact, so the product has to be taken before the division and in long double; pi_ld / 180 *
    // 180 could differ in the last bit. The looser check above ties the result to a known number.
    EXPECT_EQ(shot("half").values.phase_radians, 180 * pi_ld / 180);
    EXPECT_EQ(shot("help").values.phase_radians, 90 * pi_ld / 180);
}

TEST_F(EntryInProcess, MotionDialogEscRightAfterOpeningChangesNothing) {
    start("Esc");
    EXPECT_TRUE(runs_to_end(edit_motion_values));
    // A copy is kept so that params can be set to fresh defaults for the comparison below.
    const SimulationParameters p = params;
    params = default_parameters();
    EXPECT_EQ(p.amplitude, params.amplitude);
    EXPECT_EQ(p.phase_degrees, params.phase_degrees);
    EXPECT_EQ(p.phase_radians, params.phase_radians);
    EXPECT_EQ(p.spring_constant, params.spring_constant);
    EXPECT_EQ(p.mass, params.mass);
    EXPECT_EQ(p.friction, params.friction);
    EXPECT_EQ(tones_of(1000, 100), 0);
}

// Keys pressed after a dialog opens and the row that must be active once they are used up.
struct NavigationCase {
    Dialog dialog;
    const char* keys;
    int label_row;  // the row whose label is yellow afterwards
};

// Tab and Shift-Tab wrap at both ends, and Enter moves on like Tab once the value is accepted. The
// display dialog's first row, the selector, is the exception: Enter stays there, so "Enter" still
// expects row 10 while "Tab" expects 12.
TEST_F(EntryInProcess, DialogsCycleThroughTheirFields) {
    const int motion_rows[] = {8, 10, 12, 14, 16};
    const int time_rows[] = {11, 13};
    const int display_rows[] = {10, 12, 14};
    const NavigationCase cases[] = {
        {Dialog::Motion, "", 8},
        {Dialog::Motion, "S-Tab", 16},
        {Dialog::Motion, "Tab Tab Tab Tab Enter", 8},
        {Dialog::Motion, "Enter Tab", 12},
        {Dialog::Motion, "S-Tab S-Tab", 14},
        {Dialog::Motion, "Tab S-Tab", 8},
        {Dialog::Time, "", 11},
        {Dialog::Time, "Tab", 13},
        {Dialog::Time, "Enter Enter", 11},
        {Dialog::Time, "S-Tab", 13},
        {Dialog::Time, "Tab S-Tab", 11},
        {Dialog::Display, "", 10},
        {Dialog::Display, "Enter", 10},
        {Dialog::Display, "Tab", 12},
        {Dialog::Display, "S-Tab", 14},
        {Dialog::Display, "Tab Enter", 14},
        {Dialog::Display, "Tab S-Tab", 10},
        {Dialog::Display, "S-Tab Enter", 10},
        {Dialog::Display, "S-Tab S-Tab", 12},
    };
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(c.keys);
        start(std::string(c.keys) + " shot:at");
        EXPECT_FALSE(runs_to_end([&] { run_dialog(c.dialog); }));
        const ConsoleState& s = shot("at").screen;
        const int* rows = c.dialog == Dialog::Motion ? motion_rows
                          : c.dialog == Dialog::Time ? time_rows
                                                     : display_rows;
        // The rows are reached through a bare pointer that has lost the array's length, so this
        // count must be kept equal to the size of the matching array.
        const int count = c.dialog == Dialog::Motion ? 5 : c.dialog == Dialog::Time ? 2 : 3;
        const int col = c.dialog == Dialog::Motion ? 17 : c.dialog == Dialog::Time ? 22 : 20;
        // Looks at each label and not just the active one, so a label left yellow after a move
        // fails as well.
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(fg_at(s.cells, col, rows[i]), rows[i] == c.label_row ? 14 : 15) << rows[i];
    }
}

// The row prints "0,0" as fixed text in columns 48 to 50, and the four-digit count follows at 51:
// a step of 0,01 is 1000 units and reads 0,01000. A typed 1,5 is stored as 0.000015 but shown as
// 0002, since the count has no decimals.
TEST_F(EntryInProcess, TimeDialogShowsTheCountBehindTheFixedDigits) {
    start("shot:open" + deletes(5) + " '1,5' Enter shot:stored S-Tab shot:back");
    EXPECT_FALSE(runs_to_end(edit_time_options));
    const ConsoleState& o = shot("open").screen;
    EXPECT_TRUE(shows(o, 36, 9, " Opções "));
    EXPECT_TRUE(shows(o, 22, 11, "Intervalo de Tempo (dt):  0,01000  s"));
    for (int col = 51; col <= 55; ++col) EXPECT_EQ(bg_at(o.cells, col, 11), 7);
    // The fixed digits lie on the box's own colour; the grey begins at the part that can be
    // edited.
    EXPECT_EQ(bg_at(o.cells, 50, 11), 1);
    EXPECT_TRUE(shows(o, 22, 13, "Tempo Inicial (t0):        0,00000  s"));
    EXPECT_EQ(shot("stored").values.time_step, 0.000015L);
    EXPECT_EQ(cells_text(shot("stored").screen, 51, 11, 4), "0002");
    EXPECT_EQ(cells_text(shot("back").screen, 51, 11, 5), "0002 ");
}

TEST_F(EntryInProcess, TimeDialogStartHelpWipesTheDialogFirst) {
    start("Tab F1 shot:help Right shot:back");
    EXPECT_FALSE(runs_to_end(edit_time_options));
    const ConsoleState& h = shot("help").screen;
    EXPECT_EQ(h.cells[8][18].ch, 0xB0);  // (19, 9): the dialog's corner is gone
    EXPECT_TRUE(shows(h, 32, 8, " Tempo Inicial "));
    EXPECT_TRUE(shows(h, 26, 13, "Valor Máximo = 99999,99999 s"));
    const ConsoleState& b = shot("back").screen;
    EXPECT_EQ(b.cells[8][18].ch, 0xDA);
    EXPECT_EQ(fg_at(b.cells, 22, 13), 14);
    // The Right that closed the help was not passed on to the field, or the cursor would stand one
    // column further.
    EXPECT_EQ(b.cursor_col, 44);  // first cell of the start time field
}

TEST_F(EntryInProcess, DisplayDialogSelectorTogglesAndStoresAtOnce) {
    // Each Space toggles: AUTO, MANUAL, AUTO, MANUAL. The Enter and the 'x' that follow change
    // nothing, so the shot after Enter and the value after Esc are both still manual.
    start("shot:open Space shot:manual Space shot:auto Space Enter shot:enter 'x' Esc");
    EXPECT_TRUE(runs_to_end(edit_display_options));
    const ConsoleState& o = shot("open").screen;
    EXPECT_EQ(cells_text(o, 40, 10, 6), " AUTO ");
    EXPECT_EQ(fg_at(o.cells, 40, 10), 0);
    EXPECT_EQ(bg_at(o.cells, 40, 10), 7);
    EXPECT_EQ(cells_text(o, 17, 25, 48), "SPACE - Seleciona    F1 - Ajuda    ESC - Cancela");
    EXPECT_EQ(fg_at(o.cells, 17, 25), 14);
    EXPECT_EQ(fg_at(o.cells, 23, 25), 7);
    EXPECT_EQ(fg_at(o.cells, 38, 25), 14);
    EXPECT_EQ(fg_at(o.cells, 52, 25), 14);
    EXPECT_TRUE(shows(o, 20, 12, "Velocidade de Exibição:    70  %"));
    EXPECT_TRUE(shows(o, 20, 14, "Escala do Tempo:        0,01000  s/pixel"));
    // Read before any Enter or Tab, which shows that the toggle itself writes the parameter.
    EXPECT_EQ(shot("manual").values.display_mode, Manual);
    EXPECT_EQ(cells_text(shot("manual").screen, 40, 10, 6), "MANUAL");
    EXPECT_EQ(shot("auto").values.display_mode, Auto);
    EXPECT_EQ(cells_text(shot("enter").screen, 40, 10, 6), "MANUAL");
    EXPECT_EQ(params.display_mode, Manual);  // kept on Esc
    EXPECT_EQ(tones_of(1000, 100), 0);
}

TEST_F(EntryInProcess, DisplayDialogRowShowsTheWholeSpeedTheFieldItsRounding) {
    // The speed 0,5 is stored as a delay of 497.5. Reopened, the row drops the fraction and shows
    // 0, while the entry field rounds the same 0,5 away from zero and shows 1.
    start("Tab" + deletes(14) + " '0,5' Enter Esc shot:reopen Tab shot:speed");
    // Both calls share one script: the Esc closes the first dialog, and the second one is open
    // when the keys run out.
    EXPECT_FALSE(runs_to_end([] {
        edit_display_options();
        edit_display_options();
    }));
    EXPECT_EQ(shot("reopen").values.frame_delay_ms, 497.5L);
    EXPECT_EQ(cells_text(shot("reopen").screen, 46, 12, 4), "  0 ");
    EXPECT_EQ(cells_text(shot("speed").screen, 46, 12, 4), "1   ");
}

TEST_F(EntryInProcess, DisplayDialogHelpBoxesStandOnAFreshDesktop) {
    start("F1 shot:mode Space Tab F1 shot:speed Space Tab F1 shot:scale Space shot:back Esc");
    EXPECT_TRUE(runs_to_end(edit_display_options));
    const ConsoleState& m = shot("mode").screen;
    EXPECT_TRUE(shows(m, 31, 8, " Modo de exibição "));
    EXPECT_TRUE(shows(m, 18, 13, "MANUAL - O tempo evolui pressionando-se Enter."));
    // The help must not lie over the remains of the dialog, so cells where the dialog's corners
    // stood are checked for the desktop character.
    EXPECT_EQ(m.cells[15][16].ch, 0xB0);  // (17, 16): the dialog's bottom corner is gone
    const ConsoleState& s = shot("speed").screen;
    EXPECT_TRUE(shows(s, 29, 13, "Valor Máximo = 100 %"));
    EXPECT_EQ(s.cells[7][16].ch, 0xB0);  // (17, 8)
    const ConsoleState& t = shot("scale").screen;
    EXPECT_TRUE(shows(t, 31, 8, " Escala do Tempo "));
    EXPECT_TRUE(shows(t, 24, 13, "Valor Máximo = 100,00000 s/pixel"));
    // After its help closes, the scale row is active again, not the first row of the redrawn
    // dialog.
    EXPECT_EQ(fg_at(shot("back").screen.cells, 20, 14), 14);
}

}  // namespace
