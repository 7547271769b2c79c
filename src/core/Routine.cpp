#include "core/Routine.h"

#include <array>
#include <new>

namespace bg::routine_pool {
namespace {

constexpr std::size_t kClassSize = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::array<FreeBlock*, kClasses> heads{};
    std::size_t cached = 0;
    ~Pool() {
        for (FreeBlock*& head : heads) {
            while (head) {
                FreeBlock* next = head->next;
                ::operator delete(static_cast<void*>(head));
                head = next;
            }
        }
    }
};

Pool& pool() {
    static Pool p;
    return p;
}

std::size_t classOf(std::size_t size) { return (size + kClassSize - 1) / kClassSize - 1; }

}  // namespace

void* allocate(std::size_t size) {
    std::size_t c = classOf(size);
    if (c >= kClasses) return ::operator new(size);
    Pool& p = pool();
    if (FreeBlock* block = p.heads[c]) {
        p.heads[c] = block->next;
        --p.cached;
        return block;
    }
    return ::operator new((c + 1) * kClassSize);
}

void release(void* ptr, std::size_t size) {
    std::size_t c = classOf(size);
    if (c >= kClasses) {
        ::operator delete(ptr);
        return;
    }
    Pool& p = pool();
    auto* block = static_cast<FreeBlock*>(ptr);
    block->next = p.heads[c];
    p.heads[c] = block;
    ++p.cached;
}

std::size_t cachedBlocks() { return pool().cached; }

}  // namespace bg::routine_pool
