/*
 * Computes SHA-256 digests of data that may arrive in pieces, and HMAC-SHA-256 on top of them. A
 * caller's Sha256 carries the state through sha256_begin, then sha256_add as often as needed, then
 * sha256_end. Bytes gather in a 64-byte block that is compressed whenever it fills, so the way the
 * data is split does not change the digest. The closing padding takes the same path.
 */
#include "entry/sha256.h"

#include <cstring>

namespace {

constexpr uint32_t round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must lie in 1..31, as 0 would shift by 32, which is undefined; the calls here use 2 to 25.
constexpr uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void compress(uint32_t (&s)[8], const uint8_t* p) {
    uint32_t w[64];
    // Bytes are joined high first, whatever the host's order. The casts come before the shifts
    // because a byte of 0x80 or more, promoted to int, would overflow when shifted by 24.
    for (int i = 0; i < 16; ++i)
        w[i] = static_cast<uint32_t>(p[4 * i]) << 24 | static_cast<uint32_t>(p[4 * i + 1]) << 16 |
               static_cast<uint32_t>(p[4 * i + 2]) << 8 | p[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4], f = s[5], g = s[6], h = s[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 =
            h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + round_constants[i] + w[i];
        const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The order matters: each variable takes its neighbour's old value before that neighbour
        // is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    s[0] += a;
    s[1] += b;
    s[2] += c;
    s[3] += d;
    s[4] += e;
    s[5] += f;
    s[6] += g;
    s[7] += h;
}

}  // namespace

void sha256_begin(Sha256& h) {
    static constexpr uint32_t initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(h.state, initial, sizeof initial);
    h.length = 0;
    h.used = 0;
}

void sha256_add(Sha256& h, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    h.length += n;
    while (n > 0) {
        // Takes what fits: with 60 bytes held and 10 given, 4 complete the block and 6 start the
        // next. `used` is below 64 again on return.
        const size_t take = n < 64 - h.used ? n : 64 - h.used;
        std::memcpy(h.block + h.used, p, take);
        h.used += take;
        p += take;
        n -= take;
        if (h.used == 64) {
            compress(h.state, h.block);
            h.used = 0;
        }
    }
}

void sha256_end(Sha256& h, uint8_t (&digest)[sha256_size]) {
    // Read before the padding, which goes through sha256_add and so raises `length` too.
    const uint64_t bits = h.length * 8;
    const uint8_t one = 0x80, zero = 0;
    // Padding ends at 56 so that the 8 length bytes fill the block and trigger the last compress.
    // Three bytes of message take 0x80 and 52 zeros; if 56 are already held, the zeros run on into
    // a second block.
    sha256_add(h, &one, 1);
    while (h.used != 56) sha256_add(h, &zero, 1);
    uint8_t tail[8];
    for (int i = 0; i < 8; ++i) tail[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    sha256_add(h, tail, 8);
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k) digest[4 * i + k] = static_cast<uint8_t>(h.state[i] >> (24 - 8 * k));
}

void sha256(const void* data, size_t n, uint8_t (&digest)[sha256_size]) {
    Sha256 h;
    sha256_begin(h);
    sha256_add(h, data, n);
    sha256_end(h, digest);
}

void hmac_sha256(const uint8_t* key, size_t key_length, const void* message, size_t n, uint8_t (&digest)[sha256_size]) {
    uint8_t k[64] = {};
    // Only a key over 64 bytes is hashed first; a shorter one keeps the zeros behind it, and one
    // of exactly 64 is used as it is.
    if (key_length > 64) {
        uint8_t short_key[sha256_size];
        sha256(key, key_length, short_key);
        std::memcpy(k, short_key, sizeof short_key);
    } else {
        std::memcpy(k, key, key_length);
    }
    uint8_t pad[64];
    Sha256 h;
    for (int i = 0; i < 64; ++i) pad[i] = k[i] ^ 0x36;
    sha256_begin(h);
    sha256_add(h, pad, 64);
    sha256_add(h, message, n);
    uint8_t inner[sha256_size];
    sha256_end(h, inner);
    for (int i = 0; i < 64; ++i) pad[i] = k[i] ^ 0x5c;
    sha256_begin(h);
    sha256_add(h, pad, 64);
    sha256_add(h, inner, sizeof inner);
    sha256_end(h, digest);
}
