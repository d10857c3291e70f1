// Allocations of the calling thread, for benchmarks that print them beside their times. The
// header replaces the program's global operator new and delete (over malloc and free) with
// ones that count each allocation of the thread that makes it: include it in exactly one
// source file of a benchmark program.
//
//   benchalloc::Allocations()   the allocations this thread has made so far.
//   benchalloc::CountAllocations(f)   runs f and answers the allocations it made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace benchalloc {

inline thread_local uint64_t t_nAllocations = 0;

inline uint64_t Allocations() {
    return t_nAllocations;
}

template <typename F>
uint64_t CountAllocations(F&& f) {
    const uint64_t before = t_nAllocations;
    f();
    return t_nAllocations - before;
}

inline void* Allocate(std::size_t size) {
    ++t_nAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace benchalloc

void* operator new(std::size_t size) {
    return benchalloc::Allocate(size);
}
void* operator new[](std::size_t size) {
    return benchalloc::Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++benchalloc::t_nAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++benchalloc::t_nAllocations;
    return std::malloc(size == 0 ? 1 : size);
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
