#include "platform/core/random.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <random>

namespace platform {

namespace {

std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

constexpr std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

constexpr std::uint32_t kUnitSteps = (1u << 24) - 1;  // 24 bits: every k / kUnitSteps is exact in float

}  // namespace

std::uint64_t nondeterministicSeed() {
    try {
        std::random_device source;
        const std::uint64_t high = source();
        return (high << 32) ^ source();
    } catch (const std::exception&) {
        // No entropy source: the process id and where the stack landed still differ from launch to launch.
        int onTheStack = 0;
        std::uint64_t state = (static_cast<std::uint64_t>(::getpid()) << 32) ^
                              static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&onTheStack));
        return splitmix64(state);
    }
}

namespace random_detail {

float unitFromBits(std::uint64_t bits) {
    const auto k = static_cast<std::uint32_t>(bits >> 40);
    return static_cast<float>(k) / static_cast<float>(kUnitSteps);
}

float lerpInclusive(float a, float b, float unit) {
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    // Products of two floats are exact in double, so the result is the same whether or not the compiler
    // fuses the multiply-add; the weighted form cannot overflow and gives lo and hi exactly at 0 and 1.
    const double mixed = static_cast<double>(lo) * static_cast<double>(1.0f - unit) +
                         static_cast<double>(hi) * static_cast<double>(unit);
    return std::clamp(static_cast<float>(mixed), lo, hi);
}

}  // namespace random_detail

Random::Random(std::uint64_t seed) { this->seed(seed); }

void Random::seed(std::uint64_t s) {
    for (auto& word : s_) word = splitmix64(s);
}

std::uint64_t Random::next() {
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

float Random::value() { return random_detail::unitFromBits(next()); }

float Random::range(float a, float b) { return random_detail::lerpInclusive(a, b, value()); }

int Random::range(int a, int b) {
    if (b <= a) return a;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a));
    // Reject the lowest (2^64 mod span) outputs so the remaining count is a multiple of span.
    const std::uint64_t threshold = (0 - span) % span;
    std::uint64_t x = next();
    while (x < threshold) x = next();
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(x % span));
}

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        const float x = range(-1.0f, 1.0f);
        const float y = range(-1.0f, 1.0f);
        const float z = range(-1.0f, 1.0f);
        // Squares of floats are exact in double, so the accept test does not depend on fused arithmetic.
        const double xd = x, yd = y, zd = z;
        if (xd * xd + yd * yd + zd * zd <= 1.0) return {x, y, z};
    }
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        const float x = range(-1.0f, 1.0f);
        const float y = range(-1.0f, 1.0f);
        const double xd = x, yd = y;
        if (xd * xd + yd * yd <= 1.0) return {x, y};
    }
}

}  // namespace platform
