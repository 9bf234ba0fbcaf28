// The text cursor every host shows: where it shows, and when it blinks.
#pragma once
#include <cstdint>

// On, then off, for this long each (the page's JavaScript is given the same
// number by the build).
constexpr uint64_t cursor_blink_half_period_ms = 267;

// Whether the cursor's underline changes a pixel: only on the text screen,
// on a cell of the screen, and not where the cell's two colours are the
// same (the row the program parks it on between screens), where a blink
// needs no present and no wake-up.
bool cursor_shows();

// Whether the blink is in its "on" half at this time since the start.
constexpr bool cursor_blink_on(uint64_t ms) { return (ms / cursor_blink_half_period_ms) % 2 == 0; }
// The next time, after us, at which the blink turns (microseconds).
constexpr uint64_t next_cursor_blink_us(uint64_t us) {
    constexpr uint64_t half = cursor_blink_half_period_ms * 1000;
    return (us / half + 1) * half;
}
