// Trigger contacts of 1,000 colliders of which 50 move each step: the world's physics step
// (broad phase, exact tests of the candidates, the sorted difference with the last step) against
// the bare every-pair overlap test of the same shapes, the work a system without a broad phase
// cannot avoid.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/World.h"
#include "core/content/Reflect.h"
#include "core/models/CoreTypes.h"
#include "core/models/Physics.h"

namespace bg {
namespace {

constexpr int kColliders = 1000;
constexpr int kMoving = 50;
constexpr float kArea = 200.0f;  // a side of the square the colliders are spread over

struct Layout {
    std::vector<glm::vec3> positions;
    std::vector<bool> triggers;
};

Layout makeLayout() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(0.0f, kArea);
    Layout l;
    for (int i = 0; i < kColliders; ++i) {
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
    const Layout l = makeLayout();
    World world;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < kColliders; ++i) {
        SceneObject* o = world.createObject("C");
        o->transform().localPosition = l.positions[static_cast<std::size_t>(i)];
        auto* s = o->addComponent<SphereCollider>();
        s->radius = 1.5f;
        s->isTrigger = l.triggers[static_cast<std::size_t>(i)];
        objects.push_back(o);
    }
    world.time().fixedDeltaTime = 0.02;
    world.frame(0.02);
    std::int64_t step = 0;
    for (auto _ : state) {
        ++step;
        for (int i = 0; i < kMoving; ++i)
            objects[static_cast<std::size_t>(i)]->transform().localPosition =
                moved(l.positions[static_cast<std::size_t>(i)], i, step);
        world.frame(0.02);  // one physics step
        benchmark::DoNotOptimize(PhysicsSystem::find(world)->pairs().size());
    }
}
BENCHMARK(BM_TriggerContacts_Engine)->Unit(benchmark::kMicrosecond);

void BM_TriggerContacts_AllPairs(benchmark::State& state) {
    const Layout l = makeLayout();
    std::vector<PhysicsShape> shapes(kColliders);
    for (int i = 0; i < kColliders; ++i) {
        shapes[static_cast<std::size_t>(i)].kind = PhysicsShape::Kind::Sphere;
        shapes[static_cast<std::size_t>(i)].center = l.positions[static_cast<std::size_t>(i)];
        shapes[static_cast<std::size_t>(i)].radius = 1.5f;
    }
    std::vector<std::pair<int, int>> pairs;
    std::int64_t step = 0;
    for (auto _ : state) {
        ++step;
        for (int i = 0; i < kMoving; ++i)
            shapes[static_cast<std::size_t>(i)].center = moved(l.positions[static_cast<std::size_t>(i)], i, step);
        pairs.clear();
        for (int i = 0; i < kColliders; ++i)
            for (int j = i + 1; j < kColliders; ++j) {
                if (!l.triggers[static_cast<std::size_t>(i)] && !l.triggers[static_cast<std::size_t>(j)]) continue;
                if (shapesOverlap(shapes[static_cast<std::size_t>(i)], shapes[static_cast<std::size_t>(j)]))
                    pairs.emplace_back(i, j);
            }
        benchmark::DoNotOptimize(pairs.size());
    }
}
BENCHMARK(BM_TriggerContacts_AllPairs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bg
