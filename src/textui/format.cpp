#include "textui/format.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// A natural number big enough for the exact value of any long double times
// 10^255: up to 16384 + 113 + 848 bits.
constexpr int big_limbs = 560;

struct BigNat {
    uint32_t limb[big_limbs];  // least significant first
    int count;                 // limbs in use; no leading zero limbs
};

void big_trim(BigNat& n) {
    while (n.count > 0 && n.limb[n.count - 1] == 0) --n.count;
}

void big_mul_add(BigNat& n, uint32_t factor, uint32_t addend) {
    uint64_t carry = addend;
    for (int i = 0; i < n.count; ++i) {
        const uint64_t p = static_cast<uint64_t>(n.limb[i]) * factor + carry;
        n.limb[i] = static_cast<uint32_t>(p);
        carry = p >> 32;
    }
    if (carry != 0 && n.count < big_limbs) n.limb[n.count++] = static_cast<uint32_t>(carry);
}

void big_shift_left(BigNat& n, int bits) {
    if (n.count == 0) return;
    const int whole = bits / 32, part = bits % 32;
    int top = n.count + whole + 1;
    if (top > big_limbs) top = big_limbs;
    for (int i = top - 1; i >= 0; --i) {
        const int src = i - whole;
        uint64_t v = 0;
        if (src >= 0 && src < n.count) v = static_cast<uint64_t>(n.limb[src]) << part;
        if (part != 0 && src - 1 >= 0 && src - 1 < n.count) v |= n.limb[src - 1] >> (32 - part);
        n.limb[i] = static_cast<uint32_t>(v);
    }
    n.count = top;
    big_trim(n);
}

bool big_bit(const BigNat& n, int bit) {
    const int i = bit / 32;
    return i < n.count && ((n.limb[i] >> (bit % 32)) & 1u) != 0;
}

void big_shift_right(BigNat& n, int bits) {
    const int whole = bits / 32, part = bits % 32;
    if (whole >= n.count) {
        n.count = 0;
        return;
    }
    const int top = n.count - whole;
    for (int i = 0; i < top; ++i) {
        uint64_t v = n.limb[i + whole] >> part;
        if (part != 0 && i + whole + 1 < n.count) v |= static_cast<uint64_t>(n.limb[i + whole + 1]) << (32 - part);
        n.limb[i] = static_cast<uint32_t>(v);
    }
    n.count = top;
    big_trim(n);
}

uint32_t big_div_small(BigNat& n, uint32_t divisor) {
    uint64_t rem = 0;
    for (int i = n.count - 1; i >= 0; --i) {
        const uint64_t cur = (rem << 32) | n.limb[i];
        n.limb[i] = static_cast<uint32_t>(cur / divisor);
        rem = cur % divisor;
    }
    big_trim(n);
    return static_cast<uint32_t>(rem);
}

// Decimal digits of n, most significant first, into out (no leading zeros;
// "0" for zero). Returns the count.
int big_digits(BigNat& n, char* out, int capacity) {
    constexpr int chunk_capacity = big_limbs * 32 / 29 + 2;  // 10^9 > 2^29
    uint32_t chunks[chunk_capacity];
    int chunk_count = 0;
    while (n.count > 0 && chunk_count < chunk_capacity) chunks[chunk_count++] = big_div_small(n, 1000000000u);
    if (chunk_count == 0) {
        out[0] = '0';
        return 1;
    }
    int len = 0;
    for (int c = chunk_count - 1; c >= 0; --c) {
        char piece[9];
        uint32_t v = chunks[c];
        for (int k = 8; k >= 0; --k) {
            piece[k] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
        int first = 0;
        if (c == chunk_count - 1)
            while (first < 8 && piece[first] == '0') ++first;
        for (int k = first; k < 9 && len < capacity; ++k) out[len++] = piece[k];
    }
    return len;
}

void put_text(DecimalText& t, const char* s, int n, unsigned width) {
    int pad = static_cast<int>(width) - n;
    if (pad < 0) pad = 0;
    int len = 0;
    for (int i = 0; i < pad && len < decimal_text_capacity; ++i) t.text[len++] = ' ';
    for (int i = 0; i < n && len < decimal_text_capacity; ++i) t.text[len++] = s[i];
    t.text[len] = '\0';
    t.length = static_cast<uint8_t>(len);
}

// Decimal digits of round(magnitude * 10^decimals), halves up, most
// significant first, into out (no leading zeros; "0" for zero): the exact
// value in long arithmetic, for any long double and count of decimals.
int exact_digits(long double magnitude, unsigned decimals, char* out, int capacity) {
    // magnitude = mantissa * 2^exponent exactly, the mantissa taken 32 bits
    // at a time so that any significand width is covered.
    BigNat n;
    n.count = 0;
    int exponent = 0;
    if (magnitude != 0) {
        int e = 0;
        long double f = std::frexp(magnitude, &e);  // in [0.5, 1)
        constexpr int chunks = (LDBL_MANT_DIG + 31) / 32;
        uint32_t words[chunks];
        for (int i = 0; i < chunks; ++i) {
            f = std::ldexp(f, 32);
            const long double w = std::floor(f);
            words[i] = static_cast<uint32_t>(w);
            f -= w;
        }
        n.count = chunks;
        for (int i = 0; i < chunks; ++i) n.limb[i] = words[chunks - 1 - i];
        big_trim(n);
        exponent = e - 32 * chunks;
    }

    // Scale by 10^decimals, then round the binary point away: halves go up
    // in magnitude, that is away from zero.
    for (unsigned i = 0; i < decimals; ++i) big_mul_add(n, 10, 0);
    if (exponent > 0) {
        big_shift_left(n, exponent);
    } else if (exponent < 0) {
        const int shift = -exponent;
        const bool half = big_bit(n, shift - 1);
        big_shift_right(n, shift);
        if (half) {
            if (n.count == 0) {
                n.limb[0] = 1;
                n.count = 1;
            } else {
                big_mul_add(n, 1, 1);
            }
        }
    }
    return big_digits(n, out, capacity);
}

__extension__ typedef unsigned __int128 Wide;

// 10^19 is the largest power of ten below 2^64.
constexpr int quick_decimals = 19;
constexpr uint64_t ten_to_19 = 10000000000000000000ull;

constexpr uint64_t power_of_ten(unsigned k) { return k == 0 ? 1 : 10 * power_of_ten(k - 1); }

// Digits of n, most significant first, no leading zeros ("0" for zero);
// out holds at least 40. Returns the count.
int wide_digits(Wide n, char* out) {
    uint64_t chunk[3];  // 2^128 < 10^39: at most two whole chunks of 19 below the top
    int chunks = 0;
    while (n >= ten_to_19) {
        chunk[chunks++] = static_cast<uint64_t>(n % ten_to_19);
        n /= ten_to_19;
    }
    char top[20];
    int len = 0;
    uint64_t v = static_cast<uint64_t>(n);
    do {
        top[len++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (int i = 0; i < len / 2; ++i) std::swap(top[i], top[len - 1 - i]);
    std::memcpy(out, top, static_cast<size_t>(len));
    while (chunks > 0) {
        uint64_t c = chunk[--chunks];
        for (int k = 18; k >= 0; --k) {
            out[len + k] = static_cast<char>('0' + c % 10);
            c /= 10;
        }
        len += 19;
    }
    return len;
}

// magnitude = mantissa * 2^exponent exactly, for a long double of at most
// 64 bits of significand.
void split(long double magnitude, uint64_t& mantissa, int& exponent) {
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (LDBL_MANT_DIG == 64) {
        // Read from the x87 format itself, its significand's leading bit
        // explicit and subnormals at the least exponent: frexp and the
        // conversion to an integer would cost more than the digits.
        unsigned char bytes[sizeof(long double)];
        std::memcpy(bytes, &magnitude, sizeof bytes);
        uint16_t top;
        std::memcpy(&mantissa, bytes, sizeof mantissa);
        std::memcpy(&top, bytes + 8, sizeof top);
        const int biased = top & 0x7FFF;
        exponent = (biased == 0 ? 1 : biased) - 16383 - 63;
        return;
    }
#endif
    int e = 0;
    const long double f = std::frexp(magnitude, &e);  // in [0.5, 1)
    mantissa = static_cast<uint64_t>(f * 0x1p64L);    // exact: at most 64 bits
    exponent = e - 64;
}

// The digits of exact_digits in 128-bit arithmetic, for the values and
// counts of decimals where the significand times 10^decimals, shifted to
// its binary point, fits: every value the program shows. Returns the count
// of digits, or -1 where it does not fit and the long arithmetic must.
int quick_digits(long double magnitude, unsigned decimals, char* out) {
    if constexpr (LDBL_MANT_DIG > 64) return -1;
    if (decimals > quick_decimals) return -1;
    static constexpr auto powers = [] {
        std::array<uint64_t, quick_decimals + 1> p{};
        for (unsigned k = 0; k < p.size(); ++k) p[k] = power_of_ten(k);
        return p;
    }();
    Wide n = 0;
    if (magnitude != 0) {
        uint64_t mantissa;
        int exponent;
        split(magnitude, mantissa, exponent);
        n = static_cast<Wide>(mantissa) * powers[decimals];
        if (exponent > 0) {
            if (exponent >= 128 || (n >> (128 - exponent)) != 0) return -1;
            n <<= exponent;
        } else if (exponent < 0) {
            // halves go up in magnitude; below 2^-128 nothing is left, not
            // even a half
            const int shift = -exponent;
            if (shift > 128) {
                n = 0;
            } else {
                const Wide half = (n >> (shift - 1)) & 1;
                n = (shift == 128 ? 0 : n >> shift) + half;
            }
        }
    }
    return wide_digits(n, out);
}

// The sign, the digits with at least one in front of the decimal comma,
// right-aligned in width.
DecimalText laid_out(bool negative, const char* digits, int count, unsigned width, unsigned decimals) {
    const int zeros = std::max(static_cast<int>(decimals) + 1 - count, 0);
    const auto digit = [&](int i) { return i < zeros ? '0' : digits[i - zeros]; };
    const int total = count + zeros;
    char body[decimal_text_capacity + 2];
    int len = 0;
    if (negative) body[len++] = '-';
    const int integer_digits = total - static_cast<int>(decimals);
    for (int i = 0; i < integer_digits && len <= decimal_text_capacity; ++i) body[len++] = digit(i);
    if (decimals > 0 && len <= decimal_text_capacity) {
        body[len++] = ',';
        for (int i = integer_digits; i < total && len <= decimal_text_capacity; ++i) body[len++] = digit(i);
    }
    if (len > decimal_text_capacity) len = decimal_text_capacity;
    DecimalText t;
    put_text(t, body, len, width);
    return t;
}

// NaN and the infinities, or false for a finite value.
bool special_text(long double value, unsigned width, DecimalText& t) {
    if (std::isnan(value)) {
        put_text(t, "NaN", 3, width);
        return true;
    }
    if (std::isinf(value)) {
        const bool negative = std::signbit(value);
        put_text(t, negative ? "-Inf" : "Inf", negative ? 4 : 3, width);
        return true;
    }
    return false;
}

constexpr int digit_capacity = big_limbs * 10 + 8;

}  // namespace

DecimalText format_decimal_exact(long double value, unsigned width, unsigned decimals) {
    DecimalText t;
    if (special_text(value, width, t)) return t;
    if (decimals > decimal_text_capacity) decimals = decimal_text_capacity;
    char digits[digit_capacity];
    const int count = exact_digits(std::fabs(value), decimals, digits, digit_capacity);
    return laid_out(std::signbit(value), digits, count, width, decimals);
}

DecimalText format_decimal(long double value, unsigned width, unsigned decimals) {
    DecimalText t;
    if (special_text(value, width, t)) return t;
    char digits[40];
    const int count = quick_digits(std::fabs(value), decimals, digits);
    if (count < 0) return format_decimal_exact(value, width, decimals);
    return laid_out(std::signbit(value), digits, count, width, decimals);
}
