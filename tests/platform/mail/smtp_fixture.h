// The SMTP test server of this program, started once and shared by its tests
// (tests/support/smtp_server.py on 127.0.0.1), and the messages it saved.
#pragma once

#include "test_server.h"

#include <QJsonObject>
#include <string>
#include <vector>

namespace mailtest {

constexpr const char *User = "remitente@x.test";
constexpr const char *Password = "Cl4ve-de-prueba-7781";

struct SmtpServer
{
    static SmtpServer &instance();
    SmtpServer();
    ~SmtpServer();
    testsupport::TestServer server;
    std::string folder;
    int plain() const { return server.port("plain"); }
    int starttls() const { return server.port("starttls"); }
    int smtps() const { return server.port("smtps"); }
    // As plain(), offering SMTPUTF8.
    int utf8() const { return server.port("utf8"); }
    std::string certificate() const { return server.value("cert"); }
    // The summaries of the messages saved so far, in order.
    std::vector<QJsonObject> saved() const;
};

// Recipient lists of which the test server puts some off: 451 for one of
// two, 452 for 20 of 120.
struct RefusalCase
{
    const char *name;
    std::vector<std::string> to;
};
std::vector<RefusalCase> refusalCases();
// Whether the test server puts `address` off ("busy..." 451, "full..." 452).
bool putOff(const std::string &address);

// A port on 127.0.0.1 that nothing listens on.
int closedPort();

// A port on 127.0.0.1 that takes connections and never says a word, while
// the object lives.
class SilentListener
{
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace mailtest
