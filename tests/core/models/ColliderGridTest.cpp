#include "core/models/ColliderGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace bg {
namespace {

// Items placed, moved, removed and renumbered at random (boxes of every level, and some too large
// or not finite, which live in the loose list): every query must report exactly the placed items
// whose boxes touch it, each once.
TEST(ColliderGridTest, QueriesMatchEveryBoxWhileItemsComeGoAndRenumber) {
    std::mt19937 rng(5);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto randomBox = [&] {
        const float roll = uniform(0, 1);
        if (roll < 0.03f) return GridBox{glm::vec3(-1e9f), glm::vec3(1e9f)};  // beyond the coarsest level
        if (roll < 0.05f) {
            const float inf = std::numeric_limits<float>::infinity();
            return GridBox{glm::vec3(-inf, 0, 0), glm::vec3(inf, 1, 1)};
        }
        const glm::vec3 c(uniform(-40, 40), uniform(-4, 4), uniform(-40, 40));
        const glm::vec3 half(std::pow(10.0f, uniform(-1, 1.3f)));
        return GridBox{c - half, c + half};
    };
    ColliderGrid grid;
    std::vector<GridBox> boxes;  // by id, dense as the physics system keeps them
    for (int i = 0; i < 150; ++i) {
        boxes.push_back(randomBox());
        grid.place(static_cast<std::int32_t>(i), boxes.back());
    }
    for (int round = 0; round < 300; ++round) {
        const float op = uniform(0, 1);
        if (op < 0.5f && !boxes.empty()) {
            const auto id = static_cast<std::int32_t>(rng() % boxes.size());
            // Mostly small moves, which often stay in the same cells.
            boxes[static_cast<std::size_t>(id)] = uniform(0, 1) < 0.7f
                                                      ? GridBox{boxes[static_cast<std::size_t>(id)].lo + glm::vec3(0.3f),
                                                                boxes[static_cast<std::size_t>(id)].hi + glm::vec3(0.3f)}
                                                      : randomBox();
            grid.place(id, boxes[static_cast<std::size_t>(id)]);
        } else if (op < 0.75f && !boxes.empty()) {
            // Removed, and the last id takes its place.
            const auto id = static_cast<std::int32_t>(rng() % boxes.size());
            const auto last = static_cast<std::int32_t>(boxes.size() - 1);
            grid.remove(id);
            grid.renumber(last, id);
            boxes[static_cast<std::size_t>(id)] = boxes.back();
            boxes.pop_back();
        } else {
            boxes.push_back(randomBox());
            grid.place(static_cast<std::int32_t>(boxes.size() - 1), boxes.back());
        }
        for (int q = 0; q < 4; ++q) {
            const GridBox query = randomBox();
            std::vector<std::int32_t> got, want;
            grid.query(query, [&](std::int32_t id) { got.push_back(id); });
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (boxesTouch(boxes[i], query)) want.push_back(static_cast<std::int32_t>(i));
                ASSERT_TRUE(grid.placed(static_cast<std::int32_t>(i))) << "round " << round;
            }
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got, want) << "round " << round << ", query " << q;
        }
    }
}

}  // namespace
}  // namespace bg
