// The connection texts the data-access object builds from its values. Values
// go in as written, except one that would change the text's shape (a ";" that
// would end it and start another setting, or an opening brace or quote that
// the reader takes for quoting): that one is put in braces, "}" doubled,
// which the data layer reads back as the single value it was.
#pragma once

#include <string>

namespace data {

// `value` as it may stand after "key=" in a connection text.
std::string connectionValue(const std::string &value);

std::string oracleConnectionText(const std::string &dataSource, const std::string &user, const std::string &password);

// The SQL Server text, with "Connect Timeout=5;" unless the text already
// names a time-out, then `extended`.
std::string sqlServerConnectionText(const std::string &server, const std::string &database, const std::string &user,
                                    const std::string &password, const std::string &extended);

// A database file opened by its provider (`userKey`/`passwordKey` the names of the two settings).
std::string fileConnectionText(const std::string &provider, const std::string &file, const std::string &userKey,
                               const std::string &user, const std::string &passwordKey, const std::string &password,
                               const std::string &extended);

} // namespace data
