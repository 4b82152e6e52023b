// The FTP servers as Debian ships them (vsftpd, proftpd, pure-ftpd), each
// run in the foreground for one test by tests/support/stock_ftp_server.py
// from the copy scripts/setup unpacked into the build tree, over a root
// folder of the test's own; and a relay before one of them that cuts an
// upload's data connection after some bytes (tests/support/ftp_relay.py),
// as a connection broken on the way does. Both are child processes ended by
// their process id.
#pragma once

#include "case_name.h"
#include "test_server.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace testsupport {

enum class ServidorStock { Vsftpd, Proftpd, PureFtpd };

// How the server's account is set up.
struct CuentaStock
{
    bool borra = true;          // false: it may store but not delete
    bool hiddenStores = false;  // proftpd: a store kept under a hidden name until it ends
    std::int64_t topeBytes = 0; // proftpd: a store refused past this size once it began (0: none)
};

class StockFtpServer
{
public:
    // Serves `root` (its entries handed to the server's user). False when it
    // did not start: skipReason() says why when the server cannot run here
    // (not unpacked, not root), error() otherwise.
    bool start(ServidorStock servidor, const std::string &root, const CuentaStock &cuenta = {});
    void stop() { server_.stop(); }
    const std::string &skipReason() const { return skip_; }
    std::string error() const;

    int port() const { return server_.port("port"); }
    std::string user() const { return server_.value("user"); }
    std::string password() const { return server_.value("password"); }

    static const char *name(ServidorStock servidor);

private:
    TestServer server_;
    std::string skip_;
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
