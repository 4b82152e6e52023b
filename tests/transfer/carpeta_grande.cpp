/*
 * Builds the shared large folder: it makes a folder under the scratch folder and fills it with
 * Archivos one-byte files named by nombre. It then starts pure-ftpd over that folder and vsftpd
 * over its parent. On any failure it returns nullptr and sets motivo.
 */
#include "carpeta_grande.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

std::string CarpetaGrande::nombre(int i)
{
    char texto[16];
    // Pads to five digits: 42 gives "a00042.txt".
    std::snprintf(texto, sizeof texto, "a%05d.txt", i);
    return texto;
}

std::unique_ptr<CarpetaGrande> CarpetaGrande::crear(std::string &motivo)
{
    std::unique_ptr<CarpetaGrande> grande(new CarpetaGrande);
    if (::mkdir(grande->carpeta().c_str(), 0755) != 0) {
        motivo = "cannot make " + grande->carpeta();
        return nullptr;
    }
    // Plain calls: ten thousand streams would cost far more than the test.
    for (int i = 0; i < Archivos; ++i) {
        const std::string ruta = grande->carpeta() + "/" + nombre(i);
        // O_EXCL makes a name that already exists fail the build instead of being reused.
        const int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const bool escrito = fd >= 0 && ::write(fd, "x", 1) == 1;
        if (fd >= 0)
            ::close(fd);
        if (!escrito) {
            motivo = "cannot write " + ruta;
            return nullptr;
        }
    }
    for (const ServidorStock cual : {ServidorStock::PureFtpd, ServidorStock::Vsftpd}) {
        StockFtpServer &servidor = grande->servidor(cual);
        // pure-ftpd serves the folder itself and vsftpd serves its parent, matching remota's "/"
        // and "/grande".
        if (servidor.start(cual, cual == ServidorStock::PureFtpd ? grande->carpeta() : grande->arriba_.path()))
            continue;
        // An empty skip reason means the server failed to start, which the fixture treats as a
        // failure. Otherwise the "skip: " prefix makes the fixture skip.
        motivo = servidor.skipReason().empty() ? std::string(StockFtpServer::name(cual)) + ": " + servidor.error()
                                               : "skip: " + servidor.skipReason();
        return nullptr;
    }
    return grande;
}

} // namespace testsupport
