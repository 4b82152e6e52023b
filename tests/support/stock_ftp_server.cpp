/*
 * Starts the packaged FTP servers and the upload-cutting relay through TestServer, which runs a
 * Python script and keeps the "name value" lines it prints before "ready". StockFtpServer turns
 * the account and start settings into that script's command line, then reads its answers back by
 * name: the skip reason, the error, the port, the user and the log path. commands() parses the
 * server's log from the byte offset that start() and forgetCommands() record, so each call returns
 * only what came after the last mark.
 */
#include "stock_ftp_server.h"

#include <algorithm>
#include <sstream>
#include <string_view>

namespace testsupport {

const char *StockFtpServer::name(ServidorStock servidor)
{
    switch (servidor) {
    case ServidorStock::Vsftpd:
        return "vsftpd";
    case ServidorStock::Proftpd:
        return "proftpd";
    case ServidorStock::PureFtpd:
        return "pure-ftpd";
    }
    return "";
}

bool StockFtpServer::start(ServidorStock servidor, const std::string &root, const CuentaStock &cuenta,
                           const ArranqueStock &arranque)
{
    // Cleared first, so a restarted server keeps no skip reason or log offset from an earlier run.
    skip_.clear();
    logRead_ = 0;
    // The servers' folder, the server's name and the root come first; every option is appended
    // after them.
    std::vector<std::string> argumentos{TRELVOX_FTP_SERVERS_DIR, name(servidor), root};
    if (!cuenta.borra)
        argumentos.push_back("--no-delete");
    if (cuenta.hiddenStores)
        argumentos.push_back("--hidden-stores");
    if (cuenta.topeBytes > 0)
        argumentos.insert(argumentos.end(), {"--max-store", std::to_string(cuenta.topeBytes)});
    if (arranque.comoQuienLanza)
        argumentos.push_back("--as-launching-user");
    if (!arranque.usuarioDelServidor.empty())
        argumentos.insert(argumentos.end(), {"--server-user", arranque.usuarioDelServidor});
    for (const std::string &linea : arranque.configuracion)
        argumentos.insert(argumentos.end(), {"--config", linea});
    if (arranque.primerPuerto > 0)
        argumentos.insert(argumentos.end(), {"--first-port", std::to_string(arranque.primerPuerto)});
    if (server_.start(supportFolder() + "/stock_ftp_server.py", argumentos)) {
        // Marks the log's current end, so commands() lists only what arrives after this start.
        forgetCommands();
        return true;
    }
    // Read only on failure; an empty skip reason means error() holds the cause instead.
    skip_ = server_.value("skip");
    return false;
}

std::string StockFtpServer::error() const
{
    const std::string said = server_.value("error");
    // The script's own "error" value wins; TestServer's reason (no ready line, an early exit) is
    // the fallback.
    return said.empty() ? server_.error() : said;
}

std::string StockFtpServer::commandLog() const
{
    const std::string log = server_.value("log");
    // No "log" value means the server keeps no command log, so commands() finds nothing.
    return log.empty() ? std::string() : readWholeFile(log);
}

std::vector<std::string> StockFtpServer::commands() const
{
    // vsftpd's lines: "<date> [pid 12] [daemon] FTP command: Client "127.0.0.1", "CWD /d"",
    // "<date> [pid 12] CONNECT: Client "127.0.0.1"".
    constexpr std::string_view Command = "FTP command: Client \"";
    const std::string whole = commandLog();
    std::vector<std::string> found;
    // std::min keeps substr from throwing when the log is now shorter than the recorded offset;
    // such a log yields no commands.
    std::istringstream log(whole.substr(std::min(logRead_, whole.size())));
    for (std::string line; std::getline(log, line);) {
        if (line.find("] CONNECT: Client \"") != std::string::npos) {
            found.push_back("CONNECT");
            continue;
        }
        const std::size_t at = line.find(Command);
        if (at == std::string::npos)
            continue;
        const std::size_t opens = line.find("\", \"", at + Command.size());
        if (opens == std::string::npos || line.back() != '"')
            continue;
        found.push_back(line.substr(opens + 4, line.size() - opens - 5));
    }
    return found;
}

void StockFtpServer::forgetCommands()
{
    // A byte offset into the log, not a count of commands.
    logRead_ = commandLog().size();
}

bool FtpRelay::start(int serverPort, std::int64_t bytes, int uploads)
{
    // The relay script takes the port, the byte count and the upload count in this order.
    return server_.start(supportFolder() + "/ftp_relay.py",
                         {std::to_string(serverPort), std::to_string(bytes), std::to_string(uploads)});
}

} // namespace testsupport
