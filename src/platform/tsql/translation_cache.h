// Translations by statement text: the program sends the same texts again and
// again, so each is tokenized and rewritten once.
#pragma once

#include "platform/tsql/plan.h"

#include <memory>
#include <string>

namespace tsql {

// The plan for `text`, translated on first use. Throws SqlError as buildPlan does
// (failures are not cached). Not thread-safe: the program runs its SQL on one thread.
std::shared_ptr<const Plan> cachedPlan(const std::string &text);

} // namespace tsql
