/*
 * Replaces the C allocation functions with ones that add to one shared atomic counter and hand on
 * to glibc. The operator new forms sit above malloc and aligned_alloc, so a C++ allocation is
 * counted once, underneath them. In an AddressSanitizer build the C replacements drop out and
 * operator new does the counting. The delete forms end in free, which is not replaced and leaves
 * the count alone.
 */
#include "bench/support/AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

std::atomic<long long> bench::allocations{0};

// Under AddressSanitizer malloc belongs to the sanitizer, which frees what it handed out: there the
// count is taken at operator new only.
#if defined(__SANITIZE_ADDRESS__)
#define FL_COUNT_AT_NEW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FL_COUNT_AT_NEW 1
#endif
#endif
#ifndef FL_COUNT_AT_NEW
#define FL_COUNT_AT_NEW 0
#endif

#if !FL_COUNT_AT_NEW
// glibc's own allocator, under the names it exports beside malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);

void* malloc(std::size_t size) {
    // Relaxed order is enough: the counter is a bare total that orders no other memory.
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    // A call counts as one allocation even when the block is resized in place.
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
void* memalign(std::size_t align, std::size_t size) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(align, size);
}
// Not counted here, since memalign already does it.
void* aligned_alloc(std::size_t align, std::size_t size) { return memalign(align, size); }
int posix_memalign(void** out, std::size_t align, std::size_t size) {
    void* p = memalign(align, size);
    // Failure comes back as the return value, with *out left as it was.
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

// The replacements pair malloc with free; GCC cannot see that through inlining.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counted once, at malloc (or here, under a sanitizer).
void* operator new(std::size_t size) {
    if (FL_COUNT_AT_NEW) bench::allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for exhaustion here, so a zero size asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    std::size_t a = static_cast<std::size_t>(align);
    if (FL_COUNT_AT_NEW) bench::allocations.fetch_add(1, std::memory_order_relaxed);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc traditionally
    // requires: 20 bytes at 16 become 35 / 16 * 16 = 32.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#pragma GCC diagnostic pop
