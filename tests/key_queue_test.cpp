// The key queue every host fills: what a full queue keeps, and the headless
// host feeding it a key word longer than the queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "machine/console.h"
#include "machine/key_queue.h"

namespace {

TEST(KeyQueue, AFullQueueDropsWholeKeysOnly) {
    key_queue_clear();
    // wrapped round once, so the ring's seam is inside what is tested
    for (int i = 0; i < key_queue_capacity / 2; ++i) ASSERT_TRUE(key_queue_push('x'));
    for (int i = 0; i < key_queue_capacity / 2; ++i) key_queue_pop();
    for (int i = 0; i < key_queue_capacity - 1; ++i) ASSERT_TRUE(key_queue_push(static_cast<uint8_t>('a' + i % 26)));
    EXPECT_FALSE(key_queue_push_extended(key::up)) << "one place left: no half of an extended key";
    EXPECT_EQ(key_queue.count, key_queue_capacity - 1);
    EXPECT_TRUE(key_queue_push('z'));
    EXPECT_FALSE(key_queue_push('!'));
    EXPECT_FALSE(key_queue_push_extended(key::up));
    for (int i = 0; i < key_queue_capacity - 1; ++i) ASSERT_EQ(key_queue_pop(), 'a' + i % 26) << i;
    EXPECT_EQ(key_queue_pop(), 'z');
    EXPECT_TRUE(key_queue_empty());
    EXPECT_TRUE(key_queue_push_extended(key::f10));
    EXPECT_EQ(key_queue_pop(), 0);
    EXPECT_EQ(key_queue_pop(), key::f10);
}

// A script word may hand over more codes than the queue holds: they all
// arrive, in order, an extended key across the queue's end whole, and the
// next word takes effect only after the last of them is read.
TEST(KeyQueue, HeadlessFeedsALongWordAsTheProgramReads) {
    std::string codes(key_queue_capacity - 1, 'a');
    codes += std::string{'\0', static_cast<char>(key::left)};
    codes += std::string(2 * key_queue_capacity, 'b');
    headless_reset(
        {{ScriptWord::Key, codes, "raw", 0}, {ScriptWord::Shot, "", "after", 0}, {ScriptWord::Wait, "", "", 1000}});
    headless.on_shot = [](const std::string&) { EXPECT_EQ(headless_codes_waiting(), 0u); };
    std::string got;
    while (got.size() < codes.size()) {
        ASSERT_TRUE(key_pressed());
        EXPECT_EQ(headless_codes_waiting(), codes.size() - got.size());
        got += static_cast<char>(read_key());
    }
    EXPECT_EQ(got, codes);
    EXPECT_EQ(headless.next_word, 1u);
    EXPECT_FALSE(key_pressed());  // the shot's turn, then a wait not yet due
    EXPECT_EQ(headless.next_word, 2u);
}

}  // namespace
