// The desktop host's figures (QUIRTO_STATS=1): frames, instants, presents
// and pauses, one line on stderr at the end.
#include <cstdio>

#include "hosts/sdl/sdl_host.h"
#include "machine/host.h"

namespace sdl {

// host_exit calls this when the figures are wanted; a ratio whose divisor is zero prints as 0.0,
// so a run without pauses still gets its line.
void print_figures() {
    const double run_s = now_us() / 1e6;
    const Figures& f = host.figures;
    // The span runs from first to last instant, so n instants hold n - 1 intervals: 101 over 2 s
    // give 50.0/s and 20 ms each.
    const double instants_s = (f.last_instant_us - f.first_instant_us) / 1e6;
    // Held-up time is averaged over all timed pauses, but work only over those that began within
    // 50 ms of the previous one's end, the ones host_delay_ms counts in works_timed.
    std::fprintf(stderr,
                 "quirto: ran %.2f s; frames presented %llu (%.1f/s); instants shown %llu over %.2f s (%.1f/s); "
                 "first frame at %.1f ms; %.3f ms per instant; presents %.0f us on average, %llu us at most; "
                 "pauses end %.1f us late on average; held up between pauses %.1f us a pause on average; work between "
                 "pauses %.1f us on average\n",
                 run_s, static_cast<unsigned long long>(f.frames_presented),
                 run_s > 0 ? f.frames_presented / run_s : 0.0, static_cast<unsigned long long>(f.instants_shown),
                 instants_s, instants_s > 0 ? (f.instants_shown - 1) / instants_s : 0.0, f.first_present_us / 1000.0,
                 f.instants_shown > 1 ? instants_s * 1000 / (f.instants_shown - 1) : 0.0,
                 f.present_calls ? static_cast<double>(f.present_total_us) / f.present_calls : 0.0,
                 static_cast<unsigned long long>(f.present_max_us),
                 f.delays_timed ? static_cast<double>(f.delay_over_total_us) / f.delays_timed : 0.0,
                 f.delays_timed ? static_cast<double>(f.held_up_total_us) / f.delays_timed : 0.0,
                 f.works_timed ? static_cast<double>(f.work_total_us) / f.works_timed : 0.0);
}

}  // namespace sdl

using namespace sdl;

void host_count_instant() {
    const uint64_t t = now_us();
    // A count still at 0 marks the first instant, so the increment must come after this test.
    if (host.figures.instants_shown == 0) host.figures.first_instant_us = t;
    host.figures.last_instant_us = t;
    ++host.figures.instants_shown;
}
