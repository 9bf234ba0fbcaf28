/*
 * Compares rows from both ends inward, so unchanged rows between two changed ones stay in the
 * range.
 */
#include "hosts/changed_rows.h"

#include <cstring>

void changed_rows(const uint8_t* now, const uint8_t* before, size_t row_bytes, int& first, int& last) {
    auto same = [&](int row) { return std::memcmp(now + row * row_bytes, before + row * row_bytes, row_bytes) == 0; };
    while (first <= last && same(first)) ++first;
    while (last >= first && same(last)) --last;
}
