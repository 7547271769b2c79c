#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "core/TimerWheel.h"

namespace bg {
namespace {

struct Wait {
    double deadline = 0;
    int id = 0;
};

// Advances the wheel to `now` and the plain list with it: the ids the wheel gave out (sorted) and
// those the list says were due, in the order they were added.
std::pair<std::vector<int>, std::vector<int>> takeBoth(TimerWheel<Wait>& wheel, std::vector<Wait>& waiting, double now) {
    std::vector<Wait> due;
    wheel.takeDue(now, due);
    std::vector<int> got, want;
    for (const Wait& w : due) got.push_back(w.id);
    for (const Wait& w : waiting)
        if (w.deadline <= now) want.push_back(w.id);
    std::erase_if(waiting, [&](const Wait& w) { return w.deadline <= now; });
    std::sort(got.begin(), got.end());
    return {got, want};
}

// Against a plain list: after every advance, exactly the waits whose deadline has passed come out,
// each once, whatever mix of steps (a fraction of a tick, a frame, minutes, months) and deadlines
// (this tick, the next, every level of the wheel, past its overflow) and whatever is dropped.
TEST(TimerWheel, TakesExactlyTheWaitsThatAreDue) {
    std::mt19937 rng(5);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const double spans[] = {0.0, 1e-4, 1.0 / 60, 0.3, 5, 200, 4e4, 9e6, 1e9};
    TimerWheel<Wait> wheel;
    std::vector<Wait> waiting;
    double now = 0;
    int nextId = 0;
    for (int round = 0; round < 3000; ++round) {
        const int adds = static_cast<int>(rng() % 5);
        for (int i = 0; i < adds; ++i) {
            const double span = spans[rng() % std::size(spans)];
            const Wait w{now + uniform(0, span), nextId++};
            wheel.add(w);
            waiting.push_back(w);
        }
        if (round % 97 == 0) {  // drop every third, as stopped routines leave their waits
            auto third = [](const Wait& w) { return w.id % 3 == 0; };
            wheel.eraseIf(third);
            std::erase_if(waiting, third);
        }
        const double steps[] = {0.0, 1e-5, 1.0 / 60, 1.0 / 60, 0.7, 90, 3e5, 2e7};
        now += steps[rng() % (round % 500 == 499 ? std::size(steps) : 5)];
        const auto [got, want] = takeBoth(wheel, waiting, now);
        ASSERT_EQ(got, want) << "round " << round << " at " << now;
        ASSERT_EQ(wheel.size(), waiting.size());
    }
    EXPECT_GT(nextId, 5000);
}

// Crowded slots: thousands of waits a tick, so a slot's entries run over many blocks, taken a
// part of a tick at a time and thinned in between; each comes out once, when due.
TEST(TimerWheel, CrowdedSlotsGiveEachWaitOnceWhenDue) {
    std::mt19937 rng(11);
    TimerWheel<Wait> wheel;
    std::vector<Wait> waiting, due;
    int nextId = 0;
    double now = 0;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 5000; ++i) {
            const Wait w{now + std::uniform_real_distribution<double>(0, 0.01)(rng) + (i % 2 ? 0.3 : 0), nextId++};
            wheel.add(w);
            waiting.push_back(w);
        }
        if (round % 3 == 1) {
            auto some = [&](const Wait& w) { return (w.id * 7) % 5 == round % 5; };
            wheel.eraseIf(some);
            std::erase_if(waiting, some);
        }
        now += TimerWheel<Wait>::kTick * 0.37 * (1 + round % 4);
        const auto [got, want] = takeBoth(wheel, waiting, now);
        ASSERT_EQ(got, want) << "round " << round;
        ASSERT_EQ(wheel.size(), waiting.size());
    }
    due.clear();
    wheel.takeDue(now + 1, due);
    EXPECT_EQ(due.size(), waiting.size());
    EXPECT_EQ(wheel.size(), 0u);
}

}  // namespace
}  // namespace bg
