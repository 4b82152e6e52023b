// The generator's own random numbers (xoshiro256** seeded by splitmix64):
// the same seed gives the same database on every compiler and library,
// which the standard distributions do not promise.
#pragma once

#include <cstdint>

namespace demodb {

class DemoRandom
{
public:
    explicit DemoRandom(std::uint64_t seed)
    {
        for (auto &word : s_) {
            seed += 0x9E3779B97F4A7C15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t next()
    {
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

    // Uniform in [0, n); n > 0.
    std::uint64_t below(std::uint64_t n)
    {
        return static_cast<std::uint64_t>((static_cast<unsigned __int128>(next()) * n) >> 64);
    }
    int below(int n) { return static_cast<int>(below(static_cast<std::uint64_t>(n))); }

    // Uniform in [lo, hi].
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

    // True with probability percent/100.
    bool chance(int percent) { return below(100) < percent; }

    // Index in [0, n) that favours the low end: a few busy customers, many quiet ones.
    int skewed(int n)
    {
        std::uint64_t a = below(static_cast<std::uint64_t>(n));
        std::uint64_t b = below(static_cast<std::uint64_t>(n));
        return static_cast<int>(a < b ? a : b);
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

} // namespace demodb
