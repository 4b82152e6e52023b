// What a parser made of a text, kept per thread: for the parsers whose few
// inputs come back thousands of times in one build (number patterns, the
// declared types of columns), parsing each once.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

namespace rt {

// The result of `parse(text)`, parsed at its first request on this thread.
// Each call site's lambda has a store of its own; the store starts over
// past a bound, whatever the texts sent. The reference holds until the next
// call from the same site.
template <typename Parse> const auto &parsedOnce(std::string_view text, Parse parse)
{
    using Parsed = std::decay_t<decltype(parse(text))>;
    thread_local std::map<std::string, Parsed, std::less<>> known;
    if (const auto found = known.find(text); found != known.end())
        return found->second;
    if (known.size() >= 256)
        known.clear();
    return known.emplace(std::string(text), parse(text)).first->second;
}

} // namespace rt
