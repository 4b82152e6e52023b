// Stored procedures of the suite's database, written in C++ for SQLite.
// `EXEC name args` and stored-procedure commands are dispatched here.
#pragma once

#include "platform/tsql/value.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

struct sqlite3;

namespace tsql {

struct ProcedureContext
{
    sqlite3 *db = nullptr;
    std::string folder; // folder of the open database file (other databases live beside it)
};

// A procedure does its work on the connection and, when it returns a result
// set, answers with the SELECT text (run with `resultParams`) that yields it.
struct ProcedureResult
{
    std::optional<std::string> resultQuery;
    Values resultParams;
};

using Procedure = std::function<ProcedureResult(ProcedureContext &, const Values &args)>;

class ProcedureRegistry
{
public:
    // Names match without regard to letter case, and without a "dbo." prefix.
    void add(const std::string &name, Procedure proc);
    const Procedure *find(const std::string &name) const;

    // The registry every SQLite connection of the program uses.
    static ProcedureRegistry &global();

private:
    std::map<std::string, Procedure> procs_;
};

} // namespace tsql
