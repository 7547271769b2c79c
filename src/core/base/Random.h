#pragma once
// The game's one source of randomness (reward waits, shine pauses, ...).
//
// Every random draw in game code goes through `Random`, so that a run is reproduced exactly by its
// seed: the headless runner seeds it from `--seed` (default 1) before any scene is built; the
// desktop program seeds it from the clock. The generator is xoshiro256** seeded through SplitMix64,
// and the mappings to floats and integer ranges are written out here rather than taken from
// <random>'s distributions, whose results differ between standard libraries.
//
// Main thread only, like every other game-wide facade.
#include <cstdint>

namespace bg {

// A self-contained generator, for code that wants its own stream (tests, tools).
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint64_t next();
    // Uniform in [0, 1], both ends included (24 bits of resolution).
    float value();
    // Uniform in [min, max], both ends included; either order of the bounds works.
    float range(float min, float max);
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive);

private:
    std::uint64_t s_[4];
};

class Random {
public:
    Random() = delete;
    // Restarts the game-wide stream. The stream before the first call is seed 1.
    static void seed(std::uint64_t seed);
    static std::uint64_t currentSeed();

    static float value() { return generator().value(); }
    static float range(float min, float max) { return generator().range(min, max); }
    static int range(int min, int maxExclusive) { return generator().range(min, maxExclusive); }

    static RandomGenerator& generator();
};

}  // namespace bg
