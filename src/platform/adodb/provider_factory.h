// The providers' entry points: each opens a session for a resolved target.
#pragma once

#include "platform/adodb/connection_target.h"
#include "platform/adodb/provider.h"

#include <memory>

namespace adodb::detail {

std::unique_ptr<Session> openSqliteSession(const Target &target, int commandTimeout);
std::unique_ptr<Session> openOdbcSession(const Target &target, int connectionTimeout, int commandTimeout);

} // namespace adodb::detail
