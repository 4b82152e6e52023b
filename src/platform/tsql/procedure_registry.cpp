/*
 * Keeps every procedure in one map keyed by a normalized name, so add and find agree on bracketed,
 * "dbo."-prefixed or differently cased spellings; global hands out a single function-local static
 * instance.
 */
#include "platform/tsql/procedure_registry.h"

#include <cctype>

namespace tsql {

namespace {

// "dbo.KV_X", "[dbo].[kv_x]" and "KV_X" are the same procedure.
std::string keyOf(const std::string &name)
{
    std::string key;
    for (char c : name)
        if (c != '[' && c != ']')
            key += char(std::toupper(static_cast<unsigned char>(c)));
    if (key.rfind("DBO.", 0) == 0)
        key.erase(0, 4);
    return key;
}

} // namespace

void ProcedureRegistry::add(const std::string &name, Procedure proc)
{
    // A second add under an equal key replaces the earlier procedure.
    procs_[keyOf(name)] = std::move(proc);
}

const Procedure *ProcedureRegistry::find(const std::string &name) const
{
    const auto it = procs_.find(keyOf(name));
    return it == procs_.end() ? nullptr : &it->second;
}

ProcedureRegistry &ProcedureRegistry::global()
{
    static ProcedureRegistry registry;
    return registry;
}

} // namespace tsql
