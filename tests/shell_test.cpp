// The shell: key legends, boxes and the menu bar in-process; the first
// screen, the pull-down menus, their keys, the exit confirmation and what
// each item leads to, through the whole program.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "hosts/headless/headless.h"
#include "machine/console.h"
#include "script.h"
#include "shell/menu.h"
#include "shell/shell.h"
#include "textui/screen.h"

namespace {

constexpr int title_columns[] = {3, 12, 24};
const std::string menu_legend = "   ← → ↑ ↓ - Movimentos     ENTER - Confirma     F1 - Ajuda     ESC - Encerra   ";

// The first key closes the start-up about box.
std::string in_menu(const std::string& keys) { return "Space " + keys; }

struct OpenMenu {
    int menu = 0;  // 0 when no single title stands out
    int item = 0;
};

// Reads the open menu off the screen: the title drawn blue on light grey and
// the item row under the light grey bar.
OpenMenu open_menu(const ScreenShot& s) {
    OpenMenu m;
    int titles = 0;
    for (int i = 0; i < 3; ++i)
        if (s.bg(title_columns[i], 2) == LightGrey) {
            m.menu = i + 1;
            ++titles;
        }
    if (titles != 1) return {};
    const int left = title_columns[m.menu - 1];
    for (int item = 1; item <= 2; ++item)
        if (s.bg(left + 1, 3 + item) == LightGrey) m.item = item;
    return m;
}

// Runs the part of the screen that depends only on the shell's own code in
// this process, keeping the shell's globals as they were.
class ShellInProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_menu = menu;
        console_reset();
    }
    void TearDown() override {
        menu = saved_menu;
        headless_reset({});
    }
    static int fg(int col, int row) { return fg_at(console.cells, col, row); }
    static int bg(int col, int row) { return bg_at(console.cells, col, row); }
    static uint8_t ch(int col, int row) { return ch_at(console.cells, col, row); }

    MenuState saved_menu{};
};

}  // namespace

TEST_F(ShellInProcess, KeyLegendsAndPrompt) {
    struct Span {
        int from, to;
        Colour color;
    };
    struct Case {
        void (*show)();
        std::string row;
        std::vector<Span> spans;
    };
    const Case cases[] = {
        {show_menu_keys,
         menu_legend,
         {{4, 10, Yellow},
          {11, 28, LightGrey},
          {29, 33, Yellow},
          {34, 49, LightGrey},
          {50, 51, Yellow},
          {52, 64, LightGrey},
          {65, 67, Yellow},
          {68, 77, LightGrey}}},
        {show_dialog_keys,
         "     ← → - Movimentos     ENTER - Confirma     F1 - Ajuda     ESC - Cancela     ",
         {{6, 8, Yellow},
          {9, 26, LightGrey},
          {27, 31, Yellow},
          {32, 47, LightGrey},
          {48, 49, Yellow},
          {50, 62, LightGrey},
          {63, 65, Yellow},
          {66, 75, LightGrey}}},
        {show_exit_keys,
         "            ← → - Movimentos     ENTER - Confirma     ESC - Cancela             ",
         {{13, 15, Yellow},
          {16, 33, LightGrey},
          {34, 38, Yellow},
          {39, 54, LightGrey},
          {55, 57, Yellow},
          {58, 67, LightGrey}}},
        {show_press_any_key,
         "                  Pressione qualquer tecla para continuar...                    ",
         {{19, 60, LightGrey}}},
    };
    for (const Case& c : cases) {
        console_reset();
        // row 25 starts dirty so the legend must clear it
        goto_xy(1, 25);
        text_background(Red);
        write_text("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
        c.show();
        ScreenShot s;
        std::memcpy(s.cells, console.cells, sizeof s.cells);
        EXPECT_EQ(s.row_text(25), c.row);
        for (int col = 1; col <= 80; ++col) EXPECT_EQ(bg(col, 25), Black) << c.row << " col " << col;
        for (const Span& sp : c.spans)
            for (int col = sp.from; col <= sp.to; ++col) EXPECT_EQ(fg(col, 25), sp.color) << c.row << " col " << col;
        // nothing scrolled up into row 24
        EXPECT_EQ(s.row_text(24), std::string(80, ' '));
        EXPECT_EQ(console.unmapped_chars, 0);
    }
    show_menu_keys();
    EXPECT_EQ(console.attr, colours(Yellow, Black));  // legends leave yellow on black
}

TEST_F(ShellInProcess, BoxBorderShadowAndColoursLeft) {
    // the smallest box (no sides) and the "Ajuda" menu with one inner row
    for (TextBox box : {TextBox{24, 3, 12, 3}, TextBox{10, 10, 2, 2}, TextBox{5, 20, 7, 2}}) {
        console_reset();
        text_background(Blue);
        text_color(White);
        draw_box(box);
        const int l = box.left, t = box.top, r = box.left + box.width - 1, b = box.top + box.height - 1;
        const uint8_t white_on_blue = colours(White, Blue);
        expect_box(console.cells, {l, t, r, b}, {white_on_blue, white_on_blue});
        for (int row = t + 1; row < b; ++row)
            for (int col = l + 1; col < r; ++col) {
                EXPECT_EQ(ch(col, row), ' ') << col << "," << row;
                EXPECT_TRUE(attr_is(console.cells, col, row, white_on_blue));
            }
        // the cells just beyond the shadow stay as they were
        EXPECT_EQ(ch(l, b + 1), ' ');
        EXPECT_EQ(ch(r + 1, t), ' ');
        EXPECT_EQ(ch(r + 2, t + 1), ' ');
        EXPECT_EQ(console.attr, colours(DarkGrey, Black));
    }
}

// The zero of an extended key and keys outside the table leave the menu as
// it is; the next key that means something is preceded by a repaint.
TEST_F(ShellInProcess, OnlyKeysOfTheTableRepaintTheMenu) {
    for (const char* ignored : {"Tab", "Space", "'x'", "'5'", "Bksp"}) {
        SCOPED_TRACE(ignored);
        headless_reset(script_of({ignored, "Down", "'z'"}));
        menu.current_menu = 1;
        menu.current_item = 1;
        menu.box = {3, 3, 0, 0};
        size_menu_box();
        menu.menu_command = MenuCommand::Stay;
        menu.repaint_suppressed = false;

        menu_step(menu.current_item);  // repaints, then reads the ignored key
        EXPECT_TRUE(menu.repaint_suppressed);
        EXPECT_EQ(menu.current_item, 1);
        EXPECT_EQ(bg(4, 4), LightGrey);
        console.cells[3][4].ch = '#';  // a mark on "Alterar Valores" that a repaint would wipe

        menu_step(menu.current_item);  // the zero of Down
        EXPECT_EQ(ch(5, 4), '#');
        EXPECT_TRUE(menu.repaint_suppressed);
        menu_step(menu.current_item);  // its scan code, read without a repaint
        EXPECT_EQ(ch(5, 4), '#');
        EXPECT_EQ(menu.current_item, 2);
        EXPECT_FALSE(menu.repaint_suppressed);
        EXPECT_EQ(menu.menu_command, MenuCommand::Stay);

        menu_step(menu.current_item);  // repaints, then reads 'z'
        EXPECT_EQ(ch(5, 4), 'A');
        EXPECT_EQ(bg(4, 4), Blue);
        EXPECT_EQ(bg(4, 5), LightGrey);
        EXPECT_EQ(menu.current_item, 2);
    }
}

TEST(ShellFrame, FirstScreenAndMenuLegend) {
    RunResult r = run_program("shot:first Space shot:menu");
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    const ScreenShot& s = r.shot("first");
    for (int col = 1; col <= 80; ++col) {
        EXPECT_EQ(s.bg(col, 1), LightGrey) << col;
        EXPECT_EQ(s.bg(col, 24), LightGrey) << col;
        EXPECT_EQ(s.ch(col, 24), ' ') << col;
    }
    for (int row = 2; row <= 24; ++row)
        for (int col : {1, 80}) {
            EXPECT_EQ(s.bg(col, row), LightGrey) << col << "," << row;
            EXPECT_EQ(s.ch(col, row), ' ') << col << "," << row;
        }
    EXPECT_EQ(s.text(30, 1, 19), "PROGRAMA QUIRTO 1.0");
    for (int col = 30; col <= 48; ++col) EXPECT_EQ(s.attr(col, 1), colours(Blue, LightGrey)) << col;
    EXPECT_EQ(s.ch(29, 1), ' ');
    EXPECT_EQ(s.ch(49, 1), ' ');
    // rows 2-23 shaded green on cyan around the about box and its shadow
    for (int row = 2; row <= 23; ++row)
        for (int col = 2; col <= 79; ++col) {
            if (row >= 7 && row <= 19 && col >= 15 && col <= 65) continue;
            EXPECT_EQ(s.ch(col, row), light_shade) << col << "," << row;
            EXPECT_EQ(s.attr(col, row), colours(Green, Cyan)) << col << "," << row;
        }
    EXPECT_EQ(s.row_text(25), "                  Pressione qualquer tecla para continuar...                    ");
    EXPECT_EQ(s.cursor_col, 1);
    EXPECT_EQ(s.cursor_row, 24);

    const ScreenShot& m = r.shot("menu");
    EXPECT_EQ(m.row_text(25), menu_legend);
    EXPECT_EQ(m.fg(4, 25), Yellow);
    EXPECT_EQ(m.fg(11, 25), LightGrey);
    EXPECT_EQ(m.cursor_col, 1);
    EXPECT_EQ(m.cursor_row, 24);
    EXPECT_EQ(r.unmapped_chars, 0);
}

TEST(ShellMenus, BoxHighlightAndShadow) {
    struct Case {
        const char* keys;
        int menu, left, width, height;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"", 1, 3, 19, 4, {"Alterar Valores", "Opções"}},
        {"Right", 2, 12, 14, 4, {"Visualizar", "Opções"}},
        {"Left", 3, 24, 12, 3, {"Sobre..."}},
    };
    const char* titles[] = {" Dados ", " Gráficos ", " Ajuda "};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        RunResult r = run_program(in_menu(std::string(c.keys) + " shot:m"));
        ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
        EXPECT_EQ(r.unmapped_chars, 0);
        const ScreenShot& s = r.shot("m");
        // the bar, with the open menu's title standing out
        const int open_from = title_columns[c.menu - 1];
        const int open_to = open_from + cells_of(titles[c.menu - 1]) - 1;
        for (int col = 2; col <= 79; ++col)
            EXPECT_EQ(s.bg(col, 2), col >= open_from && col <= open_to ? LightGrey : Blue) << col;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.text(title_columns[i], 2, cells_of(titles[i])), titles[i]);
            EXPECT_EQ(s.attr(title_columns[i] + 1, 2),
                      i + 1 == c.menu ? colours(Blue, LightGrey) : colours(White, Blue));
        }
        const int l = c.left, t = 3, r_ = l + c.width - 1, b = t + c.height - 1;
        expect_box(s.cells, {l, t, r_, b}, {colours(White, Blue), colours(White, Blue)});
        for (size_t i = 0; i < c.items.size(); ++i) {
            const int row = 4 + static_cast<int>(i);
            EXPECT_EQ(s.text(l + 2, row, cells_of(c.items[i])), c.items[i]);
            // item 1 under the light grey bar, border to border; the rest white on blue
            for (int col = l + 1; col <= r_ - 1; ++col)
                EXPECT_EQ(s.attr(col, row), i == 0 ? colours(Blue, LightGrey) : colours(White, Blue))
                    << col << "," << row;
        }
        EXPECT_EQ(s.attr(l, b + 1), colours(Green, Cyan));
        EXPECT_EQ(s.attr(r_ + 2, b + 1), colours(Green, Cyan));
        EXPECT_EQ(s.row_text(25), menu_legend);
    }
}

TEST(ShellMenus, Navigation) {
    struct Case {
        const char* keys;
        int menu, item;
    };
    const Case cases[] = {
        {"Down", 1, 2},
        {"Down Down", 1, 1},  // Down on the last item wraps to the first
        {"Up", 1, 2},         // Up on the first wraps to the last
        {"End", 1, 2},
        {"End Home", 1, 1},
        {"Right Down Up", 2, 1},
        {"Right", 2, 1},
        {"Right Right", 3, 1},
        {"Left Right", 1, 1},  // from "Ajuda" round to "Dados"
        {"Down Left", 3, 1},   // from "Dados" round to "Ajuda"
        {"Down Right", 2, 1},  // a neighbouring menu opens on item 1
        {"Down Right Left", 1, 1},
        {"Right Down Right Left", 2, 1},
        {"Left Down", 3, 1},  // "Ajuda" has one item
        {"Left Up", 3, 1},
        {"Left Home", 3, 1},
        {"Left End", 3, 1},
        {"Down Tab", 1, 2},  // keys outside the table change nothing
        {"Down Space 'x' '1' PgDn Ins Del F2 F10 S-Tab Bksp", 1, 2},
        {"'M'", 2, 1},
        {"'K'", 3, 1},
        {"'P'", 1, 2},
        {"'H'", 1, 2},
        {"Down 'G'", 1, 1},
        {"'O'", 1, 2},
        {"Down 'm' 'k' 'p' 'o'", 1, 2},  // only the capitals share the codes
    };
    for (const Case& c : cases) {
        RunResult r = run_program(in_menu(std::string(c.keys) + " shot:m"));
        ASSERT_EQ(r.end, RunResult::ScriptEnded) << c.keys << " " << r.crash;
        OpenMenu m = open_menu(r.shot("m"));
        EXPECT_EQ(m.menu, c.menu) << c.keys;
        EXPECT_EQ(m.item, c.item) << c.keys;
    }
}

// The characters whose codes are scan codes give the very screens of their keys.
TEST(ShellMenus, LettersActLikeTheirKeys) {
    struct Case {
        const char* letter;
        const char* key;
    };
    const Case cases[] = {
        {"'M'", "Right"}, {"'K'", "Left"},           {"'P'", "Down"},
        {"'H'", "Up"},    {"Down 'G'", "Down Home"}, {"'O'", "End"},
        {"';'", "F1"},    {"Esc 'M'", "Esc Right"},  {"Esc 'M' 'K'", "Esc Right Left"},
    };
    for (const Case& c : cases) {
        RunResult a = run_program(in_menu(std::string(c.letter) + " shot:s"));
        RunResult b = run_program(in_menu(std::string(c.key) + " shot:s"));
        ASSERT_EQ(a.end, RunResult::ScriptEnded) << c.letter;
        ASSERT_EQ(b.end, RunResult::ScriptEnded) << c.key;
        EXPECT_EQ(std::memcmp(a.shot("s").cells, b.shot("s").cells, sizeof a.shot("s").cells), 0)
            << c.letter << " vs " << c.key;
    }
}

TEST(ShellExit, ConfirmationBoxAndTone) {
    RunResult r = run_program(in_menu("Esc shot:yes Right shot:no"));
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    const ScreenShot& s = r.shot("yes");
    expect_box(s.cells, {23, 12, 56, 14}, {colours(Yellow, Red), colours(Yellow, Red)});
    EXPECT_EQ(s.text(24, 13, 32), "  ENCERRAR ?     SIM    NÃO     ");
    EXPECT_EQ(s.attr(26, 13), colours(Yellow, Red));
    for (int col = 40; col <= 44; ++col) EXPECT_EQ(s.attr(col, 13), colours(Black, LightGrey)) << col;
    for (int col = 47; col <= 51; ++col) EXPECT_EQ(s.attr(col, 13), colours(Yellow, Red)) << col;
    EXPECT_EQ(s.row_text(25), "            ← → - Movimentos     ENTER - Confirma     ESC - Cancela             ");
    EXPECT_EQ(s.cursor_row, 24);

    const ScreenShot& n = r.shot("no");
    for (int col = 40; col <= 44; ++col) EXPECT_EQ(n.attr(col, 13), colours(Yellow, Red)) << col;
    for (int col = 47; col <= 51; ++col) EXPECT_EQ(n.attr(col, 13), colours(Black, LightGrey)) << col;

    ASSERT_EQ(r.tones.size(), 5u);  // the jingle, then the question's tone
    EXPECT_EQ(r.tones[4].hz, 150);
    EXPECT_EQ(r.tones[4].duration_ms, 30u);
    EXPECT_EQ(r.unmapped_chars, 0);
}

TEST(ShellExit, LeavesOrStays) {
    struct Case {
        const char* keys;
        bool leaves;
        int menu, item;  // where a declined exit comes back
    };
    const Case cases[] = {
        {"Esc Enter", true, 0, 0},
        {"Esc Right Left Enter", true, 0, 0},
        {"Esc 'M' 'K' Enter", true, 0, 0},
        {"Esc Down Up Home Enter", true, 0, 0},  // only 77 and 75 toggle
        {"Esc 'x' '5' Space Tab Enter", true, 0, 0},
        {"Esc Right Enter", false, 1, 1},
        {"Esc Esc", false, 1, 1},
        {"Esc Right Esc", false, 1, 1},
        {"Esc Right 'x' Enter", false, 1, 1},
        {"Right Down Esc Right Enter", false, 2, 2},
        {"Left Esc Esc", false, 3, 1},
        {"Down Esc Left Esc", false, 1, 2},
    };
    for (const Case& c : cases) {
        RunResult r = run_program(in_menu(std::string(c.keys) + " shot:after"));
        if (c.leaves) {
            ASSERT_EQ(r.end, RunResult::Exited) << c.keys << " " << r.crash;
            EXPECT_EQ(r.exit_status, 1) << c.keys;
            for (int row = 1; row <= 25; ++row)
                for (int col = 1; col <= 80; ++col) {
                    ASSERT_EQ(r.final.ch(col, row), ' ') << c.keys << " " << col << "," << row;
                    ASSERT_EQ(r.final.attr(col, row), console_start_attr) << c.keys << " " << col << "," << row;
                }
            EXPECT_EQ(r.final.cursor_col, 1);
            EXPECT_EQ(r.final.cursor_row, 3);
        } else {
            ASSERT_EQ(r.end, RunResult::ScriptEnded) << c.keys << " " << r.crash;
            OpenMenu m = open_menu(r.shot("after"));
            EXPECT_EQ(m.menu, c.menu) << c.keys;
            EXPECT_EQ(m.item, c.item) << c.keys;
            EXPECT_EQ(r.shot("after").row_text(25), menu_legend) << c.keys;
            EXPECT_EQ(r.shot("after").ch(26, 13), light_shade) << c.keys;  // the box is gone
        }
    }
}

// Each item's screen returns to its own menu with the item still highlighted.
TEST(ShellDispatch, ItemsComeBackToTheirMenu) {
    struct Case {
        const char* keys;
        int menu, item;
    };
    const Case cases[] = {
        {"Enter Esc", 1, 1},             // "Alterar Valores", cancelled
        {"Down Enter Esc", 1, 2},        // "Opções" of "Dados"
        {"Right Down Enter Esc", 2, 2},  // "Opções" of "Gráficos"
        {"Right Enter Esc Esc", 2, 1},   // "Visualizar": a key starts the run, Esc ends it
        {"Left Enter Space", 3, 1},      // "Sobre..."
    };
    for (const Case& c : cases) {
        RunResult r = run_program(in_menu(std::string(c.keys) + " shot:back"));
        ASSERT_EQ(r.end, RunResult::ScriptEnded) << c.keys << " " << r.crash;
        const ScreenShot& s = r.shot("back");
        EXPECT_FALSE(s.graphics) << c.keys;
        OpenMenu m = open_menu(s);
        EXPECT_EQ(m.menu, c.menu) << c.keys;
        EXPECT_EQ(m.item, c.item) << c.keys;
        EXPECT_EQ(s.row_text(25), menu_legend) << c.keys;
        EXPECT_EQ(s.text(30, 1, 19), "PROGRAMA QUIRTO 1.0") << c.keys;
        EXPECT_EQ(s.bg(1, 24), LightGrey) << c.keys;
        EXPECT_EQ(s.bg(80, 12), LightGrey) << c.keys;
        EXPECT_EQ(r.unmapped_chars, 0) << c.keys;
    }
}

TEST(ShellDispatch, GraphicsFailureEndsWithStatusOne) {
    RunOptions options;
    options.graphics_fails = true;
    RunResult r = run_program(in_menu("Right Enter Space"), options);
    ASSERT_EQ(r.end, RunResult::Exited) << r.crash;
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_FALSE(r.final.graphics);
    // cleared in the colours the notice leaves
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
            ASSERT_EQ(r.final.ch(col, row), ' ') << col << "," << row;
            ASSERT_EQ(r.final.attr(col, row), colours(Yellow, Red)) << col << "," << row;
        }
}

// Any stream of keys leaves the program in a screen waiting for a key or
// ended through the exit confirmation; nothing else. Half the streams pair
// most Esc with a second Esc, which declines the exit and so keeps them long.
TEST(ShellRandomKeys, NeverCrashesNorHangs) {
    std::vector<std::string> keys = {"Enter", "Esc",  "Tab", "S-Tab", "Bksp", "Space", "Up",  "Down", "Left",
                                     "Right", "Home", "End", "PgUp",  "PgDn", "Ins",   "Del", "F1",   "F2",
                                     "F3",    "F4",   "F5",  "F6",    "F7",   "F8",    "F9",  "F10"};
    for (char c = '!'; c <= '~'; ++c) keys.push_back(std::string("'") + c + "'");
    for (const char* accented : {"'ç'", "'ã'", "'é'", "'Ç'", "'º'"}) keys.push_back(accented);
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const bool long_lived = seed % 2 == 0;
        std::mt19937 rng(seed);
        std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
        std::uniform_int_distribution<int> percent(0, 99);
        std::vector<std::string> script;
        for (int i = 0; i < 4000; ++i) {
            script.push_back(keys[pick(rng)]);
            if (long_lived && script.back() == "Esc" && percent(rng) < 95) script.push_back("Esc");
        }
        RunOptions options;
        options.time_limit_ms = 4ull * 3600 * 1000;
        RunResult r = run_program(script, options);
        ASSERT_TRUE(r.end == RunResult::ScriptEnded || (r.end == RunResult::Exited && r.exit_status == 1))
            << "seed " << seed << " end " << r.end << " status " << r.exit_status << " " << r.crash;
        EXPECT_EQ(r.unmapped_chars, 0) << "seed " << seed;
    }
}
