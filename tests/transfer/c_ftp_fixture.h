// A test of the FTP client: the shared FTP test server emptied, a local
// folder of its own, recording windows, scripted dialogs, and the events
// and yields the client raised.
#pragma once

#include "ftp_test_server.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/ui/scripted_dialogs.h"
#include "test_server.h"
#include "transfer/c_ftp.h"
#include "ventanas_grabadas.h"

#include <memory>
#include <ostream>

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

// A part as a failing test prints it.
inline void PrintTo(const cFTP::Parte &parte, std::ostream *out)
{
    *out << "{" << parte.nombre << ", \"" << parte.palabras << "\", " << (parte.propia ? "propia" : "kept")
         << (parte.preguntado ? "" : ", not asked") << "}";
}

class CFtpTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A client logged in to the test server, its events and yields counted here.
    cFTP conectado(bool pasivo = true,
                   testsupport::FtpCuenta cuenta = {testsupport::FtpUser, testsupport::FtpPassword});
    std::string escribirLocal(const std::string &nombre, const std::string &datos);
    void escribirRemoto(const std::string &nombre, const std::string &datos);
    static std::string leer(const std::string &ruta);
    static std::string bytes(std::size_t cantidad);
    // The names in the server's root, sorted.
    static std::vector<std::string> listaRaiz();

    VentanasGrabadas ventanas;
    ui::ScopedScriptedDialogs dialogos;
    std::vector<std::pair<int, int>> eventos;
    int cedidos = 0;
    std::string directorio;
};

// A dialog service whose operator makes a folder and answers Retry once.
class CarpetaAlReintentar
{
public:
    explicit CarpetaAlReintentar(std::string carpeta);
    ~CarpetaAlReintentar();
    int preguntas() const;

private:
    class Servicio;
    Servicio *servicio_;
    std::unique_ptr<ui::DialogService> anterior_;
};
