#pragma once
// A hierarchical timing wheel: entries with a deadline in seconds, taken out once it has passed,
// at a constant cost per entry however many are waiting (a heap pays log n cache misses each).
//
// Time is cut into ticks (1/1024 s). Level 0 holds 256 slots of one tick each, for deadlines in
// the current block of 256 ticks; level l holds 256 slots of 256^l ticks, for deadlines in the
// current block of 256^(l+1) ticks; later deadlines wait in an overflow list (over 48 days on).
// When time enters a new block, that block's slot one level up is spread over the level below,
// so an entry moves at most once per level. Advancing skips blocks in which nothing waits, so a
// long jump of time costs at most a few hundred steps. Slots are lists threaded through one pool
// of entries: once the pool has grown to the most waits ever at once, nothing allocates.
//
// T is any struct with a `double deadline`.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace bg {

template <class T>
class TimerWheel {
public:
    static constexpr double kTick = 1.0 / 1024.0;

    void add(const T& entry) {
        std::int32_t n;
        if (free_ >= 0) {
            n = free_;
            free_ = nodes_[static_cast<std::size_t>(n)].next;
        } else {
            n = static_cast<std::int32_t>(nodes_.size());
            nodes_.emplace_back();
        }
        nodes_[static_cast<std::size_t>(n)].entry = entry;
        place(n);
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
                const std::int64_t span = std::int64_t{1} << (kBits * lowest);
                const std::int64_t next = (now_ | (span - 1)) + 1;
                if (next > target) {
                    now_ = target;
                    break;
                }
                now_ = next;
                spread();
                continue;
            }
            take(slot(0, now_), now, /*all=*/true, due);
            ++now_;
            if ((now_ & kMask) == 0) spread();
        }
        // The target tick itself: only the entries due by now; the rest stay for a later call.
        take(slot(0, now_), now, /*all=*/false, due);
    }

    // Drops every entry for which drop(entry) holds.
    template <class Drop>
    void eraseIf(Drop drop) {
        auto sweep = [&](std::int32_t& head) {
            std::size_t dropped = 0;
            for (std::int32_t* link = &head; *link >= 0;) {
                Node& node = nodes_[static_cast<std::size_t>(*link)];
                if (drop(node.entry)) {
                    const std::int32_t gone = *link;
                    *link = node.next;
                    release(gone);
                    ++dropped;
                } else {
                    link = &node.next;
                }
            }
            return dropped;
        };
        for (std::size_t l = 0; l < kLevels; ++l)
            for (std::int32_t& head : heads_[l]) {
                const std::size_t dropped = sweep(head);
                counts_[l] -= dropped;
                size_ -= dropped;
            }
        size_ -= sweep(overflow_);
    }

    std::size_t size() const { return size_; }

    // Drops every entry; the pool keeps its room. Time stays where it is.
    void clear() {
        nodes_.clear();
        free_ = -1;
        for (auto& level : heads_) level.fill(-1);
        counts_.fill(0);
        overflow_ = -1;
        size_ = 0;
    }

private:
    static constexpr int kBits = 8;
    static constexpr std::size_t kLevels = 4;
    static constexpr std::int64_t kSlots = std::int64_t{1} << kBits;
    static constexpr std::int64_t kMask = kSlots - 1;
    // Deadlines beyond this many ticks (about 4,000 years) all count as that far: never reached.
    static constexpr std::int64_t kFarthest = std::int64_t{1} << 47;

    struct Node {
        T entry{};
        std::int32_t next = -1;
    };

    static std::int64_t tickOf(double seconds) {
        const double t = std::floor(seconds / kTick);
        if (!(t < static_cast<double>(kFarthest))) return kFarthest;  // also NaN
        return t < 0 ? 0 : static_cast<std::int64_t>(t);
    }

    std::int32_t& slot(std::size_t level, std::int64_t tick) {
        return heads_[level][static_cast<std::size_t>((tick >> (kBits * level)) & kMask)];
    }

    void release(std::int32_t n) {
        nodes_[static_cast<std::size_t>(n)].next = free_;
        free_ = n;
    }

    // Puts node n in the lowest level whose current block (of 256^(level+1) ticks) holds its tick.
    void place(std::int32_t n) {
        Node& node = nodes_[static_cast<std::size_t>(n)];
        const std::int64_t tick = std::max(tickOf(node.entry.deadline), now_);
        for (std::size_t l = 0; l < kLevels; ++l) {
            if ((tick >> (kBits * (l + 1))) == (now_ >> (kBits * (l + 1)))) {
                std::int32_t& head = slot(l, tick);
                node.next = head;
                head = n;
                ++counts_[l];
                return;
            }
        }
        node.next = overflow_;
        overflow_ = n;
    }

    int lowestUsedLevel() const {
        for (std::size_t l = 0; l < kLevels; ++l)
            if (counts_[l] > 0) return static_cast<int>(l);
        return overflow_ < 0 ? -1 : static_cast<int>(kLevels);
    }

    // Takes a level-0 slot's entries out: all of them, or those due by `now`.
    void take(std::int32_t& head, double now, bool all, std::vector<T>& due) {
        for (std::int32_t* link = &head; *link >= 0;) {
            Node& node = nodes_[static_cast<std::size_t>(*link)];
            if (all || node.entry.deadline <= now) {
                due.push_back(node.entry);
                const std::int32_t gone = *link;
                *link = node.next;
                release(gone);
                --counts_[0];
                --size_;
            } else {
                link = &node.next;
            }
        }
    }

    // now_ has just entered a new block at one or more levels: each such block's slot is spread
    // over the levels below, the highest first, so that entries come down as far as they belong.
    void spread() {
        auto respread = [this](std::int32_t list) {
            while (list >= 0) {
                const std::int32_t n = list;
                list = nodes_[static_cast<std::size_t>(n)].next;
                place(n);
            }
        };
        if ((now_ & ((std::int64_t{1} << (kBits * kLevels)) - 1)) == 0 && overflow_ >= 0)
            respread(std::exchange(overflow_, -1));
        for (std::size_t l = kLevels - 1; l >= 1; --l) {
            if ((now_ & ((std::int64_t{1} << (kBits * l)) - 1)) != 0) continue;
            std::int32_t& head = slot(l, now_);
            if (head < 0) continue;
            std::size_t moved = 0;
            for (std::int32_t n = head; n >= 0; n = nodes_[static_cast<std::size_t>(n)].next) ++moved;
            counts_[l] -= moved;
            respread(std::exchange(head, -1));
        }
    }

    std::vector<Node> nodes_;
    std::int32_t free_ = -1;
    std::array<std::array<std::int32_t, kSlots>, kLevels> heads_ = [] {
        std::array<std::array<std::int32_t, kSlots>, kLevels> h;
        for (auto& level : h) level.fill(-1);
        return h;
    }();
    std::array<std::size_t, kLevels> counts_{};
    std::int32_t overflow_ = -1;
    std::int64_t now_ = 0;  // the current tick: every earlier one has been taken
    std::size_t size_ = 0;
};

}  // namespace bg
