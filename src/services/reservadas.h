// Stuff10: two reserved entry points of the print-data builders that were
// never given a job; both answer 0.
#pragma once

#include <cstdint>
#include <string>

namespace rt {
class Variant;
}

namespace Stuff10 {

inline std::int16_t Reservada1(const std::string &, const rt::Variant &, const rt::Variant &)
{
    return 0;
}

inline std::int16_t Reservada2(const rt::Variant &)
{
    return 0;
}

} // namespace Stuff10
