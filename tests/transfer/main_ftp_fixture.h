// A test of the manual FTP window: the shared FTP test server emptied, the
// user's settings in a folder of their own, a local folder, recording
// transfer windows and scripted dialogs.
#pragma once

#include "ftp_test_server.h"
#include "platform/ui/scripted_dialogs.h"
#include "test_server.h"
#include "transfer/main_ftp.h"
#include "ventanas_grabadas.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class MainFtpTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A loaded window whose connect button reaches the test server.
    std::unique_ptr<MainFTP> cargada();
    // A loaded window connected to the test server with its account.
    std::unique_ptr<MainFTP> conectada();
    // The row of `texto` in the window's list; -1 when absent.
    static int fila(const MainFTP &ventana, const std::string &texto);
    // The value stored under `clave` in the window's settings.
    static std::string registro(const std::string &clave);

    std::string escribirLocal(const std::string &nombre, const std::string &datos);
    static void escribirRemoto(const std::string &nombre, const std::string &datos);
    static std::string remoto(const std::string &nombre);

    VentanasGrabadas ventanas;
    ui::ScopedScriptedDialogs dialogos;
    std::string ajustes;
    std::string directorio;
    // The progress bar as each progress event left it: visible, maximum, value.
    struct Barra
    {
        bool visible;
        std::int32_t max, value;
    };
    std::vector<Barra> barras;
    MainFTP *actual = nullptr;
};
