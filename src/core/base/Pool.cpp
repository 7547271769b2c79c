#include "core/base/Pool.h"

#include "core/base/LargeArrays.h"
#include "core/base/Sanitizers.h"

#include <algorithm>

namespace bg {

// Under AddressSanitizer every block goes to the heap, so that a use after an object has ended
// is still caught rather than landing in a reused block.
constexpr bool kPooled = !kAddressSanitizer;

BlockPool::~BlockPool() {
    for (const Chunk& chunk : chunks_) large_arrays::release(chunk.memory, chunk.bytes, 64);
}

void* BlockPool::allocate(std::size_t size) {
    if (size == 0) size = 1;
    const std::size_t c = classOf(size);
    if (!kPooled || c >= kClasses) return ::operator new(size);
    if (!heads_[c]) refill(c);
    FreeBlock* block = heads_[c];
    heads_[c] = block->next;
    --cached_;
    return block;
}

void BlockPool::release(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    const std::size_t c = classOf(size);
    if (!kPooled || c >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = heads_[c];
    heads_[c] = free;
    ++cached_;
}

// Carves a new chunk into blocks, linked in address order so that the next allocations are
// adjacent. Each chunk of a class is twice the last, up to kMaxChunkBytes: a large page, so that
// walking a great many objects at random does not miss the address translations at every step.
void BlockPool::refill(std::size_t sizeClass) {
    const std::size_t blockBytes = (sizeClass + 1) * kGranule;
    std::size_t& chunkBytes = nextChunkBytes_[sizeClass];
    if (chunkBytes == 0) chunkBytes = kChunkBytes;
    const std::size_t count = chunkBytes / blockBytes > 4 ? chunkBytes / blockBytes : 4;
    const std::size_t bytes = std::max(chunkBytes, count * blockBytes);  // a whole large page when that big
    chunkBytes = chunkBytes * 2 <= kMaxChunkBytes ? chunkBytes * 2 : kMaxChunkBytes;
    auto* chunk = static_cast<unsigned char*>(large_arrays::allocate(bytes, 64));
    chunks_.push_back({chunk, bytes});
    FreeBlock* next = heads_[sizeClass];
    for (std::size_t i = count; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(chunk + i * blockBytes);
        block->next = next;
        next = block;
    }
    heads_[sizeClass] = next;
    cached_ += count;
}

}  // namespace bg
