// The pieces installFunctions() puts on a connection, one file each.
#pragma once

#include <memory>

struct sqlite3;

namespace tsql {

class ColumnTypes;

void registerCollation(sqlite3 *db);                                                 // collation.cpp
void registerLike(sqlite3 *db);                                                      // like.cpp
void registerPlus(sqlite3 *db, const std::shared_ptr<ColumnTypes> &types);           // plus.cpp
void registerArithmetic(sqlite3 *db, const std::shared_ptr<ColumnTypes> &types);     // arithmetic.cpp
void registerSum(sqlite3 *db, const std::shared_ptr<ColumnTypes> &types);            // sum.cpp
void registerConvert(sqlite3 *db, const std::shared_ptr<ColumnTypes> &types);        // convert.cpp
void registerDateComparison(sqlite3 *db, const std::shared_ptr<ColumnTypes> &types); // date_comparison.cpp
void registerDateOrder(sqlite3 *db);                                                 // date_order.cpp
void registerTextFunctions(sqlite3 *db);                                             // text_functions.cpp
void registerDateFunctions(sqlite3 *db);                                             // date_functions.cpp
void registerCatalogFunctions(sqlite3 *db);                                          // catalog_functions.cpp

} // namespace tsql
