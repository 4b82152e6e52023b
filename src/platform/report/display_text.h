// The text a report shows for a value: by the column's pattern, or by the
// value's kind ("dd/mm/yyyy", "#,##0.00"). A ledger's lines are dates and
// amounts of whole cents in those two forms, a few hundred thousand of them
// in a long statement: those are written straight from the value's parts,
// the rest by the runtime's Format.
#pragma once

#include "platform/runtime/variant.h"

#include <string>

namespace report {

std::string display(const rt::Variant &value, const std::string &pattern);

} // namespace report
