// The desktop host's clock: CLOCK_MONOTONIC since the host started, and
// pauses that end on time.
#include <sys/prctl.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "hosts/sdl/sdl_host.h"

namespace sdl {

void start_clock() {
    clock_gettime(CLOCK_MONOTONIC, &host.start_time);
    // The default 50 us timer slack would stretch every 1 ms pause of a
    // full-speed run by 5 %.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

uint64_t now_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    const int64_t us = static_cast<int64_t>(t.tv_sec - host.start_time.tv_sec) * 1000000 +
                       (static_cast<int64_t>(t.tv_nsec) - host.start_time.tv_nsec) / 1000;
    return static_cast<uint64_t>(std::max<int64_t>(us, 0));
}

// Sleeps to shortly before the end, then watches the clock: a sleeping
// thread wakes tens of microseconds late, which a full-speed run (a 1 ms
// pause per step) would pay at every step.
void sleep_until_us(uint64_t target_us) {
    constexpr uint64_t spin_us = 150;
    if (target_us > spin_us) {
        const uint64_t wake_us = target_us - spin_us;
        timespec t = host.start_time;
        t.tv_sec += static_cast<time_t>(wake_us / 1000000u);
        t.tv_nsec += static_cast<long>(wake_us % 1000000u) * 1000;
        if (t.tv_nsec >= 1000000000L) {
            t.tv_nsec -= 1000000000L;
            ++t.tv_sec;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {}
    }
    while (now_us() < target_us) {}
}

}  // namespace sdl
