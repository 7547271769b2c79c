#include "core/base/Random.h"

namespace bg {
namespace {

std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct GlobalRandom {
    RandomGenerator generator{1};
    std::uint64_t seed = 1;
};

GlobalRandom& global() {
    static GlobalRandom g;
    return g;
}

}  // namespace

void RandomGenerator::reseed(std::uint64_t seed) {
    // SplitMix64 never yields four zero words, which would stall xoshiro.
    for (auto& word : s_) word = splitMix(seed);
}

std::uint64_t RandomGenerator::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

float RandomGenerator::value() {
    constexpr std::uint32_t kMax = (1u << 24) - 1;
    return static_cast<float>(static_cast<std::uint32_t>(next() >> 40)) / static_cast<float>(kMax);
}

float RandomGenerator::range(float min, float max) { return min + (max - min) * value(); }

int RandomGenerator::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejects the top sliver of the 64-bit range so that every value is equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r = next();
    while (r >= limit) r = next();
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

void Random::seed(std::uint64_t seed) {
    global().seed = seed;
    global().generator.reseed(seed);
}

std::uint64_t Random::currentSeed() { return global().seed; }

RandomGenerator& Random::generator() { return global().generator; }

}  // namespace bg
