// Nothing is allocated once the game runs: the headless play loop over 10,000
// scripted keys, with every call of the allocator counted, from the first
// board drawn on.
//
// The allocator hooks serve the whole test binary; they count only while
// `counting` is on.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "console/headless/headless.h"
#include "game/play.h"
#include "random/random.h"
#include "tests/support/alloc_hooks.h"
#include "tests/support/random_player.h"

namespace {

constexpr std::int32_t scripted_keys = 10000;

volatile bool counting = false;
volatile std::int64_t allocations = 0;

}  // namespace

void alloc_hooks::note_allocation(std::size_t) {
    if (counting) allocations = allocations + 1;
}

void alloc_hooks::note_free(const void*) {}

namespace {

std::int32_t keys_given = 0;
std::int32_t prompts_seen = 0;
bool last_was_prompt = false;

// The first key is asked for once the first board is on the screen: from
// there on every allocation counts.
console::BiosKey next_key() {
    counting = true;
    if (keys_given == scripted_keys) return random_player::last_key();
    ++keys_given;
    const bool prompt = random_player::prompt_shown();
    if (prompt && !last_was_prompt) ++prompts_seen;
    last_was_prompt = prompt;
    return prompt ? random_player::prompt_key() : random_player::play_key();
}

TEST(Allocation, NoneOnceTheFirstBoardIsDrawn) {
    // The counters work: an allocation made while counting is seen.
    counting = true;
    int* volatile probe = new int(1);
    delete probe;
    counting = false;
    ASSERT_GT(allocations, 0) << "the counting allocator is not in use";
    allocations = 0;

    console::headless_reset();
    random_player::fill_item_table();
    rng::seed_random(31337);
    console::headless_set_key_source(next_key);
    const game::RunEnd end = game::run_games();
    counting = false;
    console::headless_set_key_source(nullptr);

    EXPECT_EQ(end, game::RunEnd::shut_down);
    EXPECT_EQ(keys_given, scripted_keys);
    EXPECT_GE(prompts_seen, 3) << "the keys should find the kitten and start new boards";
    EXPECT_EQ(allocations, 0);
}

}  // namespace
