// Which rows of a screen changed since it was last handed over: what every
// host compares before it copies, scales or converts anything.
#pragma once
#include <cstddef>
#include <cstdint>

// Narrows first..last (in and out) to the rows, each row_bytes long, that
// differ between now and before; first > last: none. Copying them into
// before is the caller's, once it knows which of them it hands over.
void changed_rows(const uint8_t* now, const uint8_t* before, size_t row_bytes, int& first, int& last);
