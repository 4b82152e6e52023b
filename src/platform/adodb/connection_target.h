// Which provider a connection text goes to, and what that provider opens.
#pragma once

#include "platform/adodb/constants.h"

#include <string>

namespace adodb::detail {

enum class ProviderKind { SQLite, Odbc };

struct Target
{
    ProviderKind kind = ProviderKind::Odbc;
    Dialect dialect = Dialect::Other;
    std::string provider;       // what Connection::provider() answers
    std::string database;       // the name report texts may use for it as a DSN
    std::string file;           // SQLite: the database file
    std::string folder;         // SQLite: the folder of further databases
    bool jet = false;           // SQLite opened from a Jet text: open failures report Jet's numbers
    std::string odbcText;       // ODBC: the text for the driver manager
    int loginTimeout = -1;      // "Connect Timeout" of the text, seconds
    std::string registeredText; // the text to remember for the DSN lookups; empty when not to remember
    // SQLite: the file (its device and inode, "<device>:<inode>") the text
    // must still name; empty for any. Set when the text is opened again
    // after its file left the path under an open connection.
    std::string sameFileAs;
};

// Throws rt::Error 3706 for a provider the layer does not know, 3001 for a
// text that names no database to open.
Target resolveTarget(const std::string &text, const std::string &user, const std::string &password);

} // namespace adodb::detail
