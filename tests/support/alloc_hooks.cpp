/*
 * Reports allocations and frees to the note functions of the linking program, in one of two ways
 * chosen when it is compiled. Under AddressSanitizer a constructor registers two callbacks with
 * the sanitizer's runtime. Otherwise the malloc family is defined here, and each replacement
 * reports first and then forwards to a __libc_ entry point. The note functions thus run inside the
 * allocator, where allocating would enter the hooks again.
 */
#include "tests/support/alloc_hooks.h"

#include <unistd.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. The nested #if keeps a
// preprocessor without __has_feature from having to parse the call.
#define QBD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QBD_ASAN 1
#endif
#endif

#ifdef QBD_ASAN

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {

// Both hooks must be given, or neither is installed.
__attribute__((constructor)) void install_hooks() {
    static_cast<void>(__sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, std::size_t size) { alloc_hooks::note_allocation(size); },
        [](const volatile void* block) {
            alloc_hooks::note_free(const_cast<const void*>(block));
        }));
}

}  // namespace

#else

// The replacements forward to the C library's allocator under its own names.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) {
    alloc_hooks::note_allocation(size);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    alloc_hooks::note_allocation(count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
    // Counts the full new size, not the growth, and the old block is not reported to note_free.
    alloc_hooks::note_allocation(size);
    return __libc_realloc(block, size);
}

void free(void* block) {
    alloc_hooks::note_free(block);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) {
    alloc_hooks::note_allocation(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    alloc_hooks::note_allocation(size);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    alloc_hooks::note_allocation(size);
    void* block = __libc_memalign(alignment, size);
    // Failure is told by the return value alone; *result keeps what it held.
    if (block == nullptr) return 12;  // ENOMEM
    *result = block;
    return 0;
}

void* valloc(std::size_t size) {
    alloc_hooks::note_allocation(size);
    return __libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}

}  // extern "C"

#endif
