// Counts the allocations of a test build of the Windows game, through the
// allocator hooks. Counting starts at the first wait of the console side,
// when start-up is over: the item file is read and the title screen is up.
// At exit the counts go to the file that QBD_ALLOC_COUNTS names, as
// "start-up N\nafter M\n".
//
// The wait is the host's, console::host_wait(std::int32_t, std::span<BiosKey>),
// caught with
// -Wl,--wrap, which knows only the linker's name: QBD_COUNTED_WAIT, set with
// the link option in CMakeLists.txt here, is its mangled name, and the two
// routines below take theirs from it. A change cannot pass unseen: a new
// name, namespace or signature leaves __real_ of the old one undefined, and
// this build fails to link; a call that escapes the wrap (one from inside
// the object that defines the wait) never starts the count, so no counts are
// written and the wine test of the allocations fails.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "console/facts/pc_keyboard.h"
#include "tests/support/alloc_hooks.h"

// Of external linkage: the linker must see both names.
std::int32_t real_wait(std::int32_t timeout_ms,
                       std::span<console::BiosKey> keys) __asm__("__real_" QBD_COUNTED_WAIT);
std::int32_t counted_wait(std::int32_t timeout_ms,
                          std::span<console::BiosKey> keys) __asm__("__wrap_" QBD_COUNTED_WAIT);

namespace {

volatile bool started = false;
volatile std::int64_t start_up_allocations = 0;
volatile std::int64_t later_allocations = 0;

void report() {
    const char* name = std::getenv("QBD_ALLOC_COUNTS");
    if (name == nullptr) return;
    std::FILE* file = std::fopen(name, "w");
    if (file == nullptr) return;
    std::fprintf(file, "start-up %lld\nafter %lld\n", static_cast<long long>(start_up_allocations),
                 static_cast<long long>(later_allocations));
    std::fclose(file);
}

}  // namespace

void alloc_hooks::note_allocation(std::size_t) {
    if (started) {
        later_allocations = later_allocations + 1;
    } else {
        start_up_allocations = start_up_allocations + 1;
    }
}

void alloc_hooks::note_free(const void*) {}

// Each wait of the game passes here on its way to the real one.
std::int32_t counted_wait(std::int32_t timeout_ms, std::span<console::BiosKey> keys) {
    if (!started) {
        std::atexit(report);  // before counting starts: atexit may allocate
        started = true;
    }
    return real_wait(timeout_ms, keys);
}
