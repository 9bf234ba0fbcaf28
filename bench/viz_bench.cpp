// Speed of one step of the visualization on the headless surface, and a long
// run whose memory must stay flat and whose time labels must stay right.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "machine/graphics.h"
#include "model/model.h"
#include "params/params.h"
#include "support.h"
#include "viz/viz.h"
#include "viz/viz_internal.h"

namespace {

long max_rss_kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The work of one displayed instant, as the run does it: evaluate the model,
// redraw the spring and body, the results and the labels, add a point to
// every curve; the graphs are wiped once per sweep.
// The run's screen as it stands at its first instant.
void start_step_screen() {
    headless_reset({});
    params = default_parameters();
    init_graphics();
    run = fresh_run(params);
    draw_animation_panel();
    draw_results_panel();
    draw_graph_frames();
}

void BM_Step(benchmark::State& state) {
    start_step_screen();
    const int64_t points = run.points_per_page;
    for (auto _ : state) {
        evaluate_motion(params, run.constants, run.motion);
        draw_spring_and_body();
        update_results();
        draw_graph_labels(run.page_number);
        advance_graph_points(run.motion, run.constants, run.page_elapsed, run.page_step);
        plot_graph_points(run.page_step);
        if (run.page_step == points) {
            mark_sweep_end();
            draw_graph_frames();
            run.page_step = 1;
            run.page_elapsed = 0;
            ++run.page_number;
        } else {
            ++run.page_step;
            run.motion.time += params.time_step;
            run.page_elapsed += params.time_step;
        }
        benchmark::DoNotOptimize(graphics.pixels[232][68]);
    }
    state.counters["clipped"] = static_cast<double>(graphics.clipped_pixels);
}
BENCHMARK(BM_Step)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The parts of a step, each over an advancing motion (the model alone is
// the last): the spring and body, the results (seven value boxes and their
// texts), the 19 graph labels, one value box's face, and one label's text.
void BM_StepPart(benchmark::State& state) {
    start_step_screen();
    const int part = static_cast<int>(state.range(0));
    for (auto _ : state) {
        evaluate_motion(params, run.constants, run.motion);
        switch (part) {
        case 0: draw_spring_and_body(); break;
        case 1: update_results(); break;
        case 2: draw_graph_labels(run.page_number); break;
        case 3:
            set_fill_style(solid_fill, 1);
            bar(341, 69, 441, 89);
            break;
        case 4:
            set_text_justify(justify_right, justify_vcentre);
            set_text_style(font_stroked, 0, 4);
            set_color(15);
            format_value(run.motion.time, 12, 2, LabelSlot::MotionTimeLeft);
            break;
        default: break;
        }
        // sweep after sweep over the same instants, whatever the count
        run.motion.time += params.time_step;
        if (++run.page_step > 201) {
            run.page_step = 1;
            run.motion.time = params.start_time;
        }
        benchmark::DoNotOptimize(graphics.pixels[232][68]);
    }
    static const char* const names[] = {"spring", "results", "labels", "value_box", "one_label", "model"};
    state.SetLabel(names[part]);
}
BENCHMARK(BM_StepPart)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The time labels of the current sweep as the run last wrote them.
char last_left[32], last_middle[32], last_right[32];
void keep_labels(int x, int y, std::string_view s) {
    // right ends of the displacement graph's time labels (slots 4, 6, 5)
    char* slot = nullptr;
    if (y == 217 + 67)
        slot = x == 18 + 49 ? last_left : x == 18 + 164 ? last_middle : x == 18 + 263 ? last_right : nullptr;
    if (slot) {
        const size_t n = std::min(s.size(), sizeof last_left - 1);
        std::memcpy(slot, s.data(), n);
        slot[n] = 0;
    }
}

// A whole run in Auto mode at 100 % for the given number of steps (1 ms of
// virtual time each: the pause of the results), from start prompt to Esc.
void BM_LongRun(benchmark::State& state) {
    const long steps = static_cast<long>(state.range(0));
    for (auto _ : state) {
        const long rss_before = max_rss_kb();
        headless_reset(script_of({"Space", "wait:" + std::to_string(steps), "Esc"}));
        headless.on_script_end = throw_script_end;
        params = default_parameters();
        params.frame_delay_ms = 0;
        text_observer = keep_labels;
        start_graphics();
        try {
            run_visualization();
        } catch (const ScriptEnded&) {
            state.SkipWithError("the run did not end on Esc");
        }
        text_observer = nullptr;
        const long rss_after = max_rss_kb();
        // Sweeps of 201 points over 2 s; each sweep after the first starts
        // with the instant that ended the one before.
        const int64_t expected_sweep = 1 + (steps - 1) / 201;
        state.counters["steps"] = static_cast<double>(steps);
        state.counters["max_rss_before_kb"] = static_cast<double>(rss_before);
        state.counters["max_rss_after_kb"] = static_cast<double>(rss_after);
        state.counters["sweep"] = static_cast<double>(run.page_number);
        state.counters["sweep_expected"] = static_cast<double>(expected_sweep);
        state.counters["shown_time_s"] = static_cast<double>(run.motion.time - params.time_step);
        state.counters["clipped"] = static_cast<double>(graphics.clipped_pixels);
        std::fprintf(stderr, "%ld steps: sweep %lld, labels [%s] [%s] [%s], max RSS %ld -> %ld kB\n", steps,
                     static_cast<long long>(run.page_number), last_left, last_middle, last_right, rss_before,
                     rss_after);
        char want[32];
        std::snprintf(want, sizeof want, "%.2f", 2.0 * static_cast<double>(run.page_number));
        for (char* c = want; *c; ++c)
            if (*c == '.') *c = ',';
        if (!std::strstr(last_right, want)) state.SkipWithError("right time label is wrong");
        if (run.page_number != expected_sweep) state.SkipWithError("sweep count is wrong");
    }
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_LongRun)->Arg(100000)->Arg(10000000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
