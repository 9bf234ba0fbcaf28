#include "textui/format.h"

#include <cfloat>
#include <cmath>
#include <cstring>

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

}  // namespace

DecimalText format_decimal(long double value, unsigned width, unsigned decimals) {
    DecimalText t;
    if (decimals > decimal_text_capacity) decimals = decimal_text_capacity;
    if (std::isnan(value)) {
        put_text(t, "NaN", 3, width);
        return t;
    }
    const bool negative = std::signbit(value);
    if (std::isinf(value)) {
        put_text(t, negative ? "-Inf" : "Inf", negative ? 4 : 3, width);
        return t;
    }

    // |value| = mantissa * 2^exponent exactly, the mantissa taken 32 bits at
    // a time so that any significand width is covered.
    BigNat n;
    n.count = 0;
    int exponent = 0;
    const long double magnitude = std::fabs(value);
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

    constexpr int digit_capacity = big_limbs * 10 + 8;
    char digits[digit_capacity];
    int count = big_digits(n, digits, digit_capacity);
    // at least one integer digit in front of the decimals
    const int need = static_cast<int>(decimals) + 1;
    if (count < need) {
        const int zeros = need - count;
        std::memmove(digits + zeros, digits, static_cast<size_t>(count));
        std::memset(digits, '0', static_cast<size_t>(zeros));
        count = need;
    }

    char body[decimal_text_capacity + 2];
    int len = 0;
    if (negative) body[len++] = '-';
    const int integer_digits = count - static_cast<int>(decimals);
    for (int i = 0; i < integer_digits && len <= decimal_text_capacity; ++i) body[len++] = digits[i];
    if (decimals > 0 && len <= decimal_text_capacity) {
        body[len++] = ',';
        for (int i = integer_digits; i < count && len <= decimal_text_capacity; ++i) body[len++] = digits[i];
    }
    if (len > decimal_text_capacity) len = decimal_text_capacity;
    put_text(t, body, len, width);
    return t;
}
