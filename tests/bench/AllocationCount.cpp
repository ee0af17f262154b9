// The counting operator new and delete of the bench binary: every form of new counts one and
// takes its memory from malloc (aligned_alloc for over-aligned types); every delete frees it.
#include "bench/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so allocations made by static constructors before main are counted
// correctly too.
std::atomic<uint64_t> allocations{0};

void* Allocate(std::size_t size) {
    // Counted before malloc runs, so a failed request counts as well. Relaxed order is enough
    // because the total guards no other data; the atomic add alone keeps concurrent increments
    // from being lost.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the throwing forms would take for exhaustion, so an empty
    // request asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // For example, 40 bytes at alignment 32 become (40 + 31) / 32 * 32 = 64.
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants the size in whole alignments.
    const std::size_t rounded = (size + align - 1) / align * align;
    // A size of zero rounds to zero, so one whole alignment is requested instead.
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

}  // namespace

namespace Bench {

// A running total that is never reset or lowered by a delete; only the difference between two
// readings is meaningful.
uint64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

}  // namespace Bench

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
// The nothrow forms hand a null from malloc straight to the caller.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

// free takes null and blocks from both malloc and aligned_alloc, so every delete can share this
// body and ignore its size and alignment arguments.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
