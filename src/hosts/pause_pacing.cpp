/*
 * For each pause the caller runs pause_held_up_us, pause_due_us and pause_ended in that order,
 * since the first two read what the previous pause_ended stored.
 */
#include "hosts/pause_pacing.h"

#include <algorithm>

int64_t pause_held_up_us(PausePacing& p, int64_t start_us) {
    if (p.pause_ended_us < 0 || start_us - p.pause_ended_us >= pause_catch_up_within_us) return 0;
    const int64_t work = start_us - p.pause_ended_us;
    // A step of 1 us, whatever the difference, tracks the median, so one long stall hardly moves
    // it: at 50, work of 400 makes it 51, and 400 > 202 returns 349.
    if (work > p.usual_work_us)
        ++p.usual_work_us;
    else if (work < p.usual_work_us && p.usual_work_us > 1)
        --p.usual_work_us;
    return work > 2 * p.usual_work_us + pause_held_up_margin_us ? work - p.usual_work_us : 0;
}

int64_t pause_due_us(const PausePacing& p, int64_t start_us, int64_t length_us, int64_t held_up_us) {
    const bool soon = p.late_at_us >= 0 && start_us - p.late_at_us <= pause_catch_up_within_us;
    const int64_t owed = std::min((soon ? p.late_us : 0) + held_up_us, pause_max_late_us);
    return std::max<int64_t>(start_us + length_us - owed, 0);
}

void pause_ended(PausePacing& p, int64_t due_us, int64_t end_us) {
    p.late_us = std::min(end_us - due_us, pause_max_late_us);
    p.late_at_us = end_us;
    p.pause_ended_us = end_us;
}
