// Data-source names of report connection texts ("DSN=<name>; UID=..."): a
// name resolves first to a database the program has opened, then to the
// databases beside an opened SQLite file, and last to an ODBC DSN.
#pragma once

#include <optional>
#include <string>

namespace adodb {

class DataSources
{
public:
    static DataSources &global();

    // Remembers the connection text that opened database `name`.
    void remember(const std::string &name, const std::string &connectionText);
    // The connection text for `name` (user and password from the caller's text
    // are put in by the connection), or nothing when only ODBC may know it.
    std::optional<std::string> resolve(const std::string &name) const;
    void forget(const std::string &name);

private:
    struct Impl;
    DataSources();
    ~DataSources();
    Impl *d_;
};

} // namespace adodb
