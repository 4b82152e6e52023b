// The FTP servers as Debian ships them (vsftpd, proftpd, pure-ftpd), each
// run in the foreground for one test by tests/support/stock_ftp_server.py
// from the copy scripts/setup unpacked into the build tree, over a root
// folder of the test's own: the one place the tests start them. Each runs
// and serves as accounts every Debian system has, or as the user who started
// it; one that does not start is told at once in its own words. And a relay
// before one of them that cuts an upload's data connection after some bytes
// (tests/support/ftp_relay.py), as a connection broken on the way does. Both
// are child processes ended by their process id.
#pragma once

#include "case_name.h"
#include "test_server.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

enum class ServidorStock { Vsftpd, Proftpd, PureFtpd };

// How the server's account is set up.
struct CuentaStock
{
    bool borra = true;          // false: it may store but not delete
    bool hiddenStores = false;  // proftpd: a store kept under a hidden name until it ends
    std::int64_t topeBytes = 0; // proftpd: a store refused past this size once it began (0: none)
};

// How the server itself is run.
struct ArranqueStock
{
    // vsftpd as an operator meets a server: run as the user who starts it
    // (root or not; no chroot, no change of user), the anonymous account
    // ("anonymous", any password) reading only and starting in the root,
    // which it names by its local path; every command it receives logged,
    // for commands().
    bool comoQuienLanza = false;
    // For a test of a start that fails: the account the server runs or
    // serves as in place of its own, and lines added to its configuration
    // (pure-ftpd: arguments).
    std::string usuarioDelServidor;
    std::vector<std::string> configuracion;
    // The first port offered to it (0: one drawn free); the next only when
    // the server says that one is taken.
    int primerPuerto = 0;
};

class StockFtpServer
{
public:
    // Serves `root` (its entries handed to the server's user when it runs
    // as root). False when it did not start: skipReason() says why when the
    // server cannot run here (not unpacked, not root), error() otherwise, in
    // the server's own words (its answer, its output, its exit status).
    bool start(ServidorStock servidor, const std::string &root, const CuentaStock &cuenta = {},
               const ArranqueStock &arranque = {});
    void stop() { server_.stop(); }
    const std::string &skipReason() const { return skip_; }
    std::string error() const;

    int port() const { return server_.port("port"); }
    std::string user() const { return server_.value("user"); }
    std::string password() const { return server_.value("password"); }

    // The commands received since the start or the last forgetCommands(),
    // in order, as the client sent them ("USER anonymous", "CWD /d",
    // "QUIT"); "CONNECT" for each connection opened. Only a server run
    // comoQuienLanza logs them.
    std::vector<std::string> commands() const;
    void forgetCommands();

    static const char *name(ServidorStock servidor);

private:
    std::string commandLog() const;

    TestServer server_;
    std::string skip_;
    std::size_t logRead_ = 0;
};

// A server as a parameter prints in a listing and a failure: its name.
inline void PrintTo(ServidorStock servidor, std::ostream *os)
{
    printCase(StockFtpServer::name(servidor), os);
}

class FtpRelay
{
public:
    // In front of the server at `serverPort`: the first `uploads` data
    // connections that carry `bytes` bytes from the client are cut there,
    // the server keeping exactly that many.
    bool start(int serverPort, std::int64_t bytes, int uploads);
    void stop() { server_.stop(); }
    int port() const { return server_.port("port"); }
    const std::string &error() const { return server_.error(); }

private:
    TestServer server_;
};

} // namespace testsupport
