// The login window as an operator meets it with the keyboard: keys in the
// registered-connections list that move nowhere keep what was typed.
#include "entorno_acceso.h"
#include "waiting.h"

#include "forms/frm_acceso.h"
#include "platform/utility/dll_funciones.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Registers two connections before each test, so the list has exactly rows 0 and 1 to move
// between.
class AccesoTeclas : public EntornoAcceso
{
protected:
    void SetUp() override
    {
        EntornoAcceso::SetUp();
        // Both entries carry the same encoded key, and each line ends in CRLF.
        const std::string P = Dll_Funciones().CodificaClave("Gestion");
        escribirBases("GESTION / SRV01,Gestion,Gestion," + P + ",srv01:1433\r\nVENTAS / S2,Ventas,Ventas," + P +
                      ",s2\r\n");
    }
    static std::string t(const QLineEdit *caja) { return caja->text().toStdString(); }
};

} // namespace

TEST_F(AccesoTeclas, KeysThatMoveNowhereInTheListKeepUserAndPassword)
{
    struct Caso
    {
        const char *nombre;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        int filaInicial;
    };
    // Each case starts on a row from which its key cannot move: Up on row 0 and Down on row 1, the
    // last row.
    const Caso casos[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, 0},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 0},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, 0},
        {"Enter", Qt::Key_Return, Qt::NoModifier, 0},
        {"Up on the first entry", Qt::Key_Up, Qt::NoModifier, 0},
        {"Down on the last entry", Qt::Key_Down, Qt::NoModifier, 1},
    };
    // A fresh window per case keeps focus, row and typed text from carrying over.
    for (const Caso &c : casos) {
        frmAcceso f;
        f.show();
        f.activateWindow();
        // The key click reaches the list only once the window is active and can hold focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, testsupport::PatienceMs));
        f.lstBases->setCurrentRow(c.filaInicial);
        f.TxtUserId->setText("juan");
        f.TxtUserPassword->setText("secreto");
        f.lstBases->setFocus();
        QTest::keyClick(f.lstBases, c.tecla, c.modificadores);
        EXPECT_EQ(t(f.TxtUserId), "juan") << c.nombre;
        EXPECT_EQ(t(f.TxtUserPassword), "secreto") << c.nombre;
        // Besides keeping the text, the row must not change and the window must stay open, so
        // Enter neither accepts nor closes it.
        EXPECT_EQ(f.lstBases->currentRow(), c.filaInicial) << c.nombre;
        EXPECT_TRUE(f.isVisible()) << c.nombre;
    }
}

TEST_F(AccesoTeclas, TabingRoundTheWholeWindowKeepsWhatWasTyped)
{
    frmAcceso f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, testsupport::PatienceMs));
    f.TxtUserId->setFocus();
    f.TxtUserId->setText("juan");
    f.TxtUserPassword->setText("secreto");
    bool pasoPorLaLista = false;
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Records whether the Tab ring reaches the list at some point in the 30 forward presses,
        // so the test proves the list was actually crossed.
        pasoPorLaLista = pasoPorLaLista || QApplication::focusWidget() == f.lstBases;
    }
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(pasoPorLaLista);
    EXPECT_EQ(t(f.TxtUserId), "juan");
    EXPECT_EQ(t(f.TxtUserPassword), "secreto");
    EXPECT_FALSE(f.Aceptar());
}

TEST_F(AccesoTeclas, AKeyThatMovesToAnotherEntryShowsIt)
{
    frmAcceso f;
    f.show();
    f.TxtUserId->setText("juan");
    // Moving to another entry shows that entry's fields and clears the typed user. End goes to the
    // last row, "Ventas"; the letter key then searches back to the entry beginning with G.
    QTest::keyClick(f.lstBases, Qt::Key_End);
    EXPECT_EQ(t(f.TxtDbName), "Ventas");
    EXPECT_EQ(t(f.TxtUserId), "");
    QTest::keyClick(f.lstBases, Qt::Key_G);
    EXPECT_EQ(t(f.TxtDbName), "Gestion");
}

// The platform list names what the server text names: the embedded database
// for "sqlite:<folder>", which uses no port; and the callers still read
// platform 0 (not Oracle) for it.
TEST_F(AccesoTeclas, ThePlatformFollowsTheServerText)
{
    struct Caso
    {
        const char *servidor;
        int plataformaPedida;
        const char *mostrada;
        int leida;
        bool puertoHabilitado;
        const char *puerto;
    };
    const Caso casos[] = {
        {"sqlite:/srv/demo", 0, "SQLite (carpeta)", 0, false, ""},
        {"srv01", 0, "SQL Server", 0, true, "1433"},
        {"SQLITE:/otra", 0, "SQLite (carpeta)", 0, false, ""},
        {"orasrv", 1, "ORACLE", 1, true, "1433"},
    };
    frmAcceso f;
    f.show();
    // The port is set only once and the cases run in order on one window. The second row therefore
    // checks that "1433" comes back after the folder server emptied and disabled the port.
    f.TxtPuerto->setText("1433");
    for (const Caso &c : casos) {
        f.TxtServidor->setText(QString::fromUtf8(c.servidor));
        f.setCboPlataformaDB(c.plataformaPedida);
        EXPECT_EQ(f.CboPlataformaDBLista->currentText().toStdString(), c.mostrada) << c.servidor;
        // The requested platform is ignored for a folder server: CboPlataformaDB() still returns
        // 0, as the rows beginning with "sqlite:" show.
        EXPECT_EQ(f.CboPlataformaDB(), c.leida) << c.servidor;
        EXPECT_EQ(f.TxtPuerto->isEnabled(), c.puertoHabilitado) << c.servidor;
        EXPECT_EQ(t(f.TxtPuerto), c.puerto) << c.servidor;
    }
}
