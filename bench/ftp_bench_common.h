// What the FTP benchmarks share: the client without windows, the test
// server's account they log in with, and the median of their rounds.
#pragma once

#include "test_server.h"
#include "transfer/ventanas_transferencia.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace ftpbench {

class SinVentanas : public VentanasTransferencia
{
public:
    void FrmMsgLblArchivo(const std::string &) override {}
    void Caption(const std::string &) override {}
    void LblTitulo(const std::string &) override {}
    void LblInfo(const std::string &) override {}
    void LblProgreso(const std::string &) override {}
    void PbMax(float) override {}
    void PbMin(float) override {}
    void PbValue(float) override {}
    void UbicarNotificacion(long, int, int, int, int) override {}
};

constexpr const char *Usuario = "banco";
constexpr const char *Clave = "Cl4ve-banco";

inline double mediana(std::vector<double> tiempos)
{
    std::sort(tiempos.begin(), tiempos.end());
    return tiempos[tiempos.size() / 2];
}

// The FTP test server on `raiz`, with the account above: its port, or 0
// (said on stderr) when it did not start.
inline int arrancarServidor(testsupport::TestServer &servidor, const std::string &raiz)
{
    if (!servidor.start(testsupport::supportFolder() + "/ftp_server.py", {raiz, Usuario, Clave})) {
        std::fprintf(stderr, "the FTP test server did not start: %s\n", servidor.error().c_str());
        return 0;
    }
    return servidor.port("port");
}

} // namespace ftpbench
