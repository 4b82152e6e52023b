// Rewrites the tokens of one SQL Server statement into SQLite's forms (table
// hints, TOP, dbo., names of other databases, CONVERT/CAST, DELETE without
// FROM, UPDATE ... FROM joins, SELECT alias = expr, @@IDENTITY). Operators
// are left to the expression writer.
#pragma once

#include "platform/tsql/tokenizer.h"

#include <string>
#include <vector>

namespace tsql {

// `attach` receives the names of other databases the statement refers to.
// Throws SqlError (native 102) for a construct it cannot translate.
Tokens rewriteStatement(const Tokens &statement, std::vector<std::string> &attach);

// Index of the matching parenthesis for every "(" and ")", -1 elsewhere.
// Deepest nesting of parentheses (and of CASE) the translator takes: it
// descends once per level, and SQLite's own parser stops at 1000.
constexpr std::size_t MaxNesting = 1000;

std::vector<int> matchParens(const Tokens &t);

} // namespace tsql
