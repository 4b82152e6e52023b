#include "platform/report/data_connector.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/connection_text.h"
#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"

#include <map>

namespace report {
namespace {

class LogonConnector : public DataConnector
{
public:
    adodb::Connection connect(const Logon &logon) override
    {
        std::string text = logon.connectionText;
        if (!logon.server.empty()) {
            // Built as pairs, so that a password holding ";" stays one value.
            adodb::ConnectionText ct;
            ct.set({"DSN"}, logon.server);
            ct.set({"UID"}, logon.user);
            ct.set({"PWD"}, logon.password);
            text = ct.toString();
        }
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

private:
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

std::string withoutSecret(std::string text, const std::string &secret)
{
    if (secret.empty())
        return text;
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
    return text;
}

} // namespace report
