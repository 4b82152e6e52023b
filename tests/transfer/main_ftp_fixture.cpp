/*
 * Sets up each manual FTP window test and builds its windows. SetUp empties the shared FTP test
 * server, makes temporary folders for settings and local files, and points QSettings' user scope
 * at the settings folder; TearDown removes both folders. cargada builds and loads a window whose
 * progress events append the bar of `actual` to `barras`. conectada then types the test account
 * and clicks connect.
 */
#include "main_ftp_fixture.h"

#include <QSettings>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

void MainFtpTest::SetUp()
{
    testsupport::FtpTestServer::clear();
    ajustes = testsupport::makeTemporaryFolder("ftp-ajustes-");
    directorio = testsupport::makeTemporaryFolder("ftp-manual-");
    // Must run before any window is built, so windows and registro use the empty test folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(ajustes));
}

void MainFtpTest::TearDown()
{
    // The error_code overloads keep a failed removal from throwing out of TearDown.
    std::error_code ignorado;
    fs::remove_all(ajustes, ignorado);
    fs::remove_all(directorio, ignorado);
}

std::unique_ptr<MainFTP> MainFtpTest::cargada()
{
    // Each progress event reads the bar through `actual`, which is set only after construction, so
    // a later cargada moves the recording to the newer window.
    auto ventana = std::make_unique<MainFTP>(
        ventanas, [] {},
        [this] {
            barras.push_back({actual->pbVisible, actual->pbMax, actual->pbValue});
        });
    actual = ventana.get();
    ventana->Form_Load();
    // Set after Form_Load, so the test server's port replaces whatever the load left.
    ventana->Puerto = testsupport::FtpTestServer::port();
    return ventana;
}

std::unique_ptr<MainFTP> MainFtpTest::conectada()
{
    auto ventana = cargada();
    ventana->txtServer = "127.0.0.1";
    ventana->txtUser = testsupport::FtpUser;
    ventana->txtPassword = testsupport::FtpPassword;
    ventana->cmdConnect_Click();
    // EXPECT rather than ASSERT: a failed connection is reported and the window is still returned.
    EXPECT_TRUE(ventana->Cliente().Conectado()) << ventana->Cliente().GetLastErrorMessage();
    return ventana;
}

int MainFtpTest::fila(const MainFTP &ventana, const std::string &texto)
{
    for (std::size_t i = 0; i < ventana.lv.size(); ++i)
        if (ventana.lv[i].texto == texto)
            return static_cast<int>(i);
    return -1;
}

std::string MainFtpTest::registro(const std::string &clave)
{
    QSettings leidos(QSettings::NativeFormat, QSettings::UserScope, "VUVIRIdazeda");
    return leidos.value(QString::fromStdString("Settings/" + clave)).toString().toStdString();
}

std::string MainFtpTest::escribirLocal(const std::string &nombre, const std::string &datos)
{
    const std::string ruta = directorio + "/" + nombre;
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(ruta, std::ios::binary) << datos;
    return ruta;
}

void MainFtpTest::escribirRemoto(const std::string &nombre, const std::string &datos)
{
    std::ofstream(remoto(nombre), std::ios::binary) << datos;
}

std::string MainFtpTest::remoto(const std::string &nombre)
{
    return testsupport::FtpTestServer::root() + "/" + nombre;
}
