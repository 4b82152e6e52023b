// The cost of a stamped upload (a new name, cFTP::FTPUploadFileNuevo)
// against a kept one (cFTP::FTPUploadFile, which replaces) and against
// `curl -T` (the bare baseline: one process, one login, one STOR), on the
// FTP test server (tests/support/ftp_server.py) on 127.0.0.1:
//
//     ftp_upload_bench [ROUNDS]     (default 40)
//
// For a folder of 10 and of 2,000 other files, each upload runs as the
// program's job does: log in, enter the folder, store, close. It prints the
// median time per upload of each side and the ratios stamped/kept and
// stamped/curl. Every stamped name is new; every kept name the same.
#include "ftp_bench_common.h"
#include "test_server.h"
#include "transfer/c_ftp.h"
#include "transfer/ventanas_transferencia.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ftpbench::Clave;
using ftpbench::mediana;
using ftpbench::SinVentanas;
using ftpbench::Usuario;

template <typename F> double medir(int rondas, F &&subir)
{
    std::vector<double> tiempos;
    for (int i = 0; i < rondas; ++i) {
        const auto desde = std::chrono::steady_clock::now();
        if (!subir(i)) {
            std::fprintf(stderr, "upload %d failed\n", i);
            std::exit(1);
        }
        tiempos.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count());
    }
    return mediana(tiempos);
}

} // namespace

int main(int argc, char **argv)
{
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    const std::string raiz = testsupport::makeTemporaryFolder("ftp-bench-");
    testsupport::TestServer servidor;
    const int puerto = ftpbench::arrancarServidor(servidor, raiz);
    if (puerto == 0)
        return 1;
    const std::string local = raiz + "-doc.pdf";
    std::ofstream(local, std::ios::binary) << std::string(20000, 'x');

    SinVentanas ventanas;
    const auto sesion = [&](const std::string &carpeta, auto &&accion) {
        cFTP cliente(ventanas, {});
        cliente.OcultarMsg = true;
        cliente.SetTransferBinary();
        cliente.SetModePassive();
        if (!cliente.OpenConnection("127.0.0.1", Usuario, Clave, rt::Variant(static_cast<std::int32_t>(puerto))) ||
            !cliente.SetFTPDirectory(carpeta))
            return false;
        const bool hecho = accion(cliente);
        cliente.CloseConnection();
        return hecho;
    };

    std::printf("%-8s %12s %12s %12s %14s %14s\n", "files", "curl -T", "kept", "stamped", "stamped/kept",
                "stamped/curl");
    for (const int otros : {10, 2000}) {
        const std::string carpeta = "/f" + std::to_string(otros);
        std::filesystem::create_directory(raiz + carpeta);
        for (int i = 0; i < otros; ++i)
            std::ofstream(raiz + carpeta + "/otro_" + std::to_string(i) + ".pdf") << "otro";
        const double curl = medir(rondas, [&](int i) {
            const std::string orden = "curl -s -S -T '" + local + "' --user " + Usuario + ":" + Clave +
                                      " ftp://127.0.0.1:" + std::to_string(puerto) + carpeta + "/curl_" +
                                      std::to_string(i) + ".pdf";
            return std::system(orden.c_str()) == 0;
        });
        const double mantenido = medir(rondas, [&](int) {
            return sesion(carpeta, [&](cFTP &c) { return c.FTPUploadFile(local, "mantenido.pdf"); });
        });
        const double estampado = medir(rondas, [&](int i) {
            return sesion(carpeta, [&](cFTP &c) {
                return c.FTPUploadFileNuevo(local, "S_" + std::to_string(i) + "_202435973.pdf") ==
                       cFTP::Nuevo::Guardado;
            });
        });
        std::printf("%-8d %10.1fms %10.1fms %10.1fms %13.2fx %13.2fx\n", otros, curl * 1e3, mantenido * 1e3,
                    estampado * 1e3, estampado / mantenido, estampado / curl);
    }
    servidor.stop();
    std::error_code ignorado;
    std::filesystem::remove_all(raiz, ignorado);
    std::filesystem::remove(local, ignorado);
    return 0;
}
