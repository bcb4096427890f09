#pragma once
// Allocator behind engine::Value: its arrays, objects and texts and their storage
// (the characters of long texts stay on the general heap). A decoded message is a
// burst of small blocks of a few sizes that are freed together a moment later;
// per-thread free lists by size make each of those a pointer swap instead of a
// trip through the general heap, whose small caches such a burst overflows.
//
// Blocks up to kMaxPooled bytes come from the pool; larger ones from operator new.
// Pooled memory is kept for reuse, never handed back to the system. A block may be
// freed on another thread than the one that took it: it joins that thread's list.
// Lists of a thread that ends go to a shared list the others draw on.
// Under AddressSanitizer every block goes to operator new, so misuse is caught.
#include <cstddef>
#include <new>

namespace engine {
namespace pool {

// Room for the members of a row of twenty (48 bytes a member).
constexpr size_t kMaxPooled = 1024;

void* allocate(size_t bytes);
void deallocate(void* p, size_t bytes) noexcept;

}  // namespace pool

template <class T>
struct ValueAllocator {
    using value_type = T;
    ValueAllocator() noexcept = default;
    template <class U>
    ValueAllocator(const ValueAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(pool::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { pool::deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ValueAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
