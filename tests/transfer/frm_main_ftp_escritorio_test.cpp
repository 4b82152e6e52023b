// The manual FTP window on a real desktop (an X server of its own with
// openbox), typed into as the operator types, through the X server: Return
// and the keypad's Enter in the server, user and password boxes and in both
// proxy boxes do nothing, on a window not connected and on one connected: no
// connection, no login and no QUIT reach the server, and the caption stays.
// Enter in the folder box still changes to the folder typed and lists it,
// on the same session. Against a stock vsftpd run as the user running the
// tests, read from its own log, and against the FTP test server, read from
// its record of commands.
#include "main_ftp_fixture.h"
#include "on_the_desktop.h"
#include "scratch_folder.h"
#include "stock_ftp_server.h"

#include "transfer/frm_main_ftp_qt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;

using testsupport::RealDesktop;
using testsupport::waitFor;

// A server the window connects to, and what it received.
struct Servidor
{
    int puerto;
    std::string usuario, clave;
    // A folder holding "dentro.txt", as the operator types it into the folder box.
    std::string carpeta;
    std::function<std::vector<std::string>()> comandos;
    std::function<void()> olvidar;
};

// The commands of `comandos` that open a connection, log in or end a session.
std::vector<std::string> sesiones(const std::vector<std::string> &comandos)
{
    std::vector<std::string> hallados;
    for (const std::string &c : comandos)
        if (c == "CONNECT" || c.rfind("USER ", 0) == 0 || c.rfind("PASS ", 0) == 0 || c == "QUIT")
            hallados.push_back(c);
    return hallados;
}

class VentanaFtpEnElEscritorio : public testsupport::OnTheDesktop<MainFtpTest>
{
protected:
    void TearDown() override
    {
        if (ventana_)
            ventana_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainFtpTest::TearDown();
    }

    // A click in `caja`, the end of its text, and `texto` typed there.
    static void escribir(QLineEdit &caja, const std::string &texto)
    {
        RealDesktop::click(caja);
        ASSERT_TRUE(waitFor([&] { return caja.hasFocus(); })) << caja.objectName().toStdString();
        RealDesktop::key("End");
        const QString esperado = caja.text() + QString::fromStdString(texto);
        RealDesktop::type(texto);
        ASSERT_TRUE(waitFor([&] { return caja.text() == esperado; })) << caja.objectName().toStdString();
    }

    // `tecla` pressed in `caja`, then a letter typed and taken back: once the
    // box showed the letter and lost it again, the key before it was handled,
    // whatever it did.
    static void pulsar(QLineEdit &caja, const char *tecla)
    {
        RealDesktop::click(caja);
        ASSERT_TRUE(waitFor([&] { return caja.hasFocus(); })) << caja.objectName().toStdString();
        const QString antes = caja.text();
        RealDesktop::key("End");
        RealDesktop::key(tecla);
        RealDesktop::type("x");
        ASSERT_TRUE(waitFor([&] { return caja.text() == antes + "x"; }))
            << caja.objectName().toStdString() << " after " << tecla << ": \"" << caja.text().toStdString() << "\"";
        RealDesktop::key("BackSpace");
        ASSERT_TRUE(waitFor([&] { return caja.text() == antes; })) << caja.objectName().toStdString();
    }

    // The window shown and active, the operator's values typed into its boxes.
    FrmMainFTP &abrir(const Servidor &s)
    {
        ventana_ = new FrmMainFTP;
        ventana_->Logica().Puerto = s.puerto;
        ventana_->show();
        RealDesktop::activate(*ventana_);
        EXPECT_TRUE(waitFor([&] { return RealDesktop::active(ventana_); }));
        escribir(*ventana_->txtServer, "127.0.0.1");
        escribir(*ventana_->txtUser, s.usuario);
        escribir(*ventana_->txtPassword, s.clave);
        escribir(*ventana_->TxtProxy, "proxy.local");
        escribir(*ventana_->TxtProxyPass, "clave-proxy");
        return *ventana_;
    }

    // Return and the keypad's Enter in every box but the folder box: nothing
    // reaches the server, the caption stays.
    void ningunaTeclaConecta(const Servidor &s, const char *estado)
    {
        FrmMainFTP &v = *ventana_;
        const std::string titulo = v.windowTitle().toStdString();
        for (QLineEdit *caja : {v.txtServer, v.txtUser, v.txtPassword, v.TxtProxy, v.TxtProxyPass}) {
            for (const char *tecla : {"Return", "KP_Enter"}) {
                const std::string caso = std::string(estado) + ", " + tecla + " in " + caja->objectName().toStdString();
                s.olvidar();
                ASSERT_NO_FATAL_FAILURE(pulsar(*caja, tecla)) << caso;
                EXPECT_EQ(sesiones(s.comandos()), std::vector<std::string>{}) << caso;
                EXPECT_EQ(v.windowTitle().toStdString(), titulo) << caso;
            }
        }
    }

    // The whole route on `s`: not connected, then connected by the button.
    void lasTeclasDeLaVentana(const Servidor &s)
    {
        FrmMainFTP &v = abrir(s);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(v.windowTitle(), "No Conectado.");
        ningunaTeclaConecta(s, "not connected");

        RealDesktop::click(*v.cmdConnect);
        ASSERT_TRUE(waitFor([&] { return v.windowTitle().startsWith("Conectado a 127.0.0.1"); }))
            << v.windowTitle().toStdString();
        ningunaTeclaConecta(s, "connected");

        // Enter in the folder box: the folder changed and listed on the session open.
        s.olvidar();
        RealDesktop::click(*v.TxtDir);
        ASSERT_TRUE(waitFor([&] { return v.TxtDir->hasFocus(); }));
        RealDesktop::key("ctrl+a");
        RealDesktop::type(s.carpeta);
        RealDesktop::key("Return");
        const auto listada = [&] {
            return v.TxtDir->text().toStdString() == s.carpeta && v.lv->topLevelItemCount() == 2 &&
                   v.lv->topLevelItem(1)->text(0) == "dentro.txt";
        };
        ASSERT_TRUE(waitFor(listada)) << v.TxtDir->text().toStdString();
        const std::vector<std::string> comandos = s.comandos();
        EXPECT_NE(std::find(comandos.begin(), comandos.end(), "CWD " + s.carpeta), comandos.end());
        EXPECT_EQ(sesiones(comandos), std::vector<std::string>{});
        EXPECT_TRUE(v.windowTitle().startsWith("Conectado a 127.0.0.1")) << v.windowTitle().toStdString();
    }

    QPointer<FrmMainFTP> ventana_;
};

TEST_F(VentanaFtpEnElEscritorio, OnAStockServerOnlyEnterInTheFolderBoxActs)
{
    testsupport::ScratchFolder raiz("vsftpd-raiz-");
    fs::create_directory(raiz.path() + "/d");
    std::ofstream(raiz.path() + "/d/dentro.txt") << "d";
    // As the operator meets a server: run as the user running the tests,
    // the anonymous account reading only, every command in its log.
    testsupport::ArranqueStock comoQuienLanza;
    comoQuienLanza.comoQuienLanza = true;
    testsupport::StockFtpServer vsftpd;
    if (!vsftpd.start(testsupport::ServidorStock::Vsftpd, raiz.path(), {}, comoQuienLanza)) {
        if (!vsftpd.skipReason().empty())
            GTEST_SKIP() << vsftpd.skipReason();
        FAIL() << vsftpd.error();
    }
    lasTeclasDeLaVentana({vsftpd.port(), vsftpd.user(), "operador@x.test", raiz.path() + "/d",
                          [&] { return vsftpd.commands(); }, [&] { vsftpd.forgetCommands(); }});
    if (ventana_)
        ventana_->close();
}

TEST_F(VentanaFtpEnElEscritorio, OnTheTestServerOnlyEnterInTheFolderBoxActs)
{
    using testsupport::FtpTestServer;
    fs::create_directory(remoto("d"));
    escribirRemoto("d/dentro.txt", "d");
    lasTeclasDeLaVentana({FtpTestServer::port(), testsupport::FtpUser, testsupport::FtpPassword, "/d",
                          [] { return FtpTestServer::commandLog(); }, [] { FtpTestServer::clearLog(); }});
}

} // namespace
