// Progress while the ledger builder works on a large ledger: its notice
// window is on the screen and keeps painting during the long statements, so
// that the operator sees a percentage that grows, not a blank or frozen box.
#include "qt_application.h"

#include "data/date_literal.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "demo_database.h"
#include "forms/dll_display.h"
#include "forms/lbf_ctrl_display.h"
#include "forms/servicios_formulario.h"
#include "ledger_data/genera_auxiliar_mayores.h"
#include "platform/adodb/statement_pulse.h"
#include "platform/ui/form_styler.h"
#include "platform/ui/notice_display.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "services/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The large demo ledger, made once for the test program and removed when it
// ends (a hundred megabytes each run).
const std::string &carpetaGrande()
{
    static QTemporaryDir temporal(QDir::tempPath() + QStringLiteral("/avance-XXXXXX"));
    static const std::string carpeta = [] {
        if (!temporal.isValid())
            throw std::runtime_error("cannot make a temporary folder");
        demodb::DemoOptions opciones;
        opciones.folder = temporal.path().toStdString();
        opciones.lines = 200000;
        demodb::createDemoDatabases(opciones);
        return opciones.folder;
    }();
    return carpeta;
}

struct Vista
{
    qint64 ms;
    QString linea1, linea2;
};

class Avance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::qtApplication();
        platform::setProgramFolder(carpetaGrande());
        data::loginValues() = {};
        data::loginValues().gPuesto = "PC-AVANCE|OPERADOR";
        ModGlobal::gUsaFacturaProforma = true;
        Dll_Funciones::setEscritorFechaSQL(&data::sqlDateLiteral);
        forms::InstalarServiciosFormulario();
        DB_Dll &db = DB_Dll::shared();
        db.gServidor = "sqlite:" + carpetaGrande();
        db.gDBName = "DEMO";
        db.OpenServerADODB(false, 3, {}, false, true);
        ASSERT_TRUE(db.gOpenFlag);
    }
    void TearDown() override
    {
        DB_Dll::releaseShared();
        adodb::setStatementPulse({});
        ui::setNoticeDisplay(nullptr);
        ui::setFormStyler(nullptr);
        Dll_Funciones::setEscritorFechaSQL(nullptr);
        platform::setProgramFolder({});
    }

    ui::ScopedScriptedDialogs dialogs_;
};

int porcentaje(const QString &linea)
{
    QString digitos;
    for (const QChar c : linea) {
        if (c.isDigit())
            digitos += c;
        else if (!digitos.isEmpty())
            break;
    }
    return digitos.isEmpty() ? -1 : digitos.toInt();
}

} // namespace

TEST_F(Avance, TheNoticeShowsAGrowingPercentageWhileTheStatementsRun)
{
    std::vector<Vista> vistas;
    QElapsedTimer reloj;
    reloj.start();
    QTimer temporizador;
    temporizador.setInterval(40);
    QObject::connect(&temporizador, &QTimer::timeout, [&] {
        auto *display = dynamic_cast<Dll_Display *>(&ui::noticeDisplay());
        Lbf_CtrlDisplay *ventana = display ? display->ventana() : nullptr;
        if (!ventana || !ventana->isVisible())
            return;
        // What the screen shows of it now.
        const QPixmap imagen = ventana->grab();
        if (imagen.isNull())
            return;
        vistas.push_back({reloj.elapsed(), ventana->LblCtrol[0]->text(), ventana->LblCtrol[1]->text()});
    });
    temporizador.start();

    // The whole ledger: some seconds of work, statements of a fraction of a second or more.
    std::string desde = "01/01/2024", hasta = "31/12/2026", cuentaDesde, cuentaHasta, condicion, origen = "VENTAS";
    std::string vendedorDesde, vendedorHasta, unidad;
    std::int16_t tipo = 2, proforma = 1;
    bool remitos = false, articulos = false, cobranzas = false, avance = true, error = false, vencimiento = false;
    rt::Variant atrasos(true);
    ModGlobal::GeneraAuxiliarMayores(desde, hasta, cuentaDesde, cuentaHasta, condicion, tipo, remitos, articulos,
                                     cobranzas, origen, avance, vendedorDesde, vendedorHasta, proforma, error,
                                     vencimiento, atrasos, unidad);
    temporizador.stop();
    ASSERT_FALSE(error);

    std::vector<int> porcentajes;
    for (const Vista &v : vistas) {
        if (v.linea1 != QStringLiteral("Generando Reporte"))
            continue;
        const int p = porcentaje(v.linea2);
        if (p >= 0 && (porcentajes.empty() || porcentajes.back() != p))
            porcentajes.push_back(p);
    }
    ASSERT_GE(porcentajes.size(), 2u) << vistas.size() << " views";
    EXPECT_TRUE(std::is_sorted(porcentajes.begin(), porcentajes.end()));
    // Seen again and again while one statement ran, not once per notice.
    EXPECT_GT(vistas.size(), porcentajes.size() + 5) << vistas.size() << " views";
}
