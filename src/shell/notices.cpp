/*
 * Shows the red message boxes: parameter errors, a corrected time scale, a graphics failure and
 * the refusals of a lesson. Each one starts with draw_notice_box, which begins a new screen model
 * and redraws the frame, then writes its text twice, to the screen and to the model, and last
 * sounds a tone and waits for a key. The refusals vary in length, so their lines are first wrapped
 * into RefusalRows and the box is sized from the result.
 */
#include "shell/notices.h"

#include <cstdio>
#include <string_view>

#include "entry/lesson.h"

#include "access/screen_model.h"
#include "machine/console.h"
#include "params/params.h"
#include "shell/menus.h"
#include "textui/format.h"
#include "textui/screen.h"

namespace {

// A red message box with the title " ATENÇÃO ", over a freshly drawn frame.
void draw_notice_box(ScreenKind kind, const TextBox& box) {
    // Comes before any text: the lines the callers add afterwards belong to this model.
    model_begin(kind, "ATENÇÃO");
    redraw_menu_frame();
    show_press_any_key();
    text_background(Red);
    text_color(Yellow);
    draw_box(box);
    text_background(LightGrey);
    text_color(Blue);
    write_at(35, box.top, " ATENÇÃO ");
    // The title changed the colours; the callers write their text without setting any and count on
    // yellow on red.
    text_background(Red);
    text_color(Yellow);
}

// Tone, then one key code.
void sound_and_wait() {
    model_any_key(true);
    park_cursor();
    error_beep();
    read_key();
}

}  // namespace

void show_error_list() {
    draw_notice_box(ScreenKind::PreRunList, {7, 6, 65, 12});
    write_at(10, 8, "Erro(s) encontrado(s):");
    model_add_line("Erro(s) encontrado(s):", 8);
    const ParameterErrors list = parameter_errors(params);
    for (int i = 0; i < list.count; ++i) {
        const ParameterError& e = list.errors[i];
        // The box covers rows 6 to 17, so rows 9 to 16 hold up to eight errors above its lower
        // border.
        write_at(12, 9 + i, e.name);
        write_text(" ");
        write_text(e.what);
        char line[96];
        std::snprintf(line, sizeof line, "%s %s", e.name, e.what);
        model_add_line(line, 9 + i);
    }
    sound_and_wait();
    show_menu_keys();
}

void show_time_scale_notice() {
    draw_notice_box(ScreenKind::Notice, {8, 10, 64, 5});
    write_at(12, 12, "* A Escala do Tempo foi corrigida para ");
    const DecimalText shown = format_decimal(params.time_scale, 12, 5);
    model_add_line("* A Escala do Tempo foi corrigida para ", 12, trimmed(shown), "s/pixel");
    // The sentence starts at column 12 and has 39 cells, so the number goes on at column 51.
    // Positions now count from the window's corner, which makes (1, 1) that cell.
    set_window(51, 12, 78, 12);
    goto_xy(1, 1);
    write_text(trimmed(shown));
    write_text(" s/pixel");
    // Lifted before the key line is drawn again, which would otherwise be held to the window's one
    // row.
    whole_screen();
    sound_and_wait();
    show_menu_keys();
}

void show_graphics_failure() {
    draw_notice_box(ScreenKind::Notice, {12, 9, 55, 7});
    static constexpr const char* notice[] = {"Erro encontrado ao inicializar o gráfico!",
                                             "Abandonando o programa . . ."};
    for (int i = 0; i < 2; ++i) {
        write_at(18, 11 + 2 * i, notice[i]);
        model_add_line(notice[i], 11 + 2 * i);
    }
    // The menu's keys are not drawn again: run_visualization_sequence ends the program next.
    sound_and_wait();
}

namespace {

// The refusals' box: the widest the screen holds, and its text rows.
constexpr int refusal_box_left = 3, refusal_box_width = 76;
constexpr int refusal_text_column = 7, refusal_text_width = 70;
// With the six other rows of the box this makes it 20 rows high at most.
constexpr int refusal_rows = 14;

// Rows ready to be written, already wrapped and indented; count is also the index of the next free
// one.
struct RefusalRows {
    char rows[refusal_rows][model_text_capacity];
    int count;
    int refusals_shown;  // whole lines of the report shown
};

// The bytes of `text` that fit in `width` cells, cut at a blank if one is
// there.
size_t fitting(std::string_view text, int width) {
    // end is the byte after the last whole character taken, blank the last blank passed. For "abc
    // defg" in 5 cells the loop stops at 'e' and returns 3, leaving "defg" for the next row once
    // the blank is dropped.
    size_t end = 0, blank = 0;
    int cells = 0;
    for (size_t i = 0; i < text.size(); ++cells) {
        // A UTF-8 character takes one cell however many bytes it has, so its continuation bytes
        // are stepped over with it: "NÃO" is 4 bytes but 3 cells.
        size_t k = 1;
        while (i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xc0u) == 0x80u) ++k;
        if (cells == width) return blank > 0 ? blank : end;
        if (text[i] == ' ') blank = i;
        i += k;
        end = i;
    }
    return end;
}

// A report line over as many rows as it needs, the rows after its first
// indented; false when they do not all fit.
bool add_wrapped(RefusalRows& r, std::string_view line, int rows_left) {
    // The rows are counted before any is written, so a line that does not fit leaves r as it was.
    // Both passes must use the same widths; rows after the first lose two cells to the indent.
    int needed = 0;
    for (std::string_view rest = line; !rest.empty(); ++needed) {
        const int width = needed == 0 ? refusal_text_width : refusal_text_width - 2;
        const size_t n = fitting(rest, width);
        rest.remove_prefix(n);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    if (needed > rows_left) return false;
    bool first = true;
    for (std::string_view rest = line; !rest.empty(); first = false) {
        const size_t n = fitting(rest, first ? refusal_text_width : refusal_text_width - 2);
        // rest is a view into a longer text and has no terminator at n, so the length is passed to
        // the format.
        std::snprintf(r.rows[r.count++], model_text_capacity, "%s%.*s", first ? "" : "  ", static_cast<int>(n),
                      rest.data());
        rest.remove_prefix(n);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    return true;
}

}  // namespace

void show_lesson_refusals() {
    const LessonReport& report = lesson.report;
    if (report.line_count == 0) return;
    RefusalRows r;
    r.count = 0;
    r.refusals_shown = 0;
    // the last line may be the count of the unlisted ones: room is kept for one
    for (int i = 0; i < report.line_count; ++i) {
        std::string_view line = report.lines[i];
        // the heading says it already
        constexpr std::string_view refused = "aula recusada: ";
        if (report.refused_whole && line.substr(0, refused.size()) == refused) line.remove_prefix(refused.size());
        // While more lines follow, one row is held back: with 13 rows used, 0 are offered, the
        // loop ends and row 14 takes the count below. The last line may use that row itself.
        if (!add_wrapped(r, line, refusal_rows - r.count - (i + 1 < report.line_count ? 1 : 0))) break;
        ++r.refusals_shown;
    }
    if (r.refusals_shown < report.line_count) {
        // Counted from all refused items, not from the report's lines: 20 refused and 12 shown
        // gives 8.
        const int unlisted = report.refused_items - r.refusals_shown;
        std::snprintf(r.rows[r.count++], model_text_capacity, "e mais %d item(ns) recusado(s)", unlisted);
    }
    const char* heading = report.refused_whole ? "A aula não foi aberta:" : "Itens da aula recusados:";
    const char* closing = report.refused_whole ? "O programa começa com os valores de sempre."
                                               : "Os outros valores da aula foram aplicados.";
    // heading, a blank row, the rows, a blank row, the closing line
    const int height = r.count + 6;
    // The six extra rows are two borders, the heading, the closing line and two blanks. With 2
    // rows the height is 8: heading at top + 1, rows at top + 3 and top + 4, closing at top + 6,
    // border at top + 7.
    const TextBox box{refusal_box_left, static_cast<uint8_t>(centred_row(height) + 1), refusal_box_width,
                      static_cast<uint8_t>(height)};
    draw_notice_box(ScreenKind::Notice, box);
    int row = box.top + 1;
    write_at(refusal_text_column - 2, row, heading);
    model_add_line(heading, row);
    row += 2;
    for (int i = 0; i < r.count; ++i, ++row) {
        write_at(refusal_text_column, row, r.rows[i]);
        model_add_line(r.rows[i], row);
    }
    ++row;
    write_at(refusal_text_column - 2, row, closing);
    model_add_line(closing, row);
    model_any_key(true);
    park_cursor();
    error_beep();
    read_whole_key();
}
