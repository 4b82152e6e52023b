// The FTP servers Debian ships, started by the tests' one start of them
// (testsupport::StockFtpServer), on a machine whose accounts are a fresh
// Debian's: in a mount namespace of the test's own whose /etc/passwd and
// /etc/group lack "ftp" (a user only an installed FTP package adds), each
// one starts, logs the test in and lists its root. A server made to fail
// its start (an account the machine lacks, a line of configuration it does
// not know) fails at once, in its own words: what it answered, printed and
// ended with, as any test server's script that ends before it is ready. A
// port the server says is taken moves it to another one.
#include "child_answer.h"
#include "scratch_folder.h"
#include "stock_ftp_server.h"
#include "test_server.h"

#include "platform/ftp/ftp_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ArranqueStock;
using testsupport::ServidorStock;
using testsupport::StockFtpServer;

// The account a fresh machine lacks: the Debian packages of the FTP servers
// add it when they are installed, and scripts/setup only unpacks them.
constexpr const char *FtpAccount = "ftp";

// `file`'s lines less those of the account or group `name`.
std::string without(const std::string &file, const std::string &name)
{
    std::ifstream in(file);
    std::ostringstream kept;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) != 0)
            kept << line << '\n';
    return kept.str();
}

bool writeFile(const std::string &path, const std::string &text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

// Maps this user namespace's `inside` ids to `outside` ones of the namespace above.
bool mapIds(uid_t insideUser, uid_t outsideUser, gid_t insideGroup, gid_t outsideGroup)
{
    return writeFile("/proc/self/setgroups", "deny") &&
           writeFile("/proc/self/uid_map", std::to_string(insideUser) + " " + std::to_string(outsideUser) + " 1") &&
           writeFile("/proc/self/gid_map", std::to_string(insideGroup) + " " + std::to_string(outsideGroup) + " 1");
}

// Runs `body` in a child process in a mount namespace of its own whose
// /etc/passwd and /etc/group lack the account `missing` (filtered copies
// bound over them, the machine's files untouched); hands back what it
// returned, or "SKIP <why>" where no such namespace can be made. A user who
// is not root makes it as root of a user namespace of its own, and runs
// `body` as itself again in a namespace inside it.
std::string withoutAccount(const std::string &missing, const std::function<std::string()> &body)
{
    testsupport::ScratchFolder copies("cuentas-");
    std::ofstream(copies.file("passwd")) << without("/etc/passwd", missing);
    std::ofstream(copies.file("group")) << without("/etc/group", missing);
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    const auto prepare = [&]() -> std::string {
        if (user != 0 && (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !mapIds(0, user, 0, group)))
            return "SKIP no user namespace can be made here";
        if (user == 0 && ::unshare(CLONE_NEWNS) != 0)
            return "SKIP no mount namespace can be made here";
        // Private first: nothing mounted here reaches the machine's own namespace.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(copies.file("passwd").c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(copies.file("group").c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0)
            return "SKIP /etc/passwd and /etc/group cannot be bound over here";
        if (user != 0 && (::unshare(CLONE_NEWUSER) != 0 || !mapIds(user, 0, group, 0)))
            return "SKIP no user namespace can be made inside another here";
        return "";
    };
    return testsupport::answerFromChild(prepare, body);
}

// "" when the machine this process sees has no account and no group `name`.
std::string lacks(const std::string &name)
{
    if (::getpwnam(name.c_str()))
        return "the namespace still has a user " + name;
    if (::getgrnam(name.c_str()))
        return "the namespace still has a group " + name;
    return "";
}

// How a server is started: as root or as the user who starts it, the
// account it runs or serves as ("" its own), lines added to its configuration.
ArranqueStock arranque(bool comoQuienLanza, const std::string &usuario = {},
                       const std::vector<std::string> &configuracion = {})
{
    ArranqueStock a;
    a.comoQuienLanza = comoQuienLanza;
    a.usuarioDelServidor = usuario;
    a.configuracion = configuracion;
    return a;
}

struct Arranque
{
    const char *name;
    ServidorStock servidor;
    ArranqueStock arranque;
};

void PrintTo(const Arranque &a, std::ostream *os)
{
    testsupport::printCase(a.name, os);
}

class StockServerWithoutFtpAccount : public ::testing::TestWithParam<Arranque>
{
};

// Started where the accounts lack "ftp", the server greets, logs the test's
// account in and lists a folder of the root it was given.
TEST_P(StockServerWithoutFtpAccount, LogsInAndLists)
{
    const Arranque &a = GetParam();
    testsupport::ScratchFolder raiz("stock-raiz-");
    std::filesystem::create_directory(raiz.file("d"));
    std::ofstream(raiz.file("d/dentro.txt")) << "d";
    const std::string told = withoutAccount(FtpAccount, [&]() -> std::string {
        if (const std::string still = lacks(FtpAccount); !still.empty())
            return still;
        StockFtpServer servidor;
        if (!servidor.start(a.servidor, raiz.path(), {}, a.arranque))
            return servidor.skipReason().empty() ? "did not start: " + servidor.error()
                                                 : "SKIP " + servidor.skipReason();
        ftp::FtpSession sesion;
        ftp::Settings settings;
        settings.host = "127.0.0.1";
        settings.port = servidor.port();
        settings.user = servidor.user();
        settings.password = servidor.password();
        if (const ftp::Result r = sesion.login(settings); !r.ok())
            return "login refused: " + r.reply + " " + r.text;
        // Run as its launching user, vsftpd names the root by its local path.
        const std::string carpeta = (a.arranque.comoQuienLanza ? raiz.path() : "") + "/d";
        std::string listado;
        if (const ftp::Result r = sesion.list(carpeta, "LIST", listado); !r.ok())
            return "LIST refused: " + r.reply + " " + r.text;
        return listado.find("dentro.txt") != std::string::npos ? "" : "listed without dentro.txt: " + listado;
    });
    if (told.rfind("SKIP ", 0) == 0)
        GTEST_SKIP() << told.substr(5);
    EXPECT_EQ(told, "");
}

INSTANTIATE_TEST_SUITE_P(Debian, StockServerWithoutFtpAccount,
                         ::testing::Values(Arranque{"vsftpd", ServidorStock::Vsftpd, arranque(false)},
                                           Arranque{"vsftpd_as_the_launching_user", ServidorStock::Vsftpd,
                                                    arranque(true)},
                                           Arranque{"proftpd", ServidorStock::Proftpd, arranque(false)},
                                           Arranque{"pureftpd", ServidorStock::PureFtpd, arranque(false)}),
                         [](const auto &info) { return std::string(info.param.name); });

struct Falla
{
    const char *name;
    ServidorStock servidor;
    ArranqueStock arranque;
    std::vector<std::string> words; // each in the failure, in this order
};

void PrintTo(const Falla &f, std::ostream *os)
{
    testsupport::printCase(f.name, os);
}

class StockServerFailingItsStart : public ::testing::TestWithParam<Falla>
{
};

// The start fails with the server's own words, on the one port it was given.
TEST_P(StockServerFailingItsStart, FailsInTheServersWords)
{
    const Falla &f = GetParam();
    testsupport::ScratchFolder raiz("stock-raiz-");
    const std::string told = withoutAccount(FtpAccount, [&]() -> std::string {
        StockFtpServer servidor;
        if (servidor.start(f.servidor, raiz.path(), {}, f.arranque))
            return "started on port " + std::to_string(servidor.port());
        if (!servidor.skipReason().empty())
            return "SKIP " + servidor.skipReason();
        return servidor.error();
    });
    if (told.rfind("SKIP ", 0) == 0)
        GTEST_SKIP() << told.substr(5);
    const std::string start = std::string(StockFtpServer::name(f.servidor)) + " did not start on port ";
    EXPECT_TRUE(told.starts_with(start)) << told;
    std::size_t at = 0;
    for (const std::string &word : f.words) {
        at = told.find(word, at);
        ASSERT_NE(at, std::string::npos) << "\"" << word << "\" missing from: " << told;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Debian, StockServerFailingItsStart,
    ::testing::Values(Falla{"vsftpd_serving_as_ftp",
                            ServidorStock::Vsftpd,
                            arranque(false, FtpAccount),
                            {"it answered \"500 OOPS: vsftpd: cannot locate user specified in 'ftp_username':ftp\""}},
                      Falla{"vsftpd_as_launching_user_serving_as_ftp",
                            ServidorStock::Vsftpd,
                            arranque(true, FtpAccount),
                            {"it answered \"500 OOPS: vsftpd: cannot locate user specified in 'ftp_username':ftp\""}},
                      Falla{"vsftpd_with_a_line_it_does_not_know",
                            ServidorStock::Vsftpd,
                            arranque(true, "", {"no_such_setting=YES"}),
                            {"it printed \"500 OOPS: unrecognised variable in config file: no_such_setting\"",
                             "it ended with status 2"}},
                      Falla{"proftpd_running_as_ftp",
                            ServidorStock::Proftpd,
                            arranque(false, FtpAccount),
                            {"fatal: User: Unknown user 'ftp'", "it ended with status 1"}},
                      Falla{"proftpd_with_a_directive_it_does_not_know",
                            ServidorStock::Proftpd,
                            arranque(false, "", {"NoSuchDirective on"}),
                            {"fatal: unknown configuration directive 'NoSuchDirective'", "it ended with status 1"}},
                      Falla{"pureftpd_with_an_option_it_does_not_know",
                            ServidorStock::PureFtpd,
                            arranque(false, "", {"--no-such-option"}),
                            {"unrecognized option '--no-such-option'", "it ended with status"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Any test server's script (testsupport::TestServer) that ends before its
// "ready" is told at once with its exit status and what it said on its
// standard error, and its words reach the test's output too.
TEST(TestServerStart, AScriptEndingBeforeItIsReadyIsToldWithItsStatusAndWords)
{
    testsupport::ScratchFolder carpeta("servidor-");
    std::ofstream(carpeta.file("servidor.py")) << "import sys\nprint('port 21', flush=True)\n"
                                                  "sys.stderr.write('could not bind: Address already in use\\n')\n"
                                                  "sys.exit(3)\n";
    testsupport::TestServer servidor;
    EXPECT_FALSE(servidor.start(carpeta.file("servidor.py"), {}));
    EXPECT_EQ(servidor.error(), "the server ended before it was ready (exit status 3); it said: could not bind: "
                                "Address already in use");
}

// A port of 127.0.0.1 this process listens on, below 32768; 0 when none.
class HeldPort
{
public:
    HeldPort()
    {
        for (int port = 24000 + ::getpid() % 4000, tries = 0; tries < 500 && port_ == 0; ++tries, port += 7) {
            socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                ::listen(socket_, 1) == 0)
                port_ = port;
            else
                ::close(socket_);
        }
    }
    ~HeldPort()
    {
        if (port_ != 0)
            ::close(socket_);
    }
    HeldPort(const HeldPort &) = delete;
    HeldPort &operator=(const HeldPort &) = delete;
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

class StockServerOnATakenPort : public ::testing::TestWithParam<ServidorStock>
{
};

// Offered a port another program listens on, the server says so and is
// started again on another one.
TEST_P(StockServerOnATakenPort, StartsOnAnother)
{
    HeldPort held;
    ASSERT_NE(held.port(), 0);
    testsupport::ScratchFolder raiz("stock-raiz-");
    StockFtpServer servidor;
    ArranqueStock enElTomado;
    enElTomado.primerPuerto = held.port();
    if (!servidor.start(GetParam(), raiz.path(), {}, enElTomado)) {
        if (!servidor.skipReason().empty())
            GTEST_SKIP() << servidor.skipReason();
        FAIL() << servidor.error();
    }
    EXPECT_NE(servidor.port(), held.port());
}

INSTANTIATE_TEST_SUITE_P(Debian, StockServerOnATakenPort,
                         ::testing::Values(ServidorStock::Vsftpd, ServidorStock::Proftpd, ServidorStock::PureFtpd),
                         [](const auto &info) {
                             std::string nombre = StockFtpServer::name(info.param);
                             std::erase(nombre, '-');
                             return nombre;
                         });

} // namespace
