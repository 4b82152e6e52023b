// Settings the providers take from the program's configuration. The program
// fills them at start from its ini file; until then the defaults apply.
#pragma once

#include <string>

namespace adodb {

struct ProviderSettings
{
    // ODBC driver names that the OLE DB provider names of the suite go to.
    std::string odbcDriverSqlServer = "FreeTDS";
    std::string odbcDriverOracle = "Oracle";
};

ProviderSettings &providerSettings();

} // namespace adodb
