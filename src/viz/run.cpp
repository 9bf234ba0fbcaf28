#include <cmath>

#include "access/announcer.h"
#include "access/screen_model.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/preferences.h"
#include "model/model.h"
#include "params/params.h"
#include "viz/viz.h"
#include "viz/viz_internal.h"

RunState run;
RunRecord last_run;
void (*run_end_observer)() = nullptr;

namespace {

constexpr int code_plus = '+', code_minus = '-';

enum class Next { LoopTop, Step, PauseLoop, ManualWait, End };

void advance_time() {
    ++run.page_step;
    ++run.instant;
    run.motion.time += params.time_step;
    run.page_elapsed += params.time_step;
}

// Faster or slower by one percent of speed; false when already at the limit.
bool faster() {
    if (!(params.frame_delay_ms > 0)) return false;
    params.frame_delay_ms = std::fmax(params.frame_delay_ms - delay_ms_per_speed, 0.0L);
    speed_click();
    return true;
}

bool slower() {
    if (!(params.frame_delay_ms < slowest_delay_ms)) return false;
    params.frame_delay_ms =
        std::fmin(params.frame_delay_ms + delay_ms_per_speed, static_cast<long double>(slowest_delay_ms));
    speed_click();
    return true;
}

void show_help() {
    show_graphics_help();
    draw_results_panel();
}

void toggle_view() {
    run.show_period_values = !run.show_period_values;
    draw_results_panel();
}

void draw_layout() {
    const char* title =
        params.friction == 0 ? "Gráficos do Movimento Harmônico Simples" : "Gráficos do Movimento Harmônico Amortecido";
    model_visual_begin(title);
    draw_animation_panel();
    draw_results_panel();
    draw_spring_and_body();

    draw_panel(graphs_panel, panel_face);
    set_text_justify(justify_centre, justify_vcentre);
    set_text_style(font_stroked, 0, 5);
    set_color(LightBlue);
    out_text_xy(321, 192, title);
    set_color(Blue);
    out_text_xy(320, 192, title);

    draw_graph_titles();
    draw_graph_frames();
    describe_graph_labels(run.page_number);
}

Next loop_top() {
    draw_mode_indicator();
    if (run.page_restart_pending) {
        // The new sweep starts with the instant that ended the old one.
        run.page_elapsed = 0;
        run.page_step = 1;
        ++run.page_number;
        run.page_restart_pending = false;
    }
    return Next::Step;
}

Next step() {
    // A sweep that has just begun shows the instant that ended the last one:
    // there is no earlier instant of this sweep to go back to.
    if (!run.plot_new_point && run.page_step > 1) {
        --run.page_step;
        --run.instant;
        run.motion.time -= params.time_step;
        run.page_elapsed -= params.time_step;
    }
    evaluate_motion(params, run.constants, run.motion);
    if (run.instant >= last_run.instants_shown) last_run.instants_shown = run.instant + 1;
    count_instant_shown();
    draw_spring_and_body();
    update_results();
    draw_graph_labels(run.page_number);
    advance_graph_points(run.motion, run.constants, run.page_elapsed, run.page_step);
    if (run.plot_new_point) {
        plot_graph_points(run.page_step);
        if (run.page_step >= run.points_per_page) {
            mark_sweep_end();
            if (params.display_mode == Manual) read_key();  // consumed, even Esc
            draw_graph_frames();
            run.page_restart_pending = true;
            // A key that came while the sweep ended is read after the next
            // sweep's first point, at the end of the step that draws it.
            // Only where this same step drew the first point, a sweep of a
            // single point, is the keyboard polled here: every step would
            // otherwise end a sweep and no key would ever be read.
            if (run.page_step == 1 && params.display_mode == Auto && key_pressed()) return Next::PauseLoop;
            return Next::LoopTop;
        }
    }
    advance_time();
    // A Manual step's numbers are said as soon as they are drawn, not after
    // the pause that precedes the wait for the next Enter.
    if (params.display_mode == Manual) {
        announce_screen();
    } else if (run.announce_auto_instant) {
        run.announce_auto_instant = false;
        announce_screen();
    }
    delay_ms(static_cast<long>(std::trunc(params.frame_delay_ms)));
    if (params.display_mode == Manual) return Next::ManualWait;
    return key_pressed() ? Next::PauseLoop : Next::Step;
}

// Leaving the pause loop for the loop top. A re-shown instant belongs to the
// manual wait: should the run resume in Auto mode with one pending (F3, "+"
// at its limit, F2, "+" again, Enter), it would show that instant forever and
// time would never advance under "AUTO".
Next resume() {
    if (params.display_mode == Auto) run.plot_new_point = true;
    return Next::LoopTop;
}

Next pause_loop() {
    for (;;) {
        draw_speed_indicator();
        const int code = read_key();
        switch (code) {
        case code_plus: faster(); continue;
        case code_minus: slower(); continue;
        case key::esc: return Next::End;
        case 0: break;
        default: return resume();  // any character
        }
        switch (read_key()) {
        case key::f1: show_help(); return resume();
        case key::f2:
            params.display_mode = params.display_mode == Auto ? Manual : Auto;
            draw_mode_indicator();
            return Next::ManualWait;
        case key::f3: toggle_view(); return resume();
        default: return Next::End;  // any other function or cursor key
        }
    }
}

Next manual_wait() {
    for (;;) {
        const int code = read_key();
        switch (code) {
        case key::enter:
            params.display_mode = Manual;
            run.plot_new_point = true;
            reset_formatted_values();
            return Next::LoopTop;
        case code_plus:
        case code_minus:
            if (code == code_plus ? faster() : slower()) {
                params.display_mode = Auto;
                run.announce_auto_instant = true;
                run.plot_new_point = true;
                reset_formatted_values();
            }
            return Next::PauseLoop;
        case key::esc: return Next::End;
        case 0: break;
        default: continue;  // ignored
        }
        switch (read_key()) {
        case key::f1:
            show_help();
            params.display_mode = Manual;
            run.plot_new_point = false;
            return Next::LoopTop;
        case key::f2:
            params.display_mode = Auto;
            run.announce_auto_instant = true;
            run.plot_new_point = true;
            reset_formatted_values();
            return Next::LoopTop;
        case key::f3:
            toggle_view();
            params.display_mode = Manual;
            run.plot_new_point = false;
            return Next::LoopTop;
        default: continue;  // other extended keys are ignored here
        }
    }
}

}  // namespace

RunState fresh_run(const SimulationParameters& p) {
    RunState r{};
    r.motion.time = p.start_time;
    r.page_number = 1;
    r.page_step = 1;
    r.plot_new_point = true;
    r.palette = preferences.palette;
    r.announce_auto_instant = p.display_mode == Auto;
    r.points_per_page = static_cast<int64_t>(sweep_steps(p)) + 1;
    compute_constants(p, r.constants);
    // Only the position is needed for the first picture of the spring.
    evaluate_motion(p, r.constants, r.motion);
    return r;
}

void run_visualization() {
    run = fresh_run(params);
    forget_outside_ink();
    last_run = RunRecord{params, 0, true, true};

    draw_layout();
    draw_start_prompt();
    model_any_key(true);
    read_key();  // any key starts; a function key's scan code is read next
    model_any_key(false);
    draw_control_strip();

    Next next = Next::LoopTop;
    while (next != Next::End) {
        switch (next) {
        case Next::LoopTop: next = loop_top(); break;
        case Next::Step: next = step(); break;
        case Next::PauseLoop: next = pause_loop(); break;
        case Next::ManualWait: next = manual_wait(); break;
        case Next::End: break;
        }
    }
    if (run_end_observer) run_end_observer();
    last_run.running = false;
}
