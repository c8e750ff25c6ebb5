// What one wait of a host gathers: keys in the order struck, into the room
// given, and never seen and unseen keys mixed in one wait.
#include "console/host_shared/key_collector.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr console::BiosKey key_a{'a', 0x1E, false};
constexpr console::BiosKey key_b{'b', 0x30, false};
constexpr console::BiosKey key_c{'c', 0x2E, false};

TEST(KeyCollector, TakesKeysInOrderUntilTheRoomIsFull) {
    std::array<console::BiosKey, 2> room{};
    console::begin_collecting(room);
    EXPECT_EQ(console::collecting_room(), 2u);
    EXPECT_TRUE(console::collect_key(key_a, false));
    EXPECT_TRUE(console::collect_key(key_b, false));
    EXPECT_FALSE(console::collect_key(key_c, false)) << "no place left";
    EXPECT_EQ(console::collecting_room(), 0u);
    const console::HostKeys got = console::end_collecting();
    EXPECT_EQ(got.count, 2);
    EXPECT_FALSE(got.unseen);
    EXPECT_EQ(room[0].character, 'a');
    EXPECT_EQ(room[1].character, 'b');
}

// A wait's keys are all seen or all unseen: a key struck the other way
// waits for the next wait, whichever way the first one came.
TEST(KeyCollector, KeepsSeenAndUnseenKeysApart) {
    for (const bool first_unseen : {false, true}) {
        SCOPED_TRACE(first_unseen ? "unseen first" : "seen first");
        std::array<console::BiosKey, 4> room{};
        console::begin_collecting(room);
        EXPECT_TRUE(console::collect_key(key_a, first_unseen));
        EXPECT_FALSE(console::collect_key(key_b, !first_unseen));
        EXPECT_TRUE(console::collect_key(key_c, first_unseen));
        const console::HostKeys got = console::end_collecting();
        EXPECT_EQ(got.count, 2);
        EXPECT_EQ(got.unseen, first_unseen);
        EXPECT_EQ(room[1].character, 'c');
        console::begin_collecting(room);
        EXPECT_TRUE(console::collect_key(key_b, !first_unseen)) << "a new wait takes either";
        EXPECT_EQ(console::end_collecting().unseen, !first_unseen);
    }
}

TEST(KeyCollector, AWaitWithoutRoomTakesNothing) {
    console::begin_collecting({});
    EXPECT_FALSE(console::collect_key(key_a, false));
    EXPECT_EQ(console::end_collecting().count, 0);
}

}  // namespace
