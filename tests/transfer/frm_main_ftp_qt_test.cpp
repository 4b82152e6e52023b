// The manual FTP window offscreen: its controls as designed, an operator
// connecting, walking the list with the mouse and uploading, and typing a
// folder and Enter in the folder box, against the local FTP test server.
#include "keyboard_table.h"
#include "layout_check.h"
#include "main_ftp_fixture.h"
#include "platform/errors/msgbox_codes.h"
#include "qt_application.h"
#include "transfer/frm_main_ftp_qt.h"

#include "forms/twips.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <QPointer>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class FrmMainFtpQtTest : public MainFtpTest
{
protected:
    void SetUp() override
    {
        testsupport::qtApplication();
        MainFtpTest::SetUp();
    }
};

template <typename T> QString texto(const QWidget &ventana, const char *nombre)
{
    const T *c = ventana.findChild<T *>(nombre);
    return c ? c->text() : QString("<missing %1>").arg(nombre);
}

TEST_F(FrmMainFtpQtTest, LoadsWithTheDesignedControlsAndNotConnected)
{
    VentanaFtpManualQt manual;
    manual.showModeless();
    ASSERT_TRUE(manual.Abierta());
    FrmMainFTP &v = *manual.Ventana();
    EXPECT_EQ(v.windowTitle(), "No Conectado.");
    EXPECT_EQ(v.size(), QSize(forms::Px(8925), forms::Px(7185)));
    EXPECT_EQ(v.txtServer->text(), "");
    EXPECT_EQ(v.txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(v.TxtProxy->echoMode(), QLineEdit::Password);
    EXPECT_EQ(v.TxtProxyPass->echoMode(), QLineEdit::Password);

    const std::pair<const char *, const char *> botones[] = {
        {"cmdConnect", "&Conectar"},
        {"cmdDisconnect", "&Desconectar"},
        {"cmdDownload", "Bajar Archivo del Servidor"},
        {"cmdDelete", "Eliminar Item"},
        {"cmdRefresh", "Refrescar Lista"},
        {"cmdUpload", "Subir Archivo al Server"},
        {"cmdRename", "Renombrar Archivo"},
        {"cmdCreateDir", "Crear un Directorio"},
    };
    for (const auto &[nombre, caption] : botones)
        EXPECT_EQ(texto<QPushButton>(v, nombre), caption);
    const std::pair<const char *, const char *> etiquetas[] = {
        {"Label1", "Server:"}, {"Label2", "Usuario:"},  {"Label3", "Password:"},
        {"Label4", "Proxy:"},  {"Label5", "Password:"},
    };
    for (const auto &[nombre, caption] : etiquetas)
        EXPECT_EQ(texto<QLabel>(v, nombre), caption);
    EXPECT_EQ(v.Frame1->title(), "Propiedades de Conexion");
    EXPECT_EQ(v.Frame2->title(), "Modo de Transferecia de archivos");
    EXPECT_EQ(v.Frame3->title(), "Modo de conexion");
    EXPECT_TRUE(v.optBin->isChecked());
    EXPECT_TRUE(v.optActive->isChecked());
    EXPECT_EQ(v.optAscii->text(), "Transferencia de archivos ASCII");
    EXPECT_EQ(v.optPassive->text(), "Conexion Pasiva");

    EXPECT_EQ(v.lv->geometry(), forms::RectTwips(120, 3000, 8655, 2775));
    EXPECT_EQ(v.pb->geometry(), forms::RectTwips(120, 6840, 8655, 375));
    EXPECT_EQ(v.txtServer->geometry(), forms::RectTwips(1200, 360, 2295, 285));
    const QStringList columnas = {"Name", "Size", "Last Accessed", "Attributes"};
    ASSERT_EQ(v.lv->columnCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v.lv->headerItem()->text(i), columnas[i]);
    EXPECT_TRUE(v.pb->isHidden());

    // The two option frames share a border line, and the folder box lies on
    // the top of the list, as designed.
    testsupport::LayoutRules reglas;
    reglas.allowedOverlaps = {{"Frame2", "Frame3"}, {"TxtDir", "lv"}};
    const QStringList problemas = testsupport::layoutProblems(v, reglas);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join("\n").toStdString();

    manual.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(manual.Abierta());
}

TEST_F(FrmMainFtpQtTest, AnOperatorConnectsWalksTheListAndUploads)
{
    fs::create_directory(remoto("carpeta"));
    escribirRemoto("carpeta/dentro.txt", "d");
    const std::string datos(1000, 'h');
    const std::string local = escribirLocal("nuevo.txt", datos);

    auto *v = new FrmMainFTP;
    v->Logica().Puerto = testsupport::FtpTestServer::port();
    v->show();
    QTest::keyClicks(v->txtServer, "127.0.0.1");
    QTest::keyClicks(v->txtUser, testsupport::FtpUser);
    QTest::keyClicks(v->txtPassword, testsupport::FtpPassword);
    v->cmdConnect->click();
    EXPECT_TRUE(v->windowTitle().startsWith("Conectado a 127.0.0.1 como prueba a la hora: "))
        << v->windowTitle().toStdString();
    EXPECT_EQ(v->TxtDir->text(), "/");
    ASSERT_EQ(v->lv->topLevelItemCount(), 2);
    EXPECT_EQ(v->lv->topLevelItem(0)->text(0), "..");
    EXPECT_EQ(v->lv->topLevelItem(1)->text(0), "carpeta");
    EXPECT_EQ(v->lv->topLevelItem(1)->text(1), "< DIRECTORIO >");
    EXPECT_FALSE(v->lv->topLevelItem(1)->icon(0).isNull());

    auto dobleClic = [v](int fila) {
        QTreeWidgetItem *item = v->lv->topLevelItem(fila);
        v->lv->setCurrentItem(item);
        const QPoint punto = v->lv->visualItemRect(item).center();
        QTest::mouseDClick(v->lv->viewport(), Qt::LeftButton, {}, punto);
    };
    dobleClic(1);
    EXPECT_EQ(v->TxtDir->text(), "/carpeta");
    ASSERT_EQ(v->lv->topLevelItemCount(), 2);
    EXPECT_EQ(v->lv->topLevelItem(1)->text(0), "dentro.txt");
    EXPECT_EQ(v->lv->topLevelItem(1)->text(3), " -  -  -  -  N  -  -  -  - ");
    dobleClic(0);
    EXPECT_EQ(v->TxtDir->text(), "/");

    // The bar shows while the transfer runs, sized to the file.
    std::vector<std::pair<bool, int>> barra;
    QObject::connect(v->pb, &QProgressBar::valueChanged, v,
                     [&barra, v](int) { barra.emplace_back(v->pb->isVisible(), v->pb->maximum()); });
    dialogos->answerText(local).answer(vb::OK);
    v->cmdUpload->click();
    ASSERT_FALSE(barra.empty());
    EXPECT_TRUE(barra.back().first);
    EXPECT_EQ(barra.back().second, 1000);
    EXPECT_TRUE(dialogos->last().prompt.rfind("Subida de archivos completa en ", 0) == 0);
    EXPECT_EQ(testsupport::readWholeFile(remoto("nuevo.txt")), datos);
    EXPECT_TRUE(v->pb->isHidden());
    EXPECT_EQ(v->lv->topLevelItemCount(), 3);

    v->cmdDisconnect->click();
    EXPECT_EQ(v->windowTitle(), "No Conectado");
    EXPECT_EQ(v->lv->topLevelItemCount(), 0);
    v->close();
    EXPECT_EQ(registro("Server"), "127.0.0.1");
}

// The commands of the server's log that start with `verb`.
std::vector<std::string> orders(const std::string &verb)
{
    std::vector<std::string> found;
    for (const auto &line : testsupport::FtpTestServer::commandLog())
        if (line.rfind(verb, 0) == 0)
            found.push_back(line);
    return found;
}

// Enter in the folder box, typed by the operator on a connected window,
// changes to the folder and lists it, and goes no further: no new login, no
// going back to "/". After the server ended the idle session, the Enter
// whose failure the box tells logs in again neither.
TEST_F(FrmMainFtpQtTest, EnterInTheFolderBoxChangesFolderAndNeverConnects)
{
    using namespace testsupport;
    fs::create_directory(remoto("d"));
    escribirRemoto("d/dentro.txt", "d");
    QPointer<FrmMainFTP> ventana;
    // A window the operator connected with its button; `inactiva`: then left
    // until the server ended the session.
    const auto abrir = [&](bool inactiva) -> QWidget & {
        delete ventana;
        FtpTestServer::misbehave(inactiva ? "idle 1" : "");
        ventana = new FrmMainFTP;
        ventana->Logica().Puerto = FtpTestServer::port();
        ventana->show();
        ventana->txtServer->setText("127.0.0.1");
        ventana->txtUser->setText(FtpUser);
        ventana->txtPassword->setText(FtpPassword);
        QTest::mouseClick(ventana->cmdConnect, Qt::LeftButton);
        EXPECT_TRUE(ventana->windowTitle().startsWith("Conectado a 127.0.0.1")) << ventana->windowTitle().toStdString();
        if (inactiva) {
            EXPECT_TRUE(FtpTestServer::waitForEvent("421 Timeout."));
        }
        FtpTestServer::clearLog();
        dialogos->clearShown();
        dialogos->answer(vb::OK);
        return *ventana;
    };
    const auto escribirCarpeta = [](Qt::Key enter) -> std::vector<KeyboardEvent> {
        return {wait(300),       click("TxtDir"), key(Qt::Key_A, Qt::ControlModifier),
                type("/d", 120), wait(200),       key(enter)};
    };
    const std::vector<KeyboardRow> conectada = {
        {"\"/d\" and Return",
         escribirCarpeta(Qt::Key_Return),
         {{"TxtDir", "/d"}},
         [this](QWidget &) {
             EXPECT_EQ(orders("CWD"), std::vector<std::string>{"CWD /d"});
             EXPECT_EQ(orders("MLSD").size(), 1u);
             EXPECT_EQ(orders("USER"), std::vector<std::string>{});
             EXPECT_EQ(orders("QUIT"), std::vector<std::string>{});
             EXPECT_TRUE(dialogos->shown().empty());
         }},
        {"\"/d\" and the keypad's Enter",
         escribirCarpeta(Qt::Key_Enter),
         {{"TxtDir", "/d"}},
         [&ventana](QWidget &) {
             ASSERT_EQ(ventana->lv->topLevelItemCount(), 2);
             EXPECT_EQ(ventana->lv->topLevelItem(1)->text(0), "dentro.txt");
             EXPECT_EQ(orders("USER"), std::vector<std::string>{});
         }},
    };
    runKeyboardTable([&]() -> QWidget & { return abrir(false); }, conectada);

    const std::vector<KeyboardRow> terminada = {
        {"\"/d\" and Return after the server ended the session",
         escribirCarpeta(Qt::Key_Return),
         {},
         [this](QWidget &) {
             ASSERT_EQ(dialogos->shown().size(), 1u);
             EXPECT_EQ(dialogos->last().prompt, "421 Timeout.");
             EXPECT_EQ(orders("USER"), std::vector<std::string>{});
         }},
    };
    runKeyboardTable([&]() -> QWidget & { return abrir(true); }, terminada);
    delete ventana;
}

} // namespace
