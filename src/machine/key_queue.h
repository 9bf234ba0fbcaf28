// The keys typed and not yet read, as DOS codes: one queue that every host
// fills and reads. A full queue drops the key that does not fit, as a PC's
// keyboard buffer does, and an extended key goes in whole (0, then its scan
// code) or not at all, so the program never reads half a key.
#pragma once
#include <cstdint>

// 64 codes (32 extended keys, or 64 typed characters): more than a person
// types ahead while the program is busy, and few enough that a held key
// which fills it repeats on for a second or two after it is let go, not
// for several.
constexpr int key_queue_capacity = 64;

struct KeyQueue {
    uint8_t codes[key_queue_capacity];
    int head;   // the next code to read
    int count;  // codes waiting
};

extern KeyQueue key_queue;

void key_queue_clear();
// False, and nothing queued, when the queue has no room.
bool key_queue_push(uint8_t code);
bool key_queue_push_extended(uint8_t scan);
bool key_queue_empty();
int key_queue_room();
// The next code; the queue must not be empty.
uint8_t key_queue_pop();
