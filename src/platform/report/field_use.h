// The fields a run may read. A report names its fields as {TABLE.FIELD} in
// its expressions; reading only those (and leaving out lookups it reads
// nothing from) spares the query the columns of a wide work table that no
// line shows.
#pragma once

#include "platform/report/dataset.h"
#include "platform/report/definition.h"

#include <string>
#include <vector>

namespace report {

// One flag per field of `fields` (fieldsOf(definition)): true for every
// field named in an expression of the definition or in one of `texts` (the
// program's selection, formula and order texts, link fields), whether or
// not the run ends up evaluating it. An alias field nothing names is not
// computed.
std::vector<bool> fieldsNamed(const Definition &definition, const std::vector<DataField> &fields,
                              const std::vector<std::string> &texts);

} // namespace report
