#pragma once
// The engine's seedable random generator: xoshiro256** seeded through splitmix64, with hand-written mappings,
// so a seed gives the same values bit for bit on every compiler, standard library and platform.

#include <cstdint>

#include <glm/glm.hpp>

namespace platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 0);
    void seed(std::uint64_t s);  // restarts the sequence; same seed, same sequence
    std::uint64_t next();        // next raw 64-bit output

    float range(float a, float b);  // uniform in [a, b], both ends possible; range(5, 3) is in [3, 5]
    int range(int a, int b);        // uniform in [a, b), unbiased; returns a when b <= a
    float value();                  // uniform in [0, 1], both ends possible
    glm::vec3 insideUnitSphere();   // uniform in the unit ball
    glm::vec2 insideUnitCircle();   // uniform in the unit disc

private:
    std::uint64_t s_[4];
};

// A seed from the operating system's non-deterministic source, for runs that were given none. It is
// the only value here that is not reproducible; print it, so the run can be replayed with it.
std::uint64_t nondeterministicSeed();

// The pure mappings behind value() and range(float, float), exposed so their end points can be checked.
namespace random_detail {
float unitFromBits(std::uint64_t bits);             // top 24 bits -> k / (2^24 - 1), exactly 0 and 1 reachable
float lerpInclusive(float a, float b, float unit);  // unit 0 -> min(a, b), unit 1 -> max(a, b), never outside
}  // namespace random_detail

}  // namespace platform
