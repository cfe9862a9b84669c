#pragma once
// Counts heap allocations of the whole program, for benchmarks and tests that must show
// that a steady-state frame allocates nothing. Include in exactly one .cpp of
// a program: it replaces the global operator new (other files of the program
// read the count through common/AllocationCount.h).
// The replacements pair malloc with free by design; GCC cannot see that the
// global operators are replaced together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <cstdlib>
#include <new>

#include "common/AllocationCount.h"

void* operator new(std::size_t size) {
    bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
