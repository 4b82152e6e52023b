// The status bar's contents, and the Qt status bar that shows them.
#include "audit_fixture.h"
#include "qt_application.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/errors/error.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "services/barra_estado.h"
#include "services/barra_estado_qt.h"

#include <QApplication>
#include <QLabel>

namespace {

using audittest::AuditTest;

class WidgetApplication : public ::testing::Environment
{
public:
    void SetUp() override { testsupport::qtApplication(); }
};

[[maybe_unused]] const ::testing::Environment *const registered =
    ::testing::AddGlobalTestEnvironment(new WidgetApplication);

class StatusBarTest : public AuditTest
{
protected:
    std::string servidor() const { return DB_Dll::shared().gServidor; }

    static std::vector<std::string> textos(BarraEstado &b)
    {
        std::vector<std::string> t;
        for (int i = 1; i <= b.cantidad(); ++i)
            t.push_back(b.panel(i).texto + "|" + b.panel(i).tooltip + "|" + std::to_string(b.panel(i).ancho));
        return t;
    }
};

TEST_F(StatusBarTest, AnUnknownCashBoxIsCreatedAndEveryPanelFilled)
{
    data::loginValues().gCaja = "7";
    BarraEstado barra;
    barra.setAncho(1000);
    ModGlobal::CargarBarraEstado(barra, "Listo");

    EXPECT_EQ(unaFila("SELECT IdCajas, Descripcion FROM V_TA_CAJAS"),
              (std::vector<std::optional<std::string>>{"   7", "CAJA 7"}));
    EXPECT_EQ(barra.panel("CAJA").texto, "7 CAJA 7");
    EXPECT_EQ(barra.panel("CAJA").tooltip, "7 CAJA 7");
    EXPECT_EQ(barra.panel("SERVER").texto, "Srv: " + servidor());
    EXPECT_EQ(barra.panel("SERVER").tooltip, "Srv: " + servidor());
    EXPECT_EQ(barra.panel("BASEDEDATOS").texto, "Db: EMPRESA");
    EXPECT_EQ(barra.panel("BASEDEDATOS").tooltip, "Db: EMPRESA");
    // No logged user yet: the login of the connection.
    EXPECT_EQ(barra.panel("USUARIO").texto, "Uid: EMPRESA");
    EXPECT_EQ(barra.panel("VERSION").texto, "V.1.0.0");
    EXPECT_EQ(barra.panel("VERSION").tooltip, "");
    EXPECT_EQ(barra.panel("MENSAJE").texto, "Listo");

    const int anchos[] = {50, 150, 150, 150, 100, 100, 300};
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(barra.panel(i).ancho, anchos[i - 1]) << i;
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(StatusBarTest, ASecondCallOnlyChangesTheMessage)
{
    data::loginValues().gCaja = "7";
    data::loginValues().gUsuarioLogeado = "ana";
    BarraEstado barra;
    barra.setAncho(1000);
    ModGlobal::CargarBarraEstado(barra, "Primero");
    auto antes = textos(barra);

    barra.setAncho(600);
    data::loginValues().gCaja = "9";
    DB_Dll::shared().gServidor = "otro";
    ModGlobal::CargarBarraEstado(barra, "Segundo");

    auto despues = textos(barra);
    EXPECT_EQ(barra.panel("MENSAJE").texto, "Segundo");
    antes[6] = despues[6] = "";
    EXPECT_EQ(antes, despues);
    EXPECT_EQ(cuenta("V_TA_CAJAS"), 1);
    EXPECT_EQ(barra.panel("USUARIO").texto, "Uid: ana");
}

TEST_F(StatusBarTest, CashBoxes)
{
    principal().exec("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion, Restringida) VALUES ('   3', 'Caja central', 0)");
    struct Caso
    {
        const char *caja;
        const char *panel;
        const char *cajaDespues;
        long filas;
    };
    const Caso casos[] = {
        {"3", "3 Caja central", "3", 1}, // exists: no insert
        {" 3 ", " 3  Caja central", " 3 ", 1},
        {"", "1 CAJA 1", "1", 2},          // none given: cash box 1
        {"7'x", "7'x CAJA 7'x", "7'x", 3}, // a quote cannot break the insert
    };
    for (const Caso &c : casos) {
        data::loginValues().gCaja = c.caja;
        BarraEstado barra;
        ModGlobal::CargarBarraEstado(barra, "");
        EXPECT_EQ(barra.panel("CAJA").texto, c.panel) << c.caja;
        EXPECT_EQ(data::loginValues().gCaja, c.cajaDespues);
        EXPECT_EQ(cuenta("V_TA_CAJAS"), c.filas) << c.caja;
    }
    EXPECT_EQ(principal().scalar("SELECT Descripcion FROM V_TA_CAJAS WHERE IdCajas = '7''x'"), "CAJA 7'x");
}

TEST_F(StatusBarTest, ARestrictedCashBoxShowsNoDescriptionToAUserWhoIsNoAdministrator)
{
    principal().exec("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion, Restringida) VALUES ('   5', 'Tesoro', 1)");
    DB_Dll::shared().gEsAdmin = false;
    data::loginValues().gCaja = "5";
    BarraEstado barra;
    ModGlobal::CargarBarraEstado(barra, "");
    // Found in the table, so nothing is inserted; the view hides it.
    EXPECT_EQ(cuenta("V_TA_CAJAS"), 1);
    EXPECT_EQ(barra.panel("CAJA").texto, "5 ");
}

TEST_F(StatusBarTest, TheQtBarShowsThePanels)
{
    data::loginValues().gCaja = "7";
    sbStatusBar barra;
    // Wide enough for every text whole, whatever the test folder's name.
    barra.resize(1600, 24);
    ModGlobal::CargarBarraEstado(barra.modelo(), "Hola");

    EXPECT_EQ(barra.etiqueta(1)->text(), "V.1.0.0");
    EXPECT_EQ(barra.etiqueta(2)->text().toStdString(), "Srv: " + servidor());
    EXPECT_EQ(barra.etiqueta(3)->toolTip(), "Db: EMPRESA");
    EXPECT_EQ(barra.etiqueta(5)->text(), "7 CAJA 7");
    EXPECT_EQ(barra.etiqueta(6)->text().toStdString(), rt::Format(rt::Variant(rt::Date()), "Short Date"));
    EXPECT_EQ(barra.etiqueta(7)->text(), "Hola");
    // At least its share of the bar, and wider where its text needs it.
    EXPECT_GE(barra.etiqueta(2)->maximumWidth(), 240);
    EXPECT_GE(barra.etiqueta(2)->contentsRect().width(),
              barra.etiqueta(2)->fontMetrics().horizontalAdvance(barra.etiqueta(2)->text()));
    EXPECT_EQ(barra.etiqueta(7)->objectName(), "MENSAJE");

    ModGlobal::CargarBarraEstado(barra.modelo(), "Chau");
    EXPECT_EQ(barra.etiqueta(7)->text(), "Chau");
}

TEST_F(StatusBarTest, ANarrowBarShortensTheLongestTextAndKeepsTheShortOnesWhole)
{
    data::loginValues().gCaja = "1";
    // A server text of fixed width: the temporary folder's random letters
    // differ in width, so the shortened text changed from run to run.
    DB_Dll::shared().gServidor = "sqlite:/tmp/config-test-Ab3xYz";
    sbStatusBar barra;
    barra.resize(500, 24);
    ModGlobal::CargarBarraEstado(barra.modelo(), {});

    // The version's share (25 pixels) is too narrow for it: its panel grows.
    EXPECT_EQ(barra.etiqueta(1)->text(), "V.1.0.0");
    EXPECT_GE(barra.etiqueta(1)->contentsRect().width(),
              barra.etiqueta(1)->fontMetrics().horizontalAdvance(QStringLiteral("V.1.0.0")));
    // The server's folder gives way, shortened in the middle, whole in its tooltip.
    const QString servidor = barra.etiqueta(2)->text();
    EXPECT_TRUE(servidor.contains(QChar(0x2026))) << servidor.toStdString();
    EXPECT_TRUE(servidor.startsWith(QStringLiteral("Srv:"))) << servidor.toStdString();
    EXPECT_EQ(barra.etiqueta(2)->toolTip().toStdString(), "Srv: " + this->servidor());
    for (int i = 1; i <= 6; ++i)
        EXPECT_GE(barra.etiqueta(i)->contentsRect().width(),
                  barra.etiqueta(i)->fontMetrics().horizontalAdvance(barra.etiqueta(i)->text()))
            << i;
}

TEST_F(StatusBarTest, ACashBoxThatFitsItsPanelIsShownWhole)
{
    principal().exec("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion, Restringida) VALUES ('   3', 'Caja principal', 0)");
    data::loginValues().gCaja = "3";
    sbStatusBar barra;
    // The main window's width: the panel is sized to the text, whose exact
    // width is a fraction wider than its rounded advance.
    barra.resize(780, 24);
    ModGlobal::CargarBarraEstado(barra.modelo(), {});

    EXPECT_EQ(barra.etiqueta(5)->text().toStdString(), "3 Caja principal");
    EXPECT_EQ(barra.etiqueta(3)->text(), "Db: EMPRESA");
}

TEST(BarraEstado, PanelsByKeyAndPosition)
{
    BarraEstado barra;
    EXPECT_EQ(barra.cantidad(), 7);
    EXPECT_EQ(barra.panel("basededatos").clave, "BASEDEDATOS");
    EXPECT_EQ(&barra.panel(4), &barra.panel("USUARIO"));
    EXPECT_EQ(barra.panel(6).clave, "");
    EXPECT_THROW(barra.panel(""), rt::Error);
    EXPECT_THROW(barra.panel(8), rt::Error);
    EXPECT_THROW(barra.panel(0), rt::Error);
}

} // namespace
