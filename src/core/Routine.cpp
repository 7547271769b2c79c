#include "core/Routine.h"

#include "core/base/Pool.h"

namespace bg::routine_pool {
namespace {

// Never destroyed: frames of routines still held at exit stay valid through static teardown.
BlockPool& pool() {
    static BlockPool* p = new BlockPool;
    return *p;
}

}  // namespace

void* allocate(std::size_t size) { return pool().allocate(size); }
void release(void* ptr, std::size_t size) noexcept { pool().release(ptr, size); }
std::size_t cachedBlocks() { return pool().cachedBlocks(); }

}  // namespace bg::routine_pool
