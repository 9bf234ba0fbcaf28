// SHA-256 and HMAC-SHA-256 (FIPS 180-4, RFC 2104), for a challenge's seal
// and completion codes: small enough for the page, no heap, the same bytes
// on every host.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t sha256_size = 32;

struct Sha256 {
    uint32_t state[8];
    uint64_t length;  // bytes taken in
    uint8_t block[64];
    size_t used;
};

void sha256_begin(Sha256& h);
void sha256_add(Sha256& h, const void* data, size_t n);
void sha256_end(Sha256& h, uint8_t (&digest)[sha256_size]);
void sha256(const void* data, size_t n, uint8_t (&digest)[sha256_size]);

// HMAC of message under key (any length).
void hmac_sha256(const uint8_t* key, size_t key_length, const void* message, size_t n, uint8_t (&digest)[sha256_size]);
