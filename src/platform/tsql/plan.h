// A translated text: the steps that carry out a SQL Server batch on SQLite.
// Built once per distinct text and cached (translation_cache.h).
#pragma once

#include "platform/tsql/value.h"

#include <string>
#include <vector>

namespace tsql {

struct ExecArg
{
    Value value;
    bool isParam = false; // takes the next positional parameter instead of `value`
};

struct Step
{
    enum Kind {
        Sql,      // `sql` is SQLite text: one statement
        Begin,    // BEGIN TRANSACTION
        Commit,   // COMMIT TRANSACTION
        Rollback, // ROLLBACK TRANSACTION
        If,       // `sql` yields one row with 1 or 0; then `thenSteps`, else `elseSteps`
        Exec,     // run procedure `procedure` with `args`
        Nothing,  // SET NOCOUNT and the like: accepted, nothing to do on SQLite
    };
    Kind kind = Nothing;
    std::string sql;
    int paramCount = 0; // "?" in `sql`
    std::string procedure;
    std::vector<ExecArg> args;
    std::vector<Step> thenSteps;
    std::vector<Step> elseSteps;
};

struct Plan
{
    std::vector<Step> steps;
    std::vector<std::string> attach; // other databases the text names (four-part names)
};

// Throws SqlError (native 102) naming the construct it cannot translate.
Plan buildPlan(const std::string &sqlServerText);

} // namespace tsql
