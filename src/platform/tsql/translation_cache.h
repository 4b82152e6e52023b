// Translations by statement text: the program sends the same texts again and
// again, so each is tokenized and rewritten once. Texts of one shape (the same
// SELECT with other literals, statement_shape.h) share one translation.
#pragma once

#include "platform/tsql/plan.h"
#include "platform/tsql/statement_shape.h"

#include <memory>
#include <string>

namespace tsql {

// The plan for `text`, translated on first use. Throws SqlError as buildPlan does
// (failures are not cached). Not thread-safe: the program runs its SQL on one thread.
std::shared_ptr<const Plan> cachedPlan(const std::string &text);

// What is known of a shape: met once (neither refused nor translated), refused
// (its texts run as written), or its translation.
struct KnownShape
{
    bool refused = false;
    std::shared_ptr<const ShapedSelect> select;
};

// Null when the shape `key` was not met since the cache last started over.
// Not thread-safe, as cachedPlan.
const KnownShape *knownShape(const std::string &key);
void rememberShape(const std::string &key, KnownShape known);

// How many shapes are remembered: a bounded number, whatever the texts sent.
std::size_t rememberedShapes();

} // namespace tsql
