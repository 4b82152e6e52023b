// The login window on screen (offscreen): what load shows, the list, the two
// main buttons, the Enter key and the placeholders, and the window as the
// data-access object shows it through the dialog service.
#include "entorno_acceso.h"
#include "waiting.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/frm_acceso.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/ui/form_styler.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Before each test, writes a connection list with two entries: fields separated by commas, lines
// ending in CRLF. The fourth field is the password encoded with CodificaClave. The first entry's
// server field carries a port after the colon; the second entry's has none.
class FrmAcceso : public EntornoAcceso
{
protected:
    void SetUp() override
    {
        EntornoAcceso::SetUp();
        const std::string P = Dll_Funciones().CodificaClave("Gestion");
        escribirBases("GESTION / SRV01,Gestion,Gestion," + P +
                      ",srv01:1433\r\n"
                      "VENTAS / S2,Ventas,Ventas," +
                      P + ",s2\r\n");
    }

    // Converts to std::string so expectations compare against plain literals.
    static std::string t(const QLineEdit *caja) { return caja->text().toStdString(); }
    // Gives the row's centre in viewport coordinates, which is where QTest mouse events on the
    // list's viewport must land. The rectangle is only meaningful once the window is shown.
    static QPoint centroDe(QListWidget &lista, int fila) { return lista.visualItemRect(lista.item(fila)).center(); }
};

} // namespace

TEST_F(FrmAcceso, LoadSelectsTheFirstEntryAndShowsItWithoutUser)
{
    // Records styling calls for this scope; exactly one call, made for the form during load, is
    // expected.
    ui::ScopedRecordingFormStyler estilo;
    frmAcceso f;
    ASSERT_EQ(f.lstBases->count(), 2);
    EXPECT_EQ(f.lstBases->currentRow(), 0);
    EXPECT_EQ(f.lstBases->item(0)->text(), "GESTION / SRV01");
    // The port is shown apart from the server, which is upper-cased.
    EXPECT_EQ(t(f.TxtServidor), "SRV01");
    EXPECT_EQ(t(f.TxtPuerto), "1433");
    EXPECT_EQ(t(f.TxtDbName), "Gestion");
    // The user box shows its placeholder, the password box is empty.
    EXPECT_EQ(t(f.TxtUserId), "Ingrese el usuario");
    EXPECT_EQ(t(f.TxtUserPassword), "");
    // Nothing has been pressed yet, so the window is not accepted.
    EXPECT_FALSE(f.Aceptar());

    ASSERT_EQ(estilo->calls().size(), 1u);
    EXPECT_EQ(estilo->calls()[0].what, "AplicarEstiloFormulario");
    EXPECT_EQ(estilo->calls()[0].form, &f);
    EXPECT_TRUE(estilo->calls()[0].flat);
    EXPECT_EQ(estilo->calls()[0].style, -1);
}

TEST_F(FrmAcceso, ControlsCarryTheirCaptionsAndTips)
{
    frmAcceso f;
    EXPECT_EQ(f.windowTitle(), "Control de Acceso");
    struct Caso
    {
        QWidget *control;
        const char *nombre;
        const char *texto;
        const char *ayuda;
    };
    // Only labels and push buttons carry a caption here. Every other widget yields an empty
    // string, which is why the line-edit cases list "".
    auto texto = [](QWidget *w) -> QString {
        if (auto *l = qobject_cast<QLabel *>(w))
            return l->text();
        if (auto *b = qobject_cast<QPushButton *>(w))
            return b->text();
        return {};
    };
    const Caso casos[] = {
        {f.Label1[2], "Label1", "Control de Acceso", ""},
        {f.Label1[0], "Label1", "AUTENTICACION", ""},
        {f.Label1[1], "Label1", "Conexiones registradas", ""},
        {f.Label2, "Label2", "Usuario", ""},
        {f.Label3, "Label3", "Contraseña", ""},
        {f.Label4, "Label4", "Base de datos", ""},
        {f.Label5, "Label5", "Servidor", ""},
        {f.Label6, "Label6", "Plataforma", ""},
        {f.TxtUserId, "TxtUserId", "", "Ingrese el nombre de usuario"},
        {f.TxtUserPassword, "TxtUserPassword", "", "Ingrese la contraseña"},
        {f.TxtDbName, "TxtDbName", "", "ingrese el nombre de la base de datos"},
        {f.TxtServidor, "TxtServidor", "", "ingrese el nombre del servidor e instancia"},
        {f.TxtPuerto, "TxtPuerto", "", "Ingrese el Puerto "},
        {f.CmdRegistrar, "CmdRegistrar", "Registrar", ""},
        {f.CmdLineaComando, "CmdLineaComando", "Crear Acceso Directo", ""},
        {f.bcAceptar, "bcAceptar", "Conectar", ""},
        {f.bcCancelar, "bcCancelar", "Cancelar", ""},
    };
    for (const Caso &c : casos) {
        ASSERT_NE(c.control, nullptr) << c.nombre;
        EXPECT_EQ(c.control->objectName(), c.nombre);
        // The expected texts hold non-ASCII characters such as the "ñ" in "Contraseña", so they
        // are read as UTF-8.
        EXPECT_EQ(texto(c.control), QString::fromUtf8(c.texto)) << c.nombre;
        EXPECT_EQ(c.control->toolTip(), QString::fromUtf8(c.ayuda)) << c.nombre;
    }
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.CboPlataformaDBLista->objectName(), "CboPlataformaDB");
    EXPECT_EQ(f.CboPlataformaDBLista->itemText(0), "SQL Server");
    EXPECT_EQ(f.CboPlataformaDBLista->itemText(1), "ORACLE");
    EXPECT_EQ(f.lstBases->font().family(), "Segoe UI");
    EXPECT_EQ(f.Label1[0]->property("Index").toInt(), 0);
    EXPECT_EQ(f.Label1[0]->palette().color(QPalette::Window), QColor(35, 95, 185));
}

TEST_F(FrmAcceso, WithoutTheFileTheListIsEmptyAndThePortKeepsItsDesign)
{
    // Removing BASES.TXT before building the window exercises load without a connection list.
    std::filesystem::remove(carpeta() / "BASES.TXT");
    frmAcceso f;
    EXPECT_EQ(f.lstBases->count(), 0);
    EXPECT_EQ(t(f.TxtPuerto), "1433");
    // With no entry to show, the database and server boxes hold their placeholder text as their
    // actual text.
    EXPECT_EQ(t(f.TxtDbName), "ingrese el nombre de la base de datos");
    EXPECT_EQ(t(f.TxtServidor), "ingrese el nombre del servidor e instancia");
}

TEST_F(FrmAcceso, AnEntryWithoutPortShowsTheLastPortKept)
{
    frmAcceso f;
    // The window must be shown for the list to have geometry; otherwise the click would miss the
    // row.
    f.show();
    QTest::mouseClick(f.lstBases->viewport(), Qt::LeftButton, {}, centroDe(*f.lstBases, 1));
    EXPECT_EQ(f.lstBases->currentRow(), 1);
    EXPECT_EQ(t(f.TxtServidor), "s2");
    EXPECT_EQ(t(f.TxtDbName), "Ventas");
    // The second entry has no port, so the port box keeps 1433 from the entry shown before it.
    EXPECT_EQ(t(f.TxtPuerto), "1433");
}

TEST_F(FrmAcceso, TheArrowKeysShowTheEntryTheyReach)
{
    frmAcceso f;
    f.show();
    f.TxtUserId->setText("juan");
    // Moving the current row also clears the user box, as the expectation after the key shows with
    // "juan" gone.
    QTest::keyClick(f.lstBases, Qt::Key_Down);
    EXPECT_EQ(f.lstBases->currentRow(), 1);
    EXPECT_EQ(t(f.TxtDbName), "Ventas");
    EXPECT_EQ(t(f.TxtUserId), "");
    QTest::keyClick(f.lstBases, Qt::Key_Up);
    EXPECT_EQ(t(f.TxtServidor), "SRV01");
}

TEST_F(FrmAcceso, DoubleClickConnectsWithAnEmptyUserAndPassword)
{
    // A value set beforehand, so the test can show that a double click overwrites it with an empty
    // string.
    data::loginValues().gUsuarioLogeado = "antes";
    frmAcceso f;
    f.show();
    f.TxtUserId->setText("juan");
    f.TxtUserPassword->setText("secreto");
    // What a double click sends: press, release, double click, release.
    QWidget *vista = f.lstBases->viewport();
    const QPoint punto = centroDe(*f.lstBases, 0);
    QTest::mousePress(vista, Qt::LeftButton, {}, punto);
    QTest::mouseRelease(vista, Qt::LeftButton, {}, punto);
    QTest::mouseDClick(vista, Qt::LeftButton, {}, punto);
    QTest::mouseRelease(vista, Qt::LeftButton, {}, punto);
    // Despite "juan" and "secreto" being typed, the double click accepts with an empty user and
    // password, and no message box is raised.
    EXPECT_TRUE(f.Aceptar());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(data::loginValues().gUsuarioLogeado, "");
    EXPECT_EQ(data::loginValues().gPasswordLogeado, "");
    EXPECT_EQ(t(f.TxtServidor), "SRV01");
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(FrmAcceso, ConectarTakesUserAndPasswordAsTyped)
{
    struct Caso
    {
        const char *usuario; // nullptr: the box keeps its placeholder
        const char *password;
        const char *logeado;
    };
    const Caso casos[] = {
        {nullptr, "", "Ingrese el usuario"},
        {"  juan ", " pw ", "  juan "},
    };
    for (const Caso &c : casos) {
        frmAcceso f;
        f.show();
        if (c.usuario)
            f.TxtUserId->setText(c.usuario);
        f.TxtUserPassword->setText(c.password);
        f.bcAceptar->click();
        EXPECT_TRUE(f.Aceptar());
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(data::loginValues().gUsuarioLogeado, c.logeado);
        EXPECT_EQ(data::loginValues().gPasswordLogeado, c.password);
    }
    // The file existed: nothing was registered.
    const std::string bases = leerBases();
    // Each CRLF line ends in '\n', so the two original entries give exactly 2.
    EXPECT_EQ(std::count(bases.begin(), bases.end(), '\n'), 2);
}

TEST_F(FrmAcceso, CancelarTheCloseBoxAndEscapeLeaveAceptarFalse)
{
    frmAcceso f;
    // The same window is reused for all three ways. Each pass first accepts it, so a false result
    // afterwards shows that cancelling cleared the flag.
    for (int via = 0; via < 3; ++via) {
        f.show();
        f.bcAceptar->click();
        ASSERT_TRUE(f.Aceptar());
        f.show();
        if (via == 0)
            f.bcCancelar->click();
        else if (via == 1)
            f.close();
        else
            QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.Aceptar()) << via;
        EXPECT_FALSE(f.isVisible()) << via;
    }
}

TEST_F(FrmAcceso, EnterMovesTheFocusDownToConectarWithoutPressingIt)
{
    frmAcceso f;
    f.show();
    f.activateWindow();
    // Key events only move focus in an active window, so the test waits for activation before
    // going on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, testsupport::PatienceMs));
    f.TxtUserId->setFocus();
    QWidget *esperado[] = {f.TxtUserPassword, f.TxtDbName, f.TxtServidor, f.bcAceptar};
    for (QWidget *siguiente : esperado) {
        // Each Enter goes to whichever widget holds focus, so the chain is followed one step at a
        // time.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), siguiente) << siguiente->objectName().toStdString();
    }
    EXPECT_FALSE(f.Aceptar());
    EXPECT_TRUE(f.isVisible());
    // On the button, Enter presses it.
    QTest::keyClick(f.bcAceptar, Qt::Key_Return);
    EXPECT_TRUE(f.Aceptar());
}

TEST_F(FrmAcceso, AnEmptiedBoxShowsItsPlaceholderSelectedAndTypingReplacesIt)
{
    frmAcceso f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, testsupport::PatienceMs));
    f.TxtDbName->setFocus();
    // A box holding only spaces counts as emptied and gets its placeholder.
    f.TxtDbName->setText("   ");
    EXPECT_EQ(t(f.TxtDbName), "ingrese el nombre de la base de datos");
    EXPECT_EQ(f.TxtDbName->selectedText(), "ingrese el nombre de la base de datos");
    EXPECT_EQ(f.TxtDbName->palette().color(QPalette::Text), QColor(2, 0, 0));
    // The placeholder is selected, so the first typed character replaces it.
    QTest::keyClicks(f.TxtDbName, "empresa");
    EXPECT_EQ(t(f.TxtDbName), "empresa");

    // The user box takes its placeholder back when it gets the focus.
    f.TxtUserId->setText("");
    // Emptying the user box without focus leaves it empty; only gaining focus brings the
    // placeholder back.
    EXPECT_EQ(t(f.TxtUserId), "");
    f.TxtUserId->setFocus();
    EXPECT_EQ(t(f.TxtUserId), "Ingrese el usuario");
}

TEST_F(FrmAcceso, TheWebAddressOpensWithTheDesktopsProgram)
{
    const auto salida = carpeta() / "abierto.txt";
    escribirGuion(carpeta() / "abrir.sh", salida);
    // The test script stands in for the desktop opener, and the opener goes back to "xdg-open"
    // before the assert. An early return from a failed ASSERT would otherwise leave the script
    // installed for later tests.
    Dll_Equipo::setOpener((carpeta() / "abrir.sh").string());
    frmAcceso f;
    f.show();
    EXPECT_FALSE(f.Label8->text().isEmpty());
    QTest::mouseClick(f.Label8, Qt::LeftButton);
    // The script runs outside the test, so the output file is polled for.
    const bool abierto = esperarArchivo(salida);
    Dll_Equipo::setOpener("xdg-open");
    ASSERT_TRUE(abierto);
    EXPECT_EQ(leer(salida), "1\n" + f.Label8->text().toStdString() + "\n");
}

TEST_F(FrmAcceso, TheDataAccessObjectShowsItAsItsLoginWindow)
{
    const auto servidor = carpetaConBase("gestion");
    // Installs the window so that the data-access object's login request yields a frmAcceso; the
    // answer below casts to it.
    InstalarFrmAcceso();
    DB_Dll &db = DB_Dll::shared();
    db.gServidor = "sqlite:" + servidor.string();
    db.gDBName = "gestion";
    data::loginValues().gUsuarioLogeado = "ana";
    std::string vistos;
    // Runs when "frmAcceso" is shown. It records what the caller put into the boxes, types a new
    // user and presses Conectar.
    dialogos->answerForm("frmAcceso", [&](ui::ModalForm &m) {
        auto &f = dynamic_cast<frmAcceso &>(m);
        // The caller's values replace what load showed.
        vistos = t(f.TxtDbName) + "|" + t(f.TxtServidor) + "|" + t(f.TxtUserId);
        f.TxtUserId->setText("juan");
        f.bcAceptar->click();
        return 0;
    });
    db.OpenServerADODB(true);
    // The boxes show the caller's database, server and user, including the "sqlite:" prefix, and
    // not what BASES.TXT had.
    EXPECT_EQ(vistos, "gestion|sqlite:" + servidor.string() + "|ana");
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.state(), adodb::ObjectState::Open);
    // The user typed in the window becomes the logged user and replaces "ana".
    EXPECT_EQ(data::loginValues().gUsuarioLogeado, "juan");
}
