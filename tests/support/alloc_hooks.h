// Counting hooks on the C library's allocator, for the allocation test and the
// benchmark's preloaded counter: whoever links them is told of every
// malloc-family call before the C library serves it (operator new ends in
// malloc too). Under AddressSanitizer, which owns malloc, its own allocation
// hooks tell instead.
#pragma once

#include <cstddef>

namespace alloc_hooks {

// Defined by the program that links the hooks. note_allocation gets the bytes
// asked for by each malloc, calloc, realloc, memalign, aligned_alloc,
// posix_memalign and valloc; note_free each block handed to free, null
// included. Both may run before main and on any thread, and must not
// allocate.
void note_allocation(std::size_t size);
void note_free(const void* block);

}  // namespace alloc_hooks
