/*
 * Turns the lateness of one pause into a shorter next one.
 */
#include "platform/pause_pacing.h"

#include <algorithm>

int64_t pause_due_us(const PausePacing& p, int64_t start_us, int64_t length_us) {
    const bool soon = p.late_at_us >= 0 && start_us - p.late_at_us <= pause_catch_up_within_us;
    return std::max<int64_t>(start_us + length_us - (soon ? p.late_us : 0), 0);
}

void pause_ended(PausePacing& p, int64_t due_us, int64_t end_us) {
    // An early end leaves late_us negative, which lengthens a pause that follows soon.
    p.late_us = std::min(end_us - due_us, pause_max_late_us);
    p.late_at_us = end_us;
}
