// Catalogue rowsets (OpenSchema): the provider's tables and columns laid out
// in the columns and order callers of the original read.
#pragma once

#include "platform/adodb/provider.h"

#include <vector>

namespace adodb::detail {

struct SchemaRowset
{
    std::vector<ColumnInfo> columns;
    std::vector<Row> rows;
};

// Throws rt::Error 3251 for a schema the layer does not provide.
SchemaRowset schemaRowset(Session &session, SchemaEnum schema, const std::vector<rt::Variant> &restrictions);

} // namespace adodb::detail
