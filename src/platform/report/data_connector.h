// How the engine reaches the database. A report names its data by a logon
// (the connection text "DSN=...; UID=...; PWD=..." and its three parts); the
// program either installs a connector that hands out its own open
// connection, or leaves the default, which opens one connection per logon
// through the data layer (data-source names resolve there) and keeps it.
// The password lives only here, in memory: never in a log, an error text
// or a saved report.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace adodb {
class Connection;
}

namespace report {

struct Logon
{
    std::string connectionText;
    std::string server;
    std::string user;
    std::string password;

    bool empty() const { return connectionText.empty() && server.empty(); }
};

class DataConnector
{
public:
    virtual ~DataConnector() = default;
    // An open connection for `logon`; throws rt::Error when there is none.
    virtual adodb::Connection connect(const Logon &logon) = 0;
    // Drops what is kept for `logon` (a connection that was lost), so that
    // the next connect opens it again.
    virtual void forget(const Logon &) {}
};

// Opens "DSN=server; UID=user; PWD=password" (or the connection text when the
// parts are blank) once per distinct logon.
std::shared_ptr<DataConnector> makeLogonConnector();
// Always the given connection, whatever the logon says.
std::shared_ptr<DataConnector> makeFixedConnector(const adodb::Connection &connection);

// The connector every run uses; the logon connector until one is installed.
DataConnector &dataConnector();
void setDataConnector(std::shared_ptr<DataConnector> connector);

// The name under which the engine reads a definition's table. The program
// reads some tables through restricted views for users who may not see them
// whole; until it installs its rule, every table is read as named.
using TableNames = std::function<std::string(const std::string &table)>;
void setTableNames(TableNames names);
std::string tableToRead(const std::string &table);

// `text` with `secret` replaced by "***" wherever it stands as the value of a
// password key ("PWD=", "Password="); elsewhere the same word stays.
std::string withoutSecret(std::string text, const std::string &secret);

} // namespace report
