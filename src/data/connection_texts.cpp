/*
 * Builds the Oracle, SQL Server and file-database connection texts, passing each value through
 * connectionValue so that it cannot change the text's shape.
 */
#include "data/connection_texts.h"

#include "data/provider_names.h"
#include "platform/runtime/strings.h"

namespace data {

// Braces are needed only when the value holds ";" or its first non-blank character is a brace or
// quote. For example, p}w;1 becomes {p}}w;1}, while an empty or all-blank value is returned as it
// is.
std::string connectionValue(const std::string &value)
{
    // The reader skips blanks before a value and then looks for a quote.
    const std::size_t first = value.find_first_not_of(' ');
    const bool opensQuote =
        first != std::string::npos && (value[first] == '{' || value[first] == '"' || value[first] == '\'');
    if (value.find(';') == std::string::npos && !opensQuote)
        return value;
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}')
            out += '}';
    }
    out += '}';
    return out;
}

std::string oracleConnectionText(const std::string &dataSource, const std::string &user, const std::string &password)
{
    return "Provider=OraOLEDB.Oracle.1;Data Source=" + connectionValue(dataSource) +
           ";User Id=" + connectionValue(user) + ";Password=" + connectionValue(password) + ";";
}

std::string sqlServerConnectionText(const std::string &server, const std::string &database, const std::string &user,
                                    const std::string &password, const std::string &extended)
{
    // The key reads "Database =" with a space before "=", and the Oracle text uses a fixed
    // provider, while this one takes pSQLOLEDB().
    std::string text = "PROVIDER=" + pSQLOLEDB() + ";" + "Server=" + connectionValue(server) + ";" +
                       "Database =" + connectionValue(database) + ";" + "UId=" + connectionValue(user) + ";" +
                       "Pwd=" + connectionValue(password) + ";";
    // The search ignores case and covers only the text built so far; extended is appended after
    // it.
    if (rt::InStr(1, text, "Connect Timeout=", rt::CompareMode::Text) == 0)
        text += "Connect Timeout=5;";
    return text + extended;
}

std::string fileConnectionText(const std::string &provider, const std::string &file, const std::string &userKey,
                               const std::string &user, const std::string &passwordKey, const std::string &password,
                               const std::string &extended)
{
    // userKey and passwordKey are put in as given, and only the values pass through
    // connectionValue.
    return "PROVIDER=" + connectionValue(provider) + ";" + "Data Source =" + connectionValue(file) + ";" + userKey +
           "=" + connectionValue(user) + ";" + passwordKey + "=" + connectionValue(password) + ";" + extended;
}

} // namespace data
