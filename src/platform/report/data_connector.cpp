#include "platform/report/data_connector.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/connection_text.h"
#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"

#include <cctype>
#include <map>

namespace report {
namespace {

class LogonConnector : public DataConnector
{
public:
    adodb::Connection connect(const Logon &logon) override
    {
        // Built as pairs, so that a password holding ";" stays one value.
        const std::string text = textOf(logon);
        if (logon.empty())
            throw engineError(errnum::NoConnection, "El reporte no tiene conexión con una base de datos");
        auto it = open_.find(text);
        if (it != open_.end() && it->second.state() == adodb::ObjectState::Open)
            return it->second;
        adodb::Connection c;
        try {
            c.open(text);
        } catch (const rt::Error &e) {
            // The data layer may quote what it was given; the password stays here.
            throw rt::Error(e.number(), withoutSecret(e.description(), logon.password), e.source());
        }
        open_[text] = c;
        return c;
    }

    void forget(const Logon &logon) override
    {
        for (auto it = open_.begin(); it != open_.end();) {
            if (it->first == textOf(logon))
                it = open_.erase(it);
            else
                ++it;
        }
    }

private:
    static std::string textOf(const Logon &logon)
    {
        if (logon.server.empty())
            return logon.connectionText;
        adodb::ConnectionText ct;
        ct.set({"DSN"}, logon.server);
        ct.set({"UID"}, logon.user);
        ct.set({"PWD"}, logon.password);
        return ct.toString();
    }

    std::map<std::string, adodb::Connection> open_;
};

class FixedConnector : public DataConnector
{
public:
    explicit FixedConnector(adodb::Connection c) : c_(std::move(c)) {}
    adodb::Connection connect(const Logon &) override { return c_; }

private:
    adodb::Connection c_;
};

std::shared_ptr<DataConnector> &slot()
{
    static std::shared_ptr<DataConnector> connector = makeLogonConnector();
    return connector;
}

} // namespace

std::shared_ptr<DataConnector> makeLogonConnector()
{
    return std::make_shared<LogonConnector>();
}
std::shared_ptr<DataConnector> makeFixedConnector(const adodb::Connection &connection)
{
    return std::make_shared<FixedConnector>(connection);
}

DataConnector &dataConnector()
{
    return *slot();
}
void setDataConnector(std::shared_ptr<DataConnector> connector)
{
    slot() = connector ? std::move(connector) : makeLogonConnector();
}

namespace {
TableNames &tableNames()
{
    static TableNames names;
    return names;
}
} // namespace

void setTableNames(TableNames names)
{
    tableNames() = std::move(names);
}

std::string tableToRead(const std::string &table)
{
    return tableNames() ? tableNames()(table) : table;
}

namespace {

// Whether the text at `at` is the value of a password key: "PWD=", "Password =",
// the value possibly opened by a brace or a quote. The suite's login password
// is the database's name, so the same word elsewhere (the database a message
// names) is no secret and stays readable.
bool standsAsPassword(const std::string &text, std::size_t at)
{
    std::size_t i = at;
    if (i > 0 && (text[i - 1] == '{' || text[i - 1] == '\'' || text[i - 1] == '"'))
        --i;
    while (i > 0 && text[i - 1] == ' ')
        --i;
    if (i == 0 || text[i - 1] != '=')
        return false;
    --i;
    while (i > 0 && text[i - 1] == ' ')
        --i;
    const std::size_t end = i;
    while (i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1])))
        --i;
    std::string key = text.substr(i, end - i);
    for (char &c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return key == "PWD" || key == "PASSWORD";
}

} // namespace

std::string withoutSecret(std::string text, const std::string &secret)
{
    if (secret.empty())
        return text;
    std::size_t at = text.find(secret);
    while (at != std::string::npos) {
        if (!standsAsPassword(text, at)) {
            at = text.find(secret, at + 1);
            continue;
        }
        text.replace(at, secret.size(), "***");
        at = text.find(secret, at + 3);
    }
    return text;
}

} // namespace report
