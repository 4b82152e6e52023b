#include "ftp_test_server.h"

#include "test_server.h"
#include "waiting.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace testsupport {

namespace {

class FtpServerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        root = makeTemporaryFolder("ftp-root-");
        logFolder = makeTemporaryFolder("ftp-log-");
        ::setenv("FTP_COMMAND_LOG", commandLog().c_str(), 1);
        ::setenv("FTP_MISBEHAVIOUR", misbehaviour().c_str(), 1);
        ::setenv("FTP_EVENT_LOG", eventLog().c_str(), 1);
        const std::pair<FtpCuenta, const char *> peculiares[] = {
            {FtpCuentaSoloSubida, "solo-subida"},
            {FtpCuentaMkdExistente, "mkd-existente"},
            {FtpCuentaPeculiar, "solo-subida,mkd-existente"},
            {FtpCuentaListaCorta, "lista-corta"},
            {FtpCuentaListaDemorada, "lista-demorada"},
            {FtpCuentaSinPuntos, "sin-puntos"},
            {FtpCuentaLatin1, "latin1"},
            {FtpCuentaListaTruncada, "lista-truncada"},
        };
        std::vector<std::string> argumentos;
        for (const auto &[cuenta, rasgos] : peculiares)
            argumentos.insert(argumentos.end(), {"--peculiar", cuenta.usuario, rasgos});
        argumentos.insert(argumentos.end(), {root, FtpUser, FtpPassword});
        for (const auto &[cuenta, rasgos] : peculiares) {
            argumentos.push_back(cuenta.usuario);
            argumentos.push_back(cuenta.password);
        }
        for (const FtpCuenta &cuenta : FtpCuentasExtra) {
            argumentos.push_back(cuenta.usuario);
            argumentos.push_back(cuenta.password);
        }
        if (!server.start(supportFolder() + "/ftp_server.py", argumentos))
            throw std::runtime_error("the FTP test server did not start: " + server.error());
    }
    void TearDown() override
    {
        server.stop();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        std::filesystem::remove_all(logFolder, ignored);
    }

    std::string commandLog() const { return logFolder + "/commands.log"; }
    std::string misbehaviour() const { return logFolder + "/misbehaviour"; }
    std::string eventLog() const { return logFolder + "/events.log"; }

    TestServer server;
    std::string root;
    std::string logFolder;
};

FtpServerEnvironment *environment()
{
    static auto *shared =
        static_cast<FtpServerEnvironment *>(::testing::AddGlobalTestEnvironment(new FtpServerEnvironment));
    return shared;
}

// The lines of a log the server writes.
std::vector<std::string> linesOf(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream log(path);
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

// Registered before main runs the tests.
[[maybe_unused]] const auto registered = environment();

} // namespace

int FtpTestServer::port()
{
    return environment()->server.port("port");
}

std::string FtpTestServer::root()
{
    return environment()->root;
}

void FtpTestServer::clear()
{
    for (const auto &entry : std::filesystem::directory_iterator(root()))
        std::filesystem::remove_all(entry.path());
    clearLog();
    misbehave("");
}

void FtpTestServer::misbehave(const std::string &lines)
{
    // Written whole under another name, then moved into place: the server
    // never reads half of it.
    const std::string path = environment()->misbehaviour();
    {
        // Each ask its own text, so that the server counts the STORs of a
        // name anew ("nth-stor") even when the same lines are asked again.
        static int asks = 0;
        std::ofstream(path + ".new", std::ios::trunc) << "# ask " << ++asks << "\n" << lines;
    }
    std::filesystem::rename(path + ".new", path);
    std::ofstream(environment()->eventLog(), std::ios::trunc);
}

std::string FtpTestServer::replyText(const std::string &asked)
{
    std::string text = asked;
    for (std::size_t at = 0; (at = text.find("\\n", at)) != std::string::npos; at += 2)
        text.replace(at, 2, "\r\n");
    return text;
}

std::vector<std::string> FtpTestServer::events()
{
    return linesOf(environment()->eventLog());
}

bool FtpTestServer::waitForEvent(const std::string &line)
{
    return waitUntil([&] {
        const auto done = events();
        return std::find(done.begin(), done.end(), line) != done.end();
    });
}

void FtpTestServer::clearLog()
{
    std::ofstream(environment()->commandLog(), std::ios::trunc);
}

std::vector<std::string> FtpTestServer::commandLog()
{
    return linesOf(environment()->commandLog());
}

} // namespace testsupport
