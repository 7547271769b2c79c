// Trigger contacts of spheres of which 50 move each step, at 1,000 and 100,000 colliders spread at
// the same density: the world's physics step (broad phase, exact tests of the candidates, the
// sorted difference with the last step, the calls) against a plain uniform grid rebuilt over the
// same spheres every step, and at 1,000 against the bare every-pair test a system without a broad
// phase cannot avoid. Then the cost of colliders coming and going: objects made and destroyed with
// a trigger collider against the same objects without one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "AllocCounter.h"
#include "core/World.h"
#include "core/content/Reflect.h"
#include "core/models/CoreTypes.h"
#include "core/models/Physics.h"

namespace bg {
namespace {

constexpr int kMoving = 50;
constexpr float kRadius = 1.5f;
constexpr float kAreaPer1000 = 200.0f;  // a side of the square 1,000 colliders are spread over

struct Layout {
    std::vector<glm::vec3> positions;
    std::vector<bool> triggers;
};

Layout makeLayout(std::int64_t count) {
    std::mt19937 rng(7);
    const float side = kAreaPer1000 * std::sqrt(static_cast<float>(count) / 1000.0f);
    std::uniform_real_distribution<float> at(0.0f, side);
    Layout l;
    for (std::int64_t i = 0; i < count; ++i) {
        l.positions.emplace_back(at(rng), 0.0f, at(rng));
        l.triggers.push_back(i % 4 == 0);
    }
    return l;
}

// The moving ones walk in small circles, so the overlaps change from step to step.
glm::vec3 moved(const glm::vec3& p, int i, std::int64_t step) {
    const float t = static_cast<float>(step) * 0.05f + static_cast<float>(i);
    return p + glm::vec3(std::cos(t), 0.0f, std::sin(t)) * 2.0f;
}

void BM_TriggerContacts_Engine(benchmark::State& state) {
    registerCoreTypes();
    const Layout l = makeLayout(state.range(0));
    World world;
    std::vector<SceneObject*> objects;
    for (std::size_t i = 0; i < l.positions.size(); ++i) {
        SceneObject* o = world.createObject("C");
        o->transform().localPosition = l.positions[i];
        auto* s = o->addComponent<SphereCollider>();
        s->radius = kRadius;
        s->isTrigger = l.triggers[i];
        objects.push_back(o);
    }
    world.time().fixedDeltaTime = 0.02;
    world.frame(0.02);
    std::int64_t step = 0;
    std::uint64_t allocsBefore = 0;
    for (auto _ : state) {
        ++step;
        if (step == 2) allocsBefore = bench::allocations();  // the first steps size the scratch
        for (int i = 0; i < kMoving; ++i)
            objects[static_cast<std::size_t>(i)]->transform().localPosition =
                moved(l.positions[static_cast<std::size_t>(i)], i, step);
        world.frame(0.02);  // one physics step
        benchmark::DoNotOptimize(PhysicsSystem::find(world)->pairs().size());
    }
    if (step >= 2)
        state.counters["allocs_per_step"] =
            static_cast<double>(bench::allocations() - allocsBefore) / static_cast<double>(step - 1);
    state.counters["pairs"] = static_cast<double>(PhysicsSystem::find(world)->pairs().size());
}
BENCHMARK(BM_TriggerContacts_Engine)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A plain grid: cells a sphere's diameter wide in a hash table of linked lists, rebuilt from the
// spheres' centres each step; each sphere tests those of its own cell and of half its neighbours.
void BM_TriggerContacts_UniformGrid(benchmark::State& state) {
    const Layout l = makeLayout(state.range(0));
    const std::size_t n = l.positions.size();
    std::vector<glm::vec3> centers = l.positions;
    const float cell = 2.0f * kRadius;
    std::size_t buckets = 1;
    int bits = 0;
    while (buckets < 2 * n) {
        buckets <<= 1;
        ++bits;
    }
    std::vector<std::int32_t> head(buckets), next(n);
    std::vector<std::uint64_t> cellOf(n);
    auto cellKey = [](std::int64_t x, std::int64_t y, std::int64_t z) {
        return (static_cast<std::uint64_t>(x & 0x1FFFFF) << 42) | (static_cast<std::uint64_t>(y & 0x1FFFFF) << 21) |
               static_cast<std::uint64_t>(z & 0x1FFFFF);
    };
    auto bucketOf = [&](std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    std::int64_t step = 0;
    for (auto _ : state) {
        ++step;
        for (int i = 0; i < kMoving; ++i)
            centers[static_cast<std::size_t>(i)] = moved(l.positions[static_cast<std::size_t>(i)], i, step);
        std::fill(head.begin(), head.end(), -1);
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec3& c = centers[i];
            cellOf[i] = cellKey(static_cast<std::int64_t>(std::floor(c.x / cell)),
                                static_cast<std::int64_t>(std::floor(c.y / cell)),
                                static_cast<std::int64_t>(std::floor(c.z / cell)));
            const std::size_t b = bucketOf(cellOf[i]);
            next[i] = head[b];
            head[b] = static_cast<std::int32_t>(i);
        }
        pairs.clear();
        const float reach = (2.0f * kRadius) * (2.0f * kRadius);
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec3& c = centers[i];
            const auto cx = static_cast<std::int64_t>(std::floor(c.x / cell));
            const auto cy = static_cast<std::int64_t>(std::floor(c.y / cell));
            const auto cz = static_cast<std::int64_t>(std::floor(c.z / cell));
            // The own cell (higher indices only) and the 13 neighbours after it, so each pair of
            // cells is looked at once.
            for (std::int64_t dx = 0; dx <= 1; ++dx)
                for (std::int64_t dy = dx ? -1 : 0; dy <= 1; ++dy)
                    for (std::int64_t dz = (dx || dy) ? -1 : 0; dz <= 1; ++dz) {
                        const bool own = dx == 0 && dy == 0 && dz == 0;
                        const std::uint64_t key = cellKey(cx + dx, cy + dy, cz + dz);
                        for (std::int32_t j = head[bucketOf(key)]; j >= 0; j = next[static_cast<std::size_t>(j)]) {
                            const auto uj = static_cast<std::size_t>(j);
                            if (cellOf[uj] != key || (own && uj <= i)) continue;
                            if (!l.triggers[i] && !l.triggers[uj]) continue;
                            const glm::vec3 d = centers[uj] - c;
                            if (d.x * d.x + d.y * d.y + d.z * d.z < reach)
                                pairs.emplace_back(static_cast<std::int32_t>(i), j);
                        }
                    }
        }
        benchmark::DoNotOptimize(pairs.size());
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
}
BENCHMARK(BM_TriggerContacts_UniformGrid)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TriggerContacts_AllPairs(benchmark::State& state) {
    const Layout l = makeLayout(1000);
    const std::size_t n = l.positions.size();
    std::vector<PhysicsShape> shapes(n);
    for (std::size_t i = 0; i < n; ++i) {
        shapes[i].kind = PhysicsShape::Kind::Sphere;
        shapes[i].center = l.positions[i];
        shapes[i].radius = kRadius;
    }
    std::vector<std::pair<int, int>> pairs;
    std::int64_t step = 0;
    for (auto _ : state) {
        ++step;
        for (int i = 0; i < kMoving; ++i)
            shapes[static_cast<std::size_t>(i)].center = moved(l.positions[static_cast<std::size_t>(i)], i, step);
        pairs.clear();
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) {
                if (!l.triggers[i] && !l.triggers[j]) continue;
                if (shapesOverlap(shapes[i], shapes[j])) pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
            }
        benchmark::DoNotOptimize(pairs.size());
    }
}
BENCHMARK(BM_TriggerContacts_AllPairs)->Unit(benchmark::kMicrosecond);

// 30,000 objects on a lattice two units apart (so no two touch), made, stepped once and destroyed.
constexpr int kChurn = 30000;

void churn(benchmark::State& state, bool withCollider) {
    registerCoreTypes();
    World world;
    world.time().fixedDeltaTime = 0.02;
    std::vector<SceneObject*> objects(kChurn);
    for (auto _ : state) {
        for (int i = 0; i < kChurn; ++i) {
            SceneObject* o = world.createObject("C");
            o->transform().localPosition = glm::vec3(static_cast<float>(i % 200) * 2.0f, 0.0f,
                                                     static_cast<float>(i / 200) * 2.0f);
            if (withCollider) {
                auto* s = o->addComponent<SphereCollider>();
                s->radius = 0.5f;
                s->isTrigger = true;
            }
            objects[static_cast<std::size_t>(i)] = o;
        }
        world.frame(0.02);  // one physics step over all of them
        for (SceneObject* o : objects) world.destroy(o);
        world.frame(0.02);  // torn down at the end of this frame
    }
    state.SetItemsProcessed(state.iterations() * kChurn);
}

void BM_ColliderChurn_Engine(benchmark::State& state) { churn(state, true); }
BENCHMARK(BM_ColliderChurn_Engine)->Unit(benchmark::kMillisecond);

void BM_ColliderChurn_PlainObjects(benchmark::State& state) { churn(state, false); }
BENCHMARK(BM_ColliderChurn_PlainObjects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bg
