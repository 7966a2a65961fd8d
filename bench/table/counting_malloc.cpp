/*
 * Replaces the process's malloc family with functions that count a request and pass it to glibc's
 * own allocator. The counter only grows, as free leaves it alone, so a caller measures a stretch
 * of work by subtracting two readings.
 */
#include "table/counting_malloc.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
// Calling glibc's internal names keeps the replacements from calling themselves.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {
// Constant-initialized, so allocations made by static constructors count too.
std::atomic<long> allocations{0};
}  // namespace

namespace bench {

long heapAllocations() {
    return allocations.load(std::memory_order_relaxed);
}

}  // namespace bench

// Shared libraries (SDL and its image, font and sound libraries) bind to these too.
extern "C" {

void* malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

// A block resized in place costs no new allocation and is not counted; a null block that yields
// memory is.
void* realloc(void* block, std::size_t size) {
    void* moved = __libc_realloc(block, size);
    if (moved != block) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    return moved;
}

void free(void* block) {
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}

// Counted once, inside memalign.
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    void* memory = memalign(alignment, size);
    if (memory == nullptr) {
        return ENOMEM;
    }
    *block = memory;
    return 0;
}

}  // extern "C"
