#include "platform/runtime/random.h"

#include <chrono>
#include <cstdint>
#include <cstring>

namespace rt {
namespace {

constexpr std::uint32_t initialSeed = 327680;
constexpr std::uint32_t mask24 = 0xFFFFFF;

std::uint32_t seed = initialSeed;

float current()
{
    return static_cast<float>(seed) / 16777216.0f;
}

float next()
{
    seed = (seed * 1140671485u + 12820163u) & mask24;
    return current();
}

double secondsSinceMidnight()
{
    const auto now = std::chrono::system_clock::now();
    const auto day = std::chrono::floor<std::chrono::days>(now);
    return std::chrono::duration<double>(now - day).count();
}

} // namespace

float Rnd()
{
    return next();
}

float Rnd(float number)
{
    if (number == 0.0f)
        return current();
    if (number < 0.0f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        seed = (bits + (bits >> 24)) & mask24;
    }
    return next();
}

void Randomize(double number)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    const auto high = static_cast<std::uint32_t>(bits >> 32);
    const std::uint32_t mixed = ((high & 0xFFFF) ^ (high >> 16)) << 8;
    seed = (seed & 0xFF0000FFu) | (mixed & 0x00FFFF00u);
    seed &= mask24;
}

void Randomize()
{
    Randomize(secondsSinceMidnight());
}

} // namespace rt
