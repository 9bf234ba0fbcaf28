// The pace of the program's pauses on a real clock. A pause that ends late
// (a present, a busy machine or a browser that held the program up) makes
// the next one, if it follows soon, that much shorter: a run at full speed
// (a 1 ms pause a step) then keeps its pace on average.
#pragma once
#include <cstdint>

constexpr int64_t pause_max_late_us = 50000;         // the most a pause makes up for
constexpr int64_t pause_catch_up_within_us = 50000;  // a later pause is a new start

struct PausePacing {
    int64_t late_us = 0;      // how late the last pause ended, at most pause_max_late_us
    int64_t late_at_us = -1;  // when it ended; negative: no pause yet
};

// When a pause of length_us that starts at start_us is due to end (never
// before 0).
int64_t pause_due_us(const PausePacing& p, int64_t start_us, int64_t length_us);
// A pause due at due_us ended at end_us.
void pause_ended(PausePacing& p, int64_t due_us, int64_t end_us);
