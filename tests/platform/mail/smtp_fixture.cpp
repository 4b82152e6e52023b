#include "smtp_fixture.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <filesystem>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace mailtest {

SmtpServer::SmtpServer() : folder(testsupport::makeTemporaryFolder("smtp-test-"))
{
    // A failed start throws. Because instance() holds a function-local static, the next call tries
    // again.
    if (!server.start(testsupport::supportFolder() + "/smtp_server.py", {folder, User, Password},
                      std::chrono::seconds(20)))
        throw std::runtime_error("the SMTP test server did not start: " + server.error());
}

SmtpServer::~SmtpServer()
{
    server.stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

SmtpServer &SmtpServer::instance()
{
    // Built on first use, initialised once even across threads, destroyed at program exit.
    static SmtpServer shared;
    return shared;
}

std::vector<QJsonObject> SmtpServer::saved() const
{
    std::vector<QJsonObject> out;
    // Reads 1.json, 2.json and so on until the first file that will not open. Unparsable JSON
    // gives an empty object.
    for (int n = 1;; ++n) {
        QFile file(QString::fromStdString(folder + "/" + std::to_string(n) + ".json"));
        if (!file.open(QIODevice::ReadOnly))
            break;
        out.push_back(QJsonDocument::fromJson(file.readAll()).object());
    }
    return out;
}

std::vector<RefusalCase> refusalCases()
{
    std::vector<std::string> many;
    // i % 6 == 5 picks i = 5, 11, …, 119: 20 "full" addresses among 120.
    for (int i = 0; i < 120; ++i)
        many.push_back((i % 6 == 5 ? "full" : "cliente") + std::to_string(i) + "@x.test");
    return {{"451 for one of two", {"busy1@x.test", "cliente@x.test"}}, {"452 for 20 of 120", many}};
}

bool putOff(const std::string &address)
{
    return address.starts_with("busy") || address.starts_with("full");
}

int closedPort()
{
    // Bound and closed again: nothing listens there afterwards.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

// With a backlog of 16, the kernel completes connections that are never accepted.
SilentListener::SilentListener()
{
    // The kernel completes connections into the backlog; nobody accepts them.
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(fd_, 16);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
}

SilentListener::~SilentListener()
{
    ::close(fd_);
}

} // namespace mailtest
