#include "platform/adodb/as_written.h"

#include "platform/adodb/connection_state.h"

namespace adodb {

long long executeAsWritten(Connection &connection, const std::string &statement)
{
    detail::ConnectionState &state = *connection.shared();
    detail::Session &session = state.open();
    return state.call([&] { return session.executeNative(statement, {}); });
}

} // namespace adodb
