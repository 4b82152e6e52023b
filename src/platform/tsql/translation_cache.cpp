#include "platform/tsql/translation_cache.h"

#include <unordered_map>

namespace tsql {

namespace {

// Generous for the program's distinct texts; texts with values written into
// them keep arriving, so the cache starts over when it fills.
constexpr std::size_t MaxEntries = 2000;

} // namespace

std::shared_ptr<const Plan> cachedPlan(const std::string &text)
{
    static std::unordered_map<std::string, std::shared_ptr<const Plan>> cache;
    const auto it = cache.find(text);
    if (it != cache.end())
        return it->second;
    auto plan = std::make_shared<const Plan>(buildPlan(text));
    if (cache.size() >= MaxEntries)
        cache.clear();
    cache.emplace(text, plan);
    return plan;
}

} // namespace tsql
