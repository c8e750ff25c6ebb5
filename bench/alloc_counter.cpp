// An LD_PRELOAD allocation counter for the benchmark: every malloc-family call
// of the program, as the allocator hooks report it, is counted in the phase the
// benchmark has set, in a shared-memory block the benchmark reads while the
// program runs.
//
// QBD_ALLOC_COUNTS names a file of at least sizeof(AllocCounts) bytes, made by
// the benchmark; the library maps it at load time. Calls made before that
// (the loader, the C++ runtime's start-up) count in phase 0.
//
// QBD_ALLOC_TRACE, when set, names a file to which the call stack of every
// allocation after phase 0 is appended, to find where one comes from.
#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

#include "bench/alloc_counts.h"
#include "tests/support/alloc_hooks.h"

namespace {

bench::AllocCounts early{};  // until the shared block is mapped
bench::AllocCounts* counts = &early;

int trace_fd = -1;
bool tracing = false;  // inside backtrace(), which may allocate itself

void trace(std::uint64_t phase) {
    if (trace_fd < 0 || phase == 0 || tracing) return;
    tracing = true;
    void* frames[32];
    const int depth = backtrace(frames, 32);
    static const char line[] = "--- allocation\n";
    static_cast<void>(write(trace_fd, line, sizeof line - 1));
    backtrace_symbols_fd(frames, depth, trace_fd);
    tracing = false;
}

__attribute__((constructor)) void map_counts() {
    if (const char* trace_name = std::getenv("QBD_ALLOC_TRACE"))
        trace_fd = open(trace_name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const char* name = std::getenv("QBD_ALLOC_COUNTS");
    if (name == nullptr) return;
    const int fd = open(name, O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    void* shared =
        mmap(nullptr, sizeof(bench::AllocCounts), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (shared == MAP_FAILED) return;
    auto* mapped = static_cast<bench::AllocCounts*>(shared);
    for (std::size_t i = 0; i < bench::alloc_phases; ++i) {
        __atomic_add_fetch(&mapped->allocations[0], early.allocations[i], __ATOMIC_RELAXED);
        __atomic_add_fetch(&mapped->bytes[0], early.bytes[i], __ATOMIC_RELAXED);
        __atomic_add_fetch(&mapped->frees[0], early.frees[i], __ATOMIC_RELAXED);
    }
    __atomic_store_n(&counts, mapped, __ATOMIC_RELEASE);
}

std::uint64_t current_phase() {
    const std::uint64_t phase = __atomic_load_n(&counts->phase, __ATOMIC_RELAXED);
    return phase < bench::alloc_phases ? phase : bench::alloc_phases - 1;
}

}  // namespace

void alloc_hooks::note_allocation(std::size_t size) {
    const std::uint64_t phase = current_phase();
    __atomic_add_fetch(&counts->allocations[phase], 1, __ATOMIC_RELAXED);
    __atomic_add_fetch(&counts->bytes[phase], size, __ATOMIC_RELAXED);
    trace(phase);
}

void alloc_hooks::note_free(const void* block) {
    if (block == nullptr) return;
    __atomic_add_fetch(&counts->frees[current_phase()], 1, __ATOMIC_RELAXED);
}
