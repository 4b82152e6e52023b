#include "platform/adodb/command.h"

#include "platform/adodb/ado_error.h"
#include "platform/adodb/connection_state.h"
#include "platform/adodb/data_types.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/recordset_core.h"

namespace adodb {

void Parameters::append(Parameter parameter)
{
    items_.push_back(std::move(parameter));
}

Parameter &Parameters::item(int index)
{
    if (index < 0 || index >= count())
        throw adoError(errnum::ItemNotFound, CommandSource);
    return items_[static_cast<std::size_t>(index)];
}

Parameter &Parameters::item(std::string_view name)
{
    for (Parameter &p : items_)
        if (detail::sameName(p.name(), name))
            return p;
    throw adoError(errnum::ItemNotFound, CommandSource);
}

void Parameters::remove(int index)
{
    item(index);
    items_.erase(items_.begin() + index);
}

Parameter Command::createParameter(std::string name, DataType type, ParameterDirection direction, long size,
                                   rt::Variant value) const
{
    return Parameter(std::move(name), type, direction, size, std::move(value));
}

Recordset Command::execute(long *recordsAffected, long options)
{
    const auto &conn = connection_.shared();
    detail::Session &session = conn->open();
    detail::RecordsetQuery q;
    q.text = text_;
    CommandType type = type_;
    if (options > 0 && (options & 4))
        type = CommandType::StoredProc;
    else if (options > 0 && (options & (2 | 512)))
        type = CommandType::Table;
    q.procedure = type == CommandType::StoredProc;
    if (type == CommandType::Table || type == CommandType::TableDirect)
        q.text = "SELECT * FROM " + text_;
    for (const Parameter &p : parameters_) {
        // Only input reaches the provider; output and return values are not read back.
        if (p.direction() == ParameterDirection::Input || p.direction() == ParameterDirection::InputOutput ||
            p.direction() == ParameterDirection::Unknown)
            q.params.push_back(p.type() == DataType::Variant || p.type() == DataType::Empty
                                   ? p.value()
                                   : detail::coerceToField(p.value(), p.type()));
    }
    session.setCommandTimeout(timeout_);
    detail::ExecResult result;
    try {
        result = conn->call(
            [&] { return q.procedure ? session.callProcedure(q.text, q.params) : session.execute(q.text, q.params); });
    } catch (...) {
        session.setCommandTimeout(conn->commandTimeout);
        throw;
    }
    session.setCommandTimeout(conn->commandTimeout);
    if (recordsAffected)
        *recordsAffected = static_cast<long>(result.rowsAffected);
    Recordset rs;
    bool noRecords = options > 0 && (options & 128);
    if (!result.rows || noRecords)
        return rs;
    detail::RecordsetCore &core = detail::RecordsetAccess::core(rs);
    core.source = text_;
    core.openResult(conn, std::move(q), CursorType::ForwardOnly, LockType::ReadOnly, conn->cursorLocation,
                    std::move(result.rows));
    return rs;
}

} // namespace adodb
