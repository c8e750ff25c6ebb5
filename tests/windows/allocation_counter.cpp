// A counting wrapper around the C library's allocator for a test build of the
// Windows game, linked with -Wl,--wrap for each allocating call. Counting
// starts at the first wait of the console side, when start-up is over: the
// item file is read and the title screen is up. At exit the counts go to the
// file that QBD_ALLOC_COUNTS names, as "start-up N\nafter M\n".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void* __wrap_malloc(std::size_t size);
void* __wrap_calloc(std::size_t count, std::size_t size);
void* __wrap_realloc(void* block, std::size_t size);
}

extern "C" {
void __real__ZN7console6detail12backend_waitEi(std::int32_t timeout_ms);
void __wrap__ZN7console6detail12backend_waitEi(std::int32_t timeout_ms);
}

namespace {

bool started = false;
std::int64_t start_up_allocations = 0;
std::int64_t later_allocations = 0;

void count() {
    ++(started ? later_allocations : start_up_allocations);
}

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

extern "C" {

void* __wrap_malloc(std::size_t size) {
    count();
    return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count_of, std::size_t size) {
    count();
    return __real_calloc(count_of, size);
}

void* __wrap_realloc(void* block, std::size_t size) {
    count();
    return __real_realloc(block, size);
}

// console::detail::backend_wait, by its mangled name.
void __wrap__ZN7console6detail12backend_waitEi(std::int32_t timeout_ms) {
    if (!started) {
        std::atexit(report);  // before counting starts: atexit may allocate
        started = true;
    }
    __real__ZN7console6detail12backend_waitEi(timeout_ms);
}

}  // extern "C"
