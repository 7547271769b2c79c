#pragma once
// Size-class block pool for objects that are made and ended often, or walked every frame:
// coroutine frames and components. Blocks of one class are carved side by side from large
// chunks, so objects made one after another sit next to each other in memory, and an ended
// object's block is reused without touching the heap. A class's chunks double in size as it
// grows (up to kMaxChunkBytes), so a hundred thousand components of one size lie in a handful
// of runs rather than hundreds of small chunks interleaved with other allocations. Chunks are kept for the life of the pool;
// the game's pools are never destroyed, so objects still held during static teardown stay valid.
// Not thread-safe: each pool belongs to the thread that runs the worlds.
#include <array>
#include <cstddef>
#include <vector>

namespace bg {

class BlockPool {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kClasses = 128;  // blocks up to 2 KiB; larger ones use the heap
    static constexpr std::size_t kChunkBytes = 16 * 1024;  // a class's first chunk
    static constexpr std::size_t kMaxChunkBytes = 2 * 1024 * 1024;

    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();

    void* allocate(std::size_t size);
    void release(void* block, std::size_t size) noexcept;

    // Free blocks held for reuse.
    std::size_t cachedBlocks() const { return cached_; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
    void refill(std::size_t sizeClass);

    std::array<FreeBlock*, kClasses> heads_{};
    std::array<std::size_t, kClasses> nextChunkBytes_{};  // 0: kChunkBytes
    struct Chunk {
        void* memory;
        std::size_t bytes;
    };
    std::vector<Chunk> chunks_;
    std::size_t cached_ = 0;
};

}  // namespace bg
