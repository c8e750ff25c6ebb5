// Nothing is allocated once the game runs: the headless play loop over 10,000
// scripted keys, under counting replacements of the allocator, from the first
// board drawn on.
//
// The replacements serve the whole test binary and forward to the C library's
// allocator; they count only while `counting` is on. Under AddressSanitizer,
// which owns malloc, its allocation hook counts instead.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "console/headless.h"
#include "game/play.h"
#include "random/random.h"
#include "tests/random_player.h"

namespace {

constexpr std::int32_t scripted_keys = 10000;

volatile bool counting = false;
volatile std::int64_t allocations = 0;

void count() {
    if (counting) allocations = allocations + 1;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define QBD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QBD_ASAN 1
#endif
#endif

#ifdef QBD_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t),
    void (*free_hook)(const volatile void*));

namespace {
void install_counter() {
    static const bool installed = [] {
        // Both hooks must be given, or neither is installed.
        return __sanitizer_install_malloc_and_free_hooks(
                   [](const volatile void*, std::size_t) { count(); },
                   [](const volatile void*) {}) != 0;
    }();
    static_cast<void>(installed);
}
}  // namespace
#else
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) {
    count();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* block, std::size_t size) {
    count();
    return __libc_realloc(block, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    count();
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    count();
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr) return 12;  // ENOMEM
    *result = block;
    return 0;
}
void free(void* block) { __libc_free(block); }
}  // extern "C"

// operator new counts on its own and takes the C library's allocator
// directly, so one new is one count.
void* operator new(std::size_t size) {
    count();
    if (void* block = __libc_malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    count();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* block) noexcept { __libc_free(block); }
void operator delete[](void* block) noexcept { __libc_free(block); }
void operator delete(void* block, std::size_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::size_t) noexcept { __libc_free(block); }

namespace {
void install_counter() {}
}  // namespace
#endif

namespace {

std::int32_t keys_given = 0;
std::int32_t prompts_seen = 0;
bool last_was_prompt = false;

// The first key is asked for once the first board is on the screen: from
// there on every allocation counts.
console::ScriptedKey next_key() {
    counting = true;
    if (keys_given == scripted_keys) return random_player::last_key();
    ++keys_given;
    const bool prompt = random_player::prompt_shown();
    if (prompt && !last_was_prompt) ++prompts_seen;
    last_was_prompt = prompt;
    return prompt ? random_player::prompt_key() : random_player::play_key();
}

TEST(Allocation, NoneOnceTheFirstBoardIsDrawn) {
    install_counter();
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
