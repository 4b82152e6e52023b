/*
 * Turns a connection text into a Target that says which provider opens it and with what.
 * resolveTarget parses the text and writes in a separately given user and password. resolve then
 * checks the cases in a fixed order. Jet and ACE texts, and texts whose server names "sqlite:",
 * become SQLite files. A DSN known to DataSources is replaced once by its registered text. SQL
 * Server and Oracle providers get an ODBC text rebuilt for their driver, and MSDASQL texts pass on
 * as written. An unknown provider throws 3706, and a SQLite text with no file or database name
 * throws 3001.
 */
#include "platform/adodb/connection_target.h"

#include "platform/adodb/ado_error.h"
#include "platform/adodb/connection_text.h"
#include "platform/adodb/data_sources.h"
#include "platform/adodb/data_types.h"
#include "platform/adodb/provider_settings.h"

#include <algorithm>
#include <filesystem>

namespace adodb::detail {

namespace {

// The first key of each list is the name ConnectionText::set writes when the text holds none of
// the aliases.
const KeyList ServerKeys = {"Server", "Address", "Addr", "Network Address"};
const KeyList DatabaseKeys = {"Database", "Initial Catalog"};
const KeyList UserKeys = {"UID", "User ID", "User Id", "User", "UserId"};
const KeyList PasswordKeys = {"PWD", "Password"};
const KeyList TimeoutKeys = {"Connect Timeout", "Connection Timeout", "Timeout"};

// A text shorter than the prefix never matches; otherwise its leading piece is compared with
// sameName, as keys are.
bool startsWithFolded(const std::string &text, std::string_view prefix)
{
    return text.size() >= prefix.size() && sameName(text.substr(0, prefix.size()), prefix);
}

// Stored paths may use backslashes as the original did.
std::string slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Gives -1 when the key is absent, empty, not a number or out of int range; std::stoi reads
// leading digits, so "30s" gives 30.
int timeoutOf(const ConnectionText &ct)
{
    auto v = ct.find(TimeoutKeys);
    if (!v || v->empty())
        return -1;
    try {
        return std::stoi(*v);
    } catch (...) {
        return -1;
    }
}

// For folder "C:\data" and database "Orders", this gives file "C:/data/Orders.db" and database
// "Orders". The extension test is case-sensitive, so "x.DB" becomes "x.DB.db" with database
// "x.DB".
Target sqliteTarget(const std::string &folder, std::string database, const std::string &provider)
{
    if (database.empty())
        throw adoError(errnum::BadArguments, ConnectionSource);
    Target t;
    t.kind = ProviderKind::SQLite;
    t.dialect = Dialect::SQLite;
    t.provider = provider;
    t.folder = slashes(folder);
    std::string file = database;
    if (std::filesystem::path(file).extension() != ".db")
        file += ".db";
    t.file = (std::filesystem::path(t.folder) / file).string();
    t.database = std::filesystem::path(file).stem().string();
    return t;
}

// "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=DB;Pwd=DB;" in the words of an ODBC driver.
std::string sqlServerOdbcText(const ConnectionText &ct)
{
    ConnectionText out;
    // The driver name comes from the provider settings, not from the text.
    out.set({"DRIVER"}, providerSettings().odbcDriverSqlServer);
    std::string server = ct.value(ServerKeys);
    if (server.empty())
        server = ct.value({"Data Source"});
    // "host,port" is the server's own way to give a port; the driver wants it apart.
    auto comma = server.find(',');
    if (comma != std::string::npos) {
        out.set({"SERVER"}, server.substr(0, comma));
        out.set({"PORT"}, server.substr(comma + 1));
    } else {
        out.set({"SERVER"}, server);
    }
    if (auto db = ct.find(DatabaseKeys))
        out.set({"DATABASE"}, *db);
    if (auto user = ct.find(UserKeys))
        out.set({"UID"}, *user);
    if (auto pwd = ct.find(PasswordKeys))
        out.set({"PWD"}, *pwd);
    // Only "SSPI", "true" or "yes" turn on trusted login; any other value, or none, leaves it off.
    std::string integrated = ct.value({"Integrated Security", "Trusted_Connection"});
    if (sameName(integrated, "SSPI") || sameName(integrated, "true") || sameName(integrated, "yes"))
        out.set({"Trusted_Connection"}, "Yes");
    // Asked for only when the configured driver is FreeTDS.
    if (sameName(providerSettings().odbcDriverSqlServer, "FreeTDS"))
        out.set({"ClientCharset"}, "UTF-8");
    return out.toString();
}

std::string oracleOdbcText(const ConnectionText &ct)
{
    ConnectionText out;
    out.set({"DRIVER"}, providerSettings().odbcDriverOracle);
    // The Oracle service comes from Data Source, or from Server when Data Source is absent.
    out.set({"DBQ"}, ct.value({"Data Source", "Server"}));
    if (auto user = ct.find(UserKeys))
        out.set({"UID"}, *user);
    if (auto pwd = ct.find(PasswordKeys))
        out.set({"PWD"}, *pwd);
    return out.toString();
}

// The order of the checks decides the provider: a Jet or ACE provider wins over any server key,
// and "sqlite:" wins over the DSN lookup. `depth` allows a single DSN substitution.
Target resolve(ConnectionText ct, const std::string &original, int depth)
{
    std::string provider = ct.value({"Provider"});
    std::string server = ct.value(ServerKeys);
    std::string dataSource = ct.value({"Data Source"});

    // Jet and ACE files are opened as SQLite files (an Access file cannot be
    // read: the open fails as for any file that is not a database).
    if (startsWithFolded(provider, "Microsoft.Jet.OLEDB") || startsWithFolded(provider, "Microsoft.ACE.OLEDB")) {
        std::filesystem::path file(slashes(dataSource));
        if (file.empty())
            throw adoError(errnum::BadArguments, ConnectionSource);
        Target t;
        t.kind = ProviderKind::SQLite;
        t.dialect = Dialect::SQLite;
        t.provider = provider;
        t.jet = true;
        t.file = file.string();
        // A bare file name with no folder part uses "." as its folder.
        t.folder = file.has_parent_path() ? file.parent_path().string() : ".";
        t.database = file.stem().string();
        t.registeredText = original;
        return t;
    }

    // Server is checked before Data Source; substr(7) drops the seven characters of "sqlite:", so
    // "Server=sqlite:/srv/db;Database=Main" opens "/srv/db/Main.db".
    std::string sqliteServer = !server.empty() ? server : dataSource;
    if (startsWithFolded(sqliteServer, "sqlite:")) {
        Target t = sqliteTarget(sqliteServer.substr(7), ct.value(DatabaseKeys),
                                provider.empty() ? std::string("MSDASQL") : provider);
        t.registeredText = original;
        return t;
    }

    // A data-source name the program knows better than ODBC does.
    if (!ct.has({"Driver"}) && depth == 0) {
        if (auto dsn = ct.find({"DSN"}); dsn && !dsn->empty()) {
            if (auto known = DataSources::global().resolve(*dsn)) {
                ConnectionText target = ConnectionText::parse(*known);
                // A non-empty user or password in the caller's text overrides the one in the
                // registered text.
                if (auto user = ct.find(UserKeys); user && !user->empty())
                    target.set(UserKeys, *user);
                if (auto pwd = ct.find(PasswordKeys); pwd && !pwd->empty())
                    target.set(PasswordKeys, *pwd);
                Target t = resolve(target, target.toString(), depth + 1);
                // A target reached through a DSN is never remembered for later DSN lookups.
                t.registeredText.clear();
                return t;
            }
        }
    }

    Target t;
    t.kind = ProviderKind::Odbc;
    // The time-out is read only for ODBC targets; SQLite targets keep -1.
    t.loginTimeout = timeoutOf(ct);
    // A text with a Server but no Provider, Driver or DSN key is taken as SQL Server.
    if (startsWithFolded(provider, "SQLOLEDB") || startsWithFolded(provider, "SQLNCLI") ||
        startsWithFolded(provider, "MSOLEDBSQL") ||
        (provider.empty() && !server.empty() && !ct.has({"Driver", "DSN"}))) {
        t.provider = provider.empty() ? "SQLOLEDB" : provider;
        t.dialect = Dialect::SqlServer;
        t.odbcText = sqlServerOdbcText(ct);
        t.database = ct.value(DatabaseKeys);
        t.registeredText = original;
        return t;
    }
    if (startsWithFolded(provider, "OraOLEDB") || startsWithFolded(provider, "MSDAORA")) {
        t.provider = provider;
        t.dialect = Dialect::Oracle;
        t.odbcText = oracleOdbcText(ct);
        t.database = dataSource;
        t.registeredText = original;
        return t;
    }
    // Any other named provider is refused here, after the SQLite, SQL Server and Oracle checks
    // have had their turn.
    if (!provider.empty() && !startsWithFolded(provider, "MSDASQL"))
        throw adoError(errnum::ProviderNotFound, ConnectionSource);

    // A plain ODBC text ("Driver=...;" or "DSN=...;"): it goes out as written.
    t.provider = "MSDASQL";
    // Provider and the time-out keys are removed because the time-out travels in loginTimeout
    // instead. registeredText stays empty, so plain ODBC texts are never remembered.
    ct.remove({"Provider"});
    ct.remove(TimeoutKeys);
    t.odbcText = ct.toString();
    t.database = ct.value(DatabaseKeys);
    return t;
}

} // namespace

// Without a separate user or password, the caller's text is kept byte for byte as the original.
// With either one, the rewritten text, holding the overriding values, becomes the original.
Target resolveTarget(const std::string &text, const std::string &user, const std::string &password)
{
    ConnectionText ct = ConnectionText::parse(text);
    std::string original = text;
    if (!user.empty() || !password.empty()) {
        if (!user.empty())
            ct.set(UserKeys, user);
        if (!password.empty())
            ct.set(PasswordKeys, password);
        original = ct.toString();
    }
    return resolve(std::move(ct), original, 0);
}

} // namespace adodb::detail
