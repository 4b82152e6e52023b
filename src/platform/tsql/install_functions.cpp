#include "platform/tsql/executor.h"
#include "platform/tsql/numeric_type.h"
#include "platform/tsql/registration.h"

namespace tsql {

void installFunctions(sqlite3 *db)
{
    registerCollation(db);
    registerLike(db);
    // Held by the functions below from their registration on; freed with the last of them.
    const auto types = std::make_shared<ColumnTypes>();
    registerPlus(db, types);
    registerArithmetic(db, types);
    registerSum(db, types);
    registerConvert(db, types);
    registerDateComparison(db, types);
    registerDateOrder(db);
    registerTextFunctions(db);
    registerDateFunctions(db);
    registerCatalogFunctions(db);
}

} // namespace tsql
