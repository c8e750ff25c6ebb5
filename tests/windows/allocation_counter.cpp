// Counts the allocations of a test build of the Windows game, through the
// allocator hooks. Counting starts at the first wait of the console side
// (its backend_wait wrapped at link time), when start-up is over: the item
// file is read and the title screen is up. At exit the counts go to the file
// that QBD_ALLOC_COUNTS names, as "start-up N\nafter M\n".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/support/alloc_hooks.h"

extern "C" {
void __real__ZN7console6detail12backend_waitEi(std::int32_t timeout_ms);
void __wrap__ZN7console6detail12backend_waitEi(std::int32_t timeout_ms);
}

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

// console::detail::backend_wait, by its mangled name.
void __wrap__ZN7console6detail12backend_waitEi(std::int32_t timeout_ms) {
    if (!started) {
        std::atexit(report);  // before counting starts: atexit may allocate
        started = true;
    }
    __real__ZN7console6detail12backend_waitEi(timeout_ms);
}
