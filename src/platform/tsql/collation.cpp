// The TSQL collation that the demo schema puts on every text column: the
// server's own order of text (platform/runtime/text_collation.h).
#include "platform/runtime/text_collation.h"
#include "platform/tsql/registration.h"

#include "platform/tsql/sqlite_api.h"

namespace tsql {

namespace {

int collate(void *, int n1, const void *p1, int n2, const void *p2)
{
    return rt::compareCollated(std::string_view(static_cast<const char *>(p1), std::size_t(n1)),
                               std::string_view(static_cast<const char *>(p2), std::size_t(n2)));
}

} // namespace

void registerCollation(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "TSQL", SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace tsql
