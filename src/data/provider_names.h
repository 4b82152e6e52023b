// The names of the OLE DB providers the data-access object knows. Connection
// texts written for the original still carry them, and the connection set-up
// recognises SQL Server by the last one.
#pragma once

#include <string>

namespace data {

inline std::string pJETOLEDB40()
{
    return "Microsoft.Jet.OLEDB.4.0";
}

inline std::string pJETOLEDB35()
{
    return "Microsoft.Jet.OLEDB.3.51";
}

inline std::string pSQLOLEDB()
{
    return "SQLOLEDB";
}

} // namespace data
