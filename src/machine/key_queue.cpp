/*
 * Keeps key codes in a ring: a push writes just behind the waiting codes, a pop reads at head, and
 * both wrap at the capacity.
 */
#include "machine/key_queue.h"

KeyQueue key_queue;

void key_queue_clear() {
    key_queue.head = 0;
    key_queue.count = 0;
}

bool key_queue_push(uint8_t code) {
    if (key_queue.count == key_queue_capacity) return false;
    // With head 62 and count 3, the code goes to 65 % 64 = 1.
    key_queue.codes[(key_queue.head + key_queue.count) % key_queue_capacity] = code;
    ++key_queue.count;
    return true;
}

bool key_queue_push_extended(uint8_t scan) {
    // Checked for both codes beforehand, so neither push below can fail.
    if (key_queue_room() < 2) return false;
    key_queue_push(0);
    key_queue_push(scan);
    return true;
}

bool key_queue_empty() { return key_queue.count == 0; }

int key_queue_room() { return key_queue_capacity - key_queue.count; }

uint8_t key_queue_pop() {
    const uint8_t c = key_queue.codes[key_queue.head];
    key_queue.head = (key_queue.head + 1) % key_queue_capacity;
    --key_queue.count;
    return c;
}
