// The allocator hooks of tests/support/alloc_hooks.h for the Windows builds:
// the C library is a DLL there, so the calls are caught at link time instead,
// with -Wl,--wrap for each (see qbd_alloc_hooks_wrap in CMakeLists.txt here).
// Every call of the program's own code and of the C++ runtime linked into it
// is seen; what wine's or Windows' DLLs allocate inside themselves is not.
#include <cstddef>

#include "tests/support/alloc_hooks.h"

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void __real_free(void* block);
void* __wrap_malloc(std::size_t size);
void* __wrap_calloc(std::size_t count, std::size_t size);
void* __wrap_realloc(void* block, std::size_t size);
void __wrap_free(void* block);

void* __wrap_malloc(std::size_t size) {
    alloc_hooks::note_allocation(size);
    return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size) {
    alloc_hooks::note_allocation(count * size);
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* block, std::size_t size) {
    alloc_hooks::note_allocation(size);
    return __real_realloc(block, size);
}

void __wrap_free(void* block) {
    alloc_hooks::note_free(block);
    __real_free(block);
}
}
