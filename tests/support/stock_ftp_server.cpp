#include "stock_ftp_server.h"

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

bool StockFtpServer::start(ServidorStock servidor, const std::string &root, const CuentaStock &cuenta)
{
    skip_.clear();
    std::vector<std::string> argumentos{TRELVOX_FTP_SERVERS_DIR, name(servidor), root};
    if (!cuenta.borra)
        argumentos.push_back("--no-delete");
    if (cuenta.hiddenStores)
        argumentos.push_back("--hidden-stores");
    if (cuenta.topeBytes > 0)
        argumentos.insert(argumentos.end(), {"--max-store", std::to_string(cuenta.topeBytes)});
    if (server_.start(supportFolder() + "/stock_ftp_server.py", argumentos))
        return true;
    skip_ = server_.value("skip");
    return false;
}

std::string StockFtpServer::error() const
{
    const std::string said = server_.value("error");
    return said.empty() ? server_.error() : said;
}

bool FtpRelay::start(int serverPort, std::int64_t bytes, int uploads)
{
    return server_.start(supportFolder() + "/ftp_relay.py",
                         {std::to_string(serverPort), std::to_string(bytes), std::to_string(uploads)});
}

} // namespace testsupport
