#pragma once
// A hierarchical timing wheel: entries with a deadline in seconds, taken out once it has passed,
// at a constant cost per entry however many are waiting (a heap pays log n cache misses each).
//
// Time is cut into ticks (1/1024 s). Level 0 holds 2048 slots of one tick each, for deadlines
// less than 2048 ticks (two seconds) ahead, so that the common waits, a fraction of a second to
// two seconds, go straight to the slot they are taken from. Each level above holds 256 slots of
// one block of the level below (2048 ticks at level 1, then 256 times as many each level up),
// for deadlines less than 256 blocks ahead; later deadlines wait in an overflow slot (over a
// year on). When time enters a new block, that block's slot is spread over the levels below, so
// an entry moves at most once per level. Advancing skips blocks in which nothing waits, so a long
// jump of time costs at most a few thousand steps.
//
// A slot keeps its entries side by side, in the order they came, in a chain of fixed-size
// blocks from one shared pool: taking or spreading a slot reads memory in order (a list of
// single entries would be a cache miss per entry once there are a million), and a drained
// block goes back to the pool. Once the pool has grown to the most entries ever waiting at once
// (plus one partly filled block per slot), nothing allocates.
//
// T is any trivially copyable struct with a `double deadline`.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace bg {

template <class T>
class TimerWheel {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr double kTick = 1.0 / 1024.0;

    void add(const T& entry) {
        place(entry);
        ++size_;
    }

    // Moves every entry whose deadline is at or before `now` to the end of `due`, in no fixed order.
    void takeDue(double now, std::vector<T>& due) {
        const std::int64_t target = tickOf(now);
        if (size_ == 0) {
            now_ = std::max(now_, target);
            return;
        }
        while (now_ < target) {
            const int lowest = lowestUsedLevel();
            if (lowest != 0) {
                // Nothing waits in the level-0 slots: go straight to the next block boundary that
                // has something to spread (or to the target if nothing waits at all).
                if (lowest < 0) {
                    now_ = target;
                    break;
                }
                const std::int64_t span = std::int64_t{1} << shiftOf(static_cast<std::size_t>(lowest));
                const std::int64_t next = (now_ | (span - 1)) + 1;
                if (next > target) {
                    now_ = target;
                    break;
                }
                now_ = next;
                spread();
                continue;
            }
            takeAll(slot(0, now_), due);
            ++now_;
            if ((now_ & ((std::int64_t{1} << kBits0) - 1)) == 0) spread();
        }
        // The target tick itself: only the entries due by now; the rest stay for a later call.
        Slot& last = slot(0, now_);
        const std::size_t before = due.size();
        keepIf(last, 0, [&](const T& e) {
            if (e.deadline > now) return true;
            due.push_back(e);
            return false;
        });
        size_ -= due.size() - before;
    }

    // Drops every entry for which drop(entry) holds.
    template <class Drop>
    void eraseIf(Drop drop) {
        auto keep = [&](const T& e) { return !drop(e); };
        std::size_t kept = 0;
        for (std::size_t l = 0; l < kLevels; ++l)
            for (std::size_t i = kFirstSlot[l]; i < kFirstSlot[l + 1]; ++i) kept += keepIf(slots_[i], l, keep);
        kept += keepIf(overflow_, kLevels, keep);
        size_ = kept;
    }

    std::size_t size() const { return size_; }

    // Drops every entry; the pool keeps its room. Time stays where it is.
    void clear() {
        blocks_.clear();
        freeBlock_ = kNone;
        slots_.fill(Slot{});
        counts_.fill(0);
        overflow_ = Slot{};
        size_ = 0;
    }

private:
    static constexpr int kBits0 = 11;  // level 0: 2048 slots
    static constexpr int kBits = 8;    // each level above: 256 slots
    static constexpr std::size_t kLevels = 4;
    static constexpr int shiftOf(std::size_t level) {
        return level == 0 ? 0 : kBits0 + kBits * static_cast<int>(level - 1);
    }
    static constexpr std::int64_t slotsOf(std::size_t level) { return std::int64_t{1} << (level == 0 ? kBits0 : kBits); }
    // Where each level's slots start in slots_, and (at kLevels) how many there are.
    static constexpr std::array<std::size_t, kLevels + 1> kFirstSlot = [] {
        std::array<std::size_t, kLevels + 1> first{};
        for (std::size_t l = 0; l < kLevels; ++l) first[l + 1] = first[l] + static_cast<std::size_t>(slotsOf(l));
        return first;
    }();
    // Deadlines beyond this many ticks (about 4,000 years) all count as that far: never reached.
    static constexpr std::int64_t kFarthest = std::int64_t{1} << 47;
    static constexpr std::uint32_t kNone = 0xffffffffu;
    // About a kilobyte a block: long runs in order, little room left over in partly filled ones.
    static constexpr std::uint32_t kPerBlock = static_cast<std::uint32_t>((1024 - 8) / sizeof(T));

    struct Block {
        std::uint32_t next;
        std::uint32_t count;
        T entries[kPerBlock];
    };
    // A chain of blocks, the last one being filled; counts_ per level say how many entries wait.
    struct Slot {
        std::uint32_t first = kNone;
        std::uint32_t last = kNone;
    };

    static std::int64_t tickOf(double seconds) {
        const double t = std::floor(seconds / kTick);
        if (!(t < static_cast<double>(kFarthest))) return kFarthest;  // also NaN
        return t < 0 ? 0 : static_cast<std::int64_t>(t);
    }

    Slot& slot(std::size_t level, std::int64_t tick) {
        return slots_[kFirstSlot[level] + static_cast<std::size_t>((tick >> shiftOf(level)) & (slotsOf(level) - 1))];
    }

    std::uint32_t takeBlock() {
        std::uint32_t b = freeBlock_;
        if (b != kNone) {
            freeBlock_ = blocks_[b].next;
        } else {
            b = static_cast<std::uint32_t>(blocks_.size());
            blocks_.emplace_back();
        }
        blocks_[b].next = kNone;
        blocks_[b].count = 0;
        return b;
    }

    void releaseBlock(std::uint32_t b) {
        blocks_[b].next = freeBlock_;
        freeBlock_ = b;
    }

    void append(Slot& s, const T& entry) {
        if (s.last == kNone || blocks_[s.last].count == kPerBlock) {
            const std::uint32_t b = takeBlock();  // may move the pool: no block reference held
            if (s.last == kNone) s.first = b;
            else blocks_[s.last].next = b;
            s.last = b;
        }
        Block& block = blocks_[s.last];
        block.entries[block.count++] = entry;
    }

    // Puts the entry in the lowest level that reaches its tick: fewer of that level's units (ticks
    // at level 0, blocks of the level below above it) ahead than the level has slots. Above level
    // 0 the entry is then in a later block than the current one, and comes down when time enters it.
    void place(const T& entry) {
        const std::int64_t tick = std::max(tickOf(entry.deadline), now_);
        for (std::size_t l = 0; l < kLevels; ++l) {
            if ((tick >> shiftOf(l)) - (now_ >> shiftOf(l)) < slotsOf(l)) {
                append(slot(l, tick), entry);
                ++counts_[l];
                return;
            }
        }
        append(overflow_, entry);
    }

    int lowestUsedLevel() const {
        for (std::size_t l = 0; l < kLevels; ++l)
            if (counts_[l] > 0) return static_cast<int>(l);
        return overflow_.first == kNone ? -1 : static_cast<int>(kLevels);
    }

    // Empties a level-0 slot into `due`.
    void takeAll(Slot& s, std::vector<T>& due) {
        for (std::uint32_t b = s.first; b != kNone;) {
            const Block& block = blocks_[b];
            due.insert(due.end(), block.entries, block.entries + block.count);
            counts_[0] -= block.count;
            size_ -= block.count;
            const std::uint32_t next = block.next;
            releaseBlock(b);
            b = next;
        }
        s = Slot{};
    }

    // Keeps, in order, the entries of a slot for which keep(entry) holds, and returns how many;
    // blocks left empty go back to the pool.
    template <class Keep>
    std::size_t keepIf(Slot& s, std::size_t level, Keep keep) {
        if (s.first == kNone) return 0;
        std::uint32_t out = s.first;
        std::uint32_t at = 0;  // entries kept in `out`
        std::size_t kept = 0, dropped = 0;
        for (std::uint32_t b = s.first; b != kNone; b = blocks_[b].next) {
            const std::uint32_t n = blocks_[b].count;
            for (std::uint32_t i = 0; i < n; ++i) {
                const T e = blocks_[b].entries[i];
                if (!keep(e)) {
                    ++dropped;
                    continue;
                }
                if (at == kPerBlock) {
                    blocks_[out].count = at;
                    out = blocks_[out].next;  // never past b: at most as many kept as read
                    at = 0;
                }
                blocks_[out].entries[at++] = e;
                ++kept;
            }
        }
        if (level < kLevels) counts_[level] -= dropped;
        if (kept == 0) {
            for (std::uint32_t b = s.first; b != kNone;) {
                const std::uint32_t next = blocks_[b].next;
                releaseBlock(b);
                b = next;
            }
            s = Slot{};
            return 0;
        }
        blocks_[out].count = at;
        for (std::uint32_t b = blocks_[out].next; b != kNone;) {
            const std::uint32_t next = blocks_[b].next;
            releaseBlock(b);
            b = next;
        }
        blocks_[out].next = kNone;
        s.last = out;
        return kept;
    }

    // Takes a slot's chain out and places its entries anew, a block at a time.
    void respread(Slot& s) {
        std::uint32_t b = s.first;
        s = Slot{};
        while (b != kNone) {
            const std::uint32_t n = blocks_[b].count;
            for (std::uint32_t i = 0; i < n; ++i) place(T(blocks_[b].entries[i]));  // a copy: place may move the pool
            const std::uint32_t next = blocks_[b].next;
            releaseBlock(b);
            b = next;
        }
    }

    // now_ has just entered a new block at one or more levels: each such block's slot is spread
    // over the levels below, the highest first, so that entries come down as far as they belong.
    void spread() {
        if ((now_ & ((std::int64_t{1} << shiftOf(kLevels)) - 1)) == 0 && overflow_.first != kNone) respread(overflow_);
        for (std::size_t l = kLevels - 1; l >= 1; --l) {
            if ((now_ & ((std::int64_t{1} << shiftOf(l)) - 1)) != 0) continue;
            Slot& s = slot(l, now_);
            if (s.first == kNone) continue;
            for (std::uint32_t b = s.first; b != kNone; b = blocks_[b].next) counts_[l] -= blocks_[b].count;
            respread(s);
        }
    }

    std::vector<Block> blocks_;
    std::uint32_t freeBlock_ = kNone;
    std::array<Slot, kFirstSlot[kLevels]> slots_{};
    std::array<std::size_t, kLevels> counts_{};
    Slot overflow_;
    std::int64_t now_ = 0;  // the current tick: every earlier one has been taken
    std::size_t size_ = 0;
};

}  // namespace bg
