#include "platform/tsql/translation_cache.h"

#include <unordered_map>

namespace tsql {

namespace {

// Generous for the program's distinct texts; texts with values written into
// them keep arriving, so the cache starts over when it fills.
constexpr std::size_t MaxEntries = 2000;

// A shape is kept from its first meeting, even when it never comes again (a
// one-off report query), so it starts over in the same way.
constexpr std::size_t MaxShapes = 2000;

std::unordered_map<std::string, KnownShape> &shapes()
{
    static std::unordered_map<std::string, KnownShape> known;
    return known;
}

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

const KnownShape *knownShape(const std::string &key)
{
    const auto it = shapes().find(key);
    return it == shapes().end() ? nullptr : &it->second;
}

void rememberShape(const std::string &key, KnownShape known)
{
    auto &all = shapes();
    if (const auto it = all.find(key); it != all.end()) {
        it->second = std::move(known);
        return;
    }
    if (all.size() >= MaxShapes)
        all.clear();
    all.emplace(key, std::move(known));
}

std::size_t rememberedShapes()
{
    return shapes().size();
}

} // namespace tsql
