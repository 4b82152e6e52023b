// One folder listing as the job and the manual window make it
// (cFTP::GetDirectoryListing("*.*"), which fills the folder list) against
// curl's listing of the same folder (the bare baseline: one process, one
// login, one listing), on the FTP test server (tests/support/ftp_server.py)
// on 127.0.0.1:
//
//     ftp_listing_bench [ROUNDS]     (default 15)
//
// For a folder of 2,000 and of 8,000 files it prints the median of each
// side: curl's NLST (`--list-only`, names only) and its MLSD (`-X MLSD`, the
// request the client makes, whose facts the server reads file by file); the
// listing alone on a client logged in before, and the processor time the
// client spent on it; the listing in a session of its own (log in, enter the
// folder, list, close), as curl's is. Then the ratios of 8,000 names over
// 2,000 (a listing linear in its names takes about four times as long) and
// of the session over each of curl's.
#include "ftp_bench_common.h"
#include "test_server.h"
#include "transfer/c_dir_list.h"
#include "transfer/c_ftp.h"
#include "transfer/ventanas_transferencia.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using ftpbench::Clave;
using ftpbench::mediana;
using ftpbench::SinVentanas;
using ftpbench::Usuario;

double procesador()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The medians of the wall's time and of this process's processor time.
template <typename F> std::pair<double, double> medir(int rondas, F &&listar)
{
    std::vector<double> tiempos, propios;
    for (int i = 0; i < rondas; ++i) {
        const double cpu = procesador();
        const auto desde = std::chrono::steady_clock::now();
        if (!listar()) {
            std::fprintf(stderr, "listing %d failed\n", i);
            std::exit(1);
        }
        tiempos.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count());
        propios.push_back(procesador() - cpu);
    }
    return {mediana(tiempos), mediana(propios)};
}

struct Medida
{
    double nlst = 0, mlsd = 0, sola = 0, cpu = 0, sesion = 0;
};

} // namespace

int main(int argc, char **argv)
{
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string raiz = testsupport::makeTemporaryFolder("ftp-listing-bench-");
    testsupport::TestServer servidor;
    const int puerto = ftpbench::arrancarServidor(servidor, raiz);
    if (puerto == 0)
        return 1;
    const rt::Variant puertoVariant(static_cast<std::int32_t>(puerto));
    SinVentanas ventanas;
    const auto conectar = [&](cFTP &cliente, const std::string &carpeta) {
        cliente.SetTransferBinary();
        cliente.SetModePassive();
        return cliente.OpenConnection("127.0.0.1", Usuario, Clave, puertoVariant) && cliente.SetFTPDirectory(carpeta);
    };

    std::map<int, Medida> medidas;
    for (const int nombres : {2000, 8000}) {
        const std::string carpeta = "/f" + std::to_string(nombres);
        std::filesystem::create_directory(raiz + carpeta);
        // Names of mixed case, as a folder of documents holds them.
        for (int i = 0; i < nombres; ++i)
            std::ofstream(raiz + carpeta + "/Comprobante_" + std::to_string(i) + (i % 2 ? "_a.PDF" : "_b.pdf")) << "x";
        const auto listado = [nombres](cFTP &c) {
            const cDirList *lista = c.GetDirectoryListing("*.*");
            return lista && lista->Count() == nombres;
        };
        Medida &m = medidas[nombres];
        {
            cFTP cliente(ventanas, {});
            if (!conectar(cliente, carpeta)) {
                std::fprintf(stderr, "no login: %s\n", cliente.GetLastErrorMessage().c_str());
                return 1;
            }
            std::tie(m.sola, m.cpu) = medir(rondas, [&] { return listado(cliente); });
            cliente.CloseConnection();
        }
        m.sesion = medir(rondas, [&] {
                       cFTP cliente(ventanas, {});
                       const bool hecho = conectar(cliente, carpeta) && listado(cliente);
                       cliente.CloseConnection();
                       return hecho;
                   }).first;
        const std::string curl = "curl -s -S --user " + std::string(Usuario) + ":" + Clave +
                                 " ftp://127.0.0.1:" + std::to_string(puerto) + carpeta + "/ -o /dev/null ";
        m.nlst = medir(rondas, [&] { return std::system((curl + "--list-only").c_str()) == 0; }).first;
        m.mlsd = medir(rondas, [&] { return std::system((curl + "-X MLSD").c_str()) == 0; }).first;
    }

    std::printf("%-6s %11s %11s %11s %11s %11s %10s %10s\n", "names", "curl NLST", "curl MLSD", "listing", "its CPU",
                "session", "/NLST", "/MLSD");
    for (const auto &[nombres, m] : medidas)
        std::printf("%-6d %9.1fms %9.1fms %9.1fms %9.1fms %9.1fms %9.2fx %9.2fx\n", nombres, m.nlst * 1e3, m.mlsd * 1e3,
                    m.sola * 1e3, m.cpu * 1e3, m.sesion * 1e3, m.sesion / m.nlst, m.sesion / m.mlsd);
    const Medida &chica = medidas[2000], &grande = medidas[8000];
    std::printf("8,000 over 2,000 names: listing %.2fx, its CPU %.2fx, session %.2fx, curl NLST %.2fx, "
                "curl MLSD %.2fx\n",
                grande.sola / chica.sola, grande.cpu / chica.cpu, grande.sesion / chica.sesion,
                grande.nlst / chica.nlst, grande.mlsd / chica.mlsd);
    servidor.stop();
    std::error_code ignorado;
    std::filesystem::remove_all(raiz, ignorado);
    return 0;
}
