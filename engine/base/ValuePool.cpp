#include "engine/base/ValuePool.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_POOL_PASSTHROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_POOL_PASSTHROUGH 1
#endif
#endif

namespace engine::pool {

#ifdef ENGINE_POOL_PASSTHROUGH

void* allocate(size_t bytes) { return ::operator new(bytes); }
void deallocate(void* p, size_t) noexcept { ::operator delete(p); }

#else

namespace {

constexpr size_t kGrain = 16;
constexpr size_t kClasses = kMaxPooled / kGrain;
constexpr size_t kSlabBytes = 64 * 1024;

struct Block {
    Block* next;
};

struct List {
    Block* head = nullptr;
};

struct Shared {
    std::mutex mu;
    List lists[kClasses];
    // Set once a thread has handed blocks over; until then refills skip the lock.
    std::atomic<bool> any{false};
};

Shared& shared() {
    static Shared* s = new Shared;  // outlives every thread's exit hook
    return *s;
}

// Trivially destructible so the fast path needs no initialisation check.
thread_local List tLists[kClasses];
thread_local char* tSlab = nullptr;
thread_local size_t tSlabLeft = 0;

thread_local bool tArmed = false;
thread_local bool tEnded = false;

// Hands this thread's free blocks to the shared lists when it ends.
struct ExitHook {
    void touch() {}
    ~ExitHook() {
        tEnded = true;
        Shared& s = shared();
        std::lock_guard<std::mutex> lock(s.mu);
        for (size_t c = 0; c < kClasses; ++c) {
            Block* b = tLists[c].head;
            while (b) {
                Block* next = b->next;
                b->next = s.lists[c].head;
                s.lists[c].head = b;
                b = next;
            }
            tLists[c].head = nullptr;
        }
        s.any.store(true, std::memory_order_relaxed);
    }
};
thread_local ExitHook tExitHook;

// The first use of the hook registers its destructor for this thread. Blocks
// freed after it ran (by destructors at the thread's very end) stay put.
[[gnu::noinline]] void armSlow() {
    tArmed = true;
    if (!tEnded) tExitHook.touch();
}
inline void arm() {
    if (!tArmed) armSlow();
}

void* refill(size_t c) {
    arm();
    const size_t size = (c + 1) * kGrain;
    if (Shared& s = shared(); s.any.load(std::memory_order_relaxed)) {
        // Take a batch from the shared lists first.
        std::lock_guard<std::mutex> lock(s.mu);
        if (Block* b = s.lists[c].head) {
            s.lists[c].head = b->next;
            Block* batch = nullptr;
            for (int i = 0; i < 63 && s.lists[c].head; ++i) {
                Block* x = s.lists[c].head;
                s.lists[c].head = x->next;
                x->next = batch;
                batch = x;
            }
            tLists[c].head = batch;
            return b;
        }
    }
    if (tSlabLeft < size) {
        // The tail of the old slab is too small for this class; it is not reused.
        tSlab = static_cast<char*>(::operator new(kSlabBytes));
        tSlabLeft = kSlabBytes;
    }
    void* p = tSlab;
    tSlab += size;
    tSlabLeft -= size;
    return p;
}

}  // namespace

void* allocate(size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > kMaxPooled) return ::operator new(bytes);
    const size_t c = (bytes - 1) / kGrain;
    List& l = tLists[c];
    if (Block* b = l.head) {
        l.head = b->next;
        return b;
    }
    return refill(c);
}

void deallocate(void* p, size_t bytes) noexcept {
    if (!p) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kMaxPooled) {
        ::operator delete(p);
        return;
    }
    List& l = tLists[(bytes - 1) / kGrain];
    arm();  // a thread that only frees must hand its blocks on too
    auto* b = static_cast<Block*>(p);
    b->next = l.head;
    l.head = b;
}

#endif

}  // namespace engine::pool
