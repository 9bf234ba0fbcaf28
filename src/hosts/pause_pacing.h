// The pace of the program's pauses on a real clock. A pause that ends late
// (a present, a busy machine or a browser that held the program up) makes
// the next one, if it follows soon, that much shorter: a run at full speed
// (a 1 ms pause a step) then keeps its pace on average. The program can be
// held up between pauses too, by a busy or throttled processor taken from
// it for a millisecond or more wherever it is: the usual work between two
// pauses of a run (its median, learnt as the run goes) is the program's
// own, and what a stretch well beyond it took beyond the usual is made up
// like a late end.
#pragma once
#include <cstdint>

constexpr int64_t pause_max_late_us = 50000;         // the most a pause makes up for
constexpr int64_t pause_catch_up_within_us = 50000;  // a later pause is a new start
constexpr int64_t pause_held_up_margin_us = 100;     // beyond twice the usual work: held up

struct PausePacing {
    int64_t late_us = 0;          // how late the last pause ended, at most pause_max_late_us
    int64_t late_at_us = -1;      // when it ended; negative: no pause yet
    int64_t pause_ended_us = -1;  // the same, negative again once the program waited for a key
    int64_t usual_work_us = 50;   // the program's usual work between two pauses
};

// How long the program was held up between the last pause and this one,
// starting at start_us, beyond its usual work; learns the usual work.
int64_t pause_held_up_us(PausePacing& p, int64_t start_us);
// When a pause of length_us that starts at start_us is due to end (never
// before 0), making up a late end and held_up_us, together at most
// pause_max_late_us.
int64_t pause_due_us(const PausePacing& p, int64_t start_us, int64_t length_us, int64_t held_up_us = 0);
// A pause due at due_us ended at end_us.
void pause_ended(PausePacing& p, int64_t due_us, int64_t end_us);
// The program waited for a key: that time was no work of its own.
inline void pause_key_waited(PausePacing& p) { p.pause_ended_us = -1; }
