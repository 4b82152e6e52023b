// The main window's load over a demo database: modes, the second copy, the
// version check, currencies, business units, the historical-consultation
// lock and the restored values.
#include "ventana_fixture.h"

#include "controls/bars/barra_widget.h"
#include "controls/lookup/busqueda_codigo_qt.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "forms/formulario_guardable_qt.h"
#include "platform/errors/end_program.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/instance_lock.h"
#include "report_form/dll_contable.h"
#include "services/barra_estado_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace ventanatest {
namespace {

std::string texto(const QString &s)
{
    return s.toStdString();
}

std::vector<std::string> items(const QListWidget *l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i)
        out.push_back(texto(l->item(i)->text()));
    return out;
}

std::vector<std::string> items(const QComboBox *c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i)
        out.push_back(texto(c->itemText(i)));
    return out;
}

using Carga = VentanaTest;

bool visible(const QWidget *w)
{
    return !w->isHidden();
}

bool habilitado(const QWidget *w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

TEST_F(Carga, SalesModeFitsTheWindowToCustomers)
{
    for (const char *modo : {"V", "v"}) {
        Rp_Trelvox &v = cargar(modo);
        EXPECT_EQ(texto(v.windowTitle()), "Reportes de Ventas") << modo;
        EXPECT_FALSE(v.ModoCompras);
        EXPECT_FALSE(v.SoloNCPendientes);
        EXPECT_TRUE(v.OptVC[0]->isChecked());
        EXPECT_FALSE(visible(v.OptVC[1]));
        EXPECT_EQ(texto(v.OptTipo[6]->text()), "Resumen de Ventas");
        EXPECT_EQ(texto(v.OptTipo[9]->text()), "Proyeccion de Cobranzas Resumido");
        EXPECT_TRUE(visible(v.OptTipo[13]) && visible(v.OptTipo[14]));
        EXPECT_FALSE(visible(v.OptTipo[15]) || visible(v.OptTipo[16]));
        EXPECT_TRUE(visible(v.chkVendedor));
        EXPECT_FALSE(visible(v.chkIncluirNCPE) || visible(v.chkExcluirNCPEConc));
        EXPECT_EQ(v.Campo("cuenta_desde").Tag(), "vt_clientes");
        EXPECT_EQ(v.Campo("CUENTA_HASTA").Tag(), "vt_clientes");
        EXPECT_EQ(data::loginValues().gModo, modo);
    }
}

TEST_F(Carga, PendingCreditNoteModeLeavesKind16AloneUnderTheKeyOfPurchases)
{
    // Values saved by a purchases run.
    Rp_Trelvox &c = cargar("C");
    c.Campo("CUENTA_DESDE").setText("2001");
    c.ChkCorte->setChecked(true);
    ModGlobal::GrabaUltimosValoresDB(c, "EMPRESAC", {}, false);

    for (const char *modo : {"CNC", "cnc"}) {
        Rp_Trelvox &v = cargar(modo);
        EXPECT_EQ(texto(v.windowTitle()), "Reportes de Compras") << modo;
        EXPECT_EQ(data::loginValues().gModo, "C");
        EXPECT_TRUE(v.ModoCompras);
        EXPECT_TRUE(v.SoloNCPendientes);
        for (int k = 0; k < 18; ++k)
            EXPECT_EQ(habilitado(v.OptTipo[static_cast<std::size_t>(k)]), k == 16) << k;
        EXPECT_TRUE(v.OptTipo[16]->isChecked());
        EXPECT_EQ(v.Campo("CUENTA_DESDE").Text(), "2001");
        // Kind 16's rules ran: the zone fields show, the cut by account is off.
        EXPECT_FALSE(habilitado(v.ChkCorte));
        EXPECT_FALSE(v.ChkCorte->isChecked());
        EXPECT_TRUE(visible(v.CampoQt("zona_DESDE")));
    }
}

TEST_F(Carga, PurchasesModeHidesTheSalesOnlyControls)
{
    Rp_Trelvox &v = cargar("C");
    EXPECT_EQ(texto(v.windowTitle()), "Reportes de Compras");
    EXPECT_TRUE(v.OptVC[1]->isChecked());
    EXPECT_FALSE(visible(v.OptVC[0]));
    EXPECT_EQ(texto(v.OptTipo[10]->text()), "Detalle de Pagos");
    for (int k : {3, 5, 12, 13, 14})
        EXPECT_FALSE(visible(v.OptTipo[static_cast<std::size_t>(k)])) << k;
    for (int k : {3, 5}) {
        EXPECT_FALSE(habilitado(v.OptTipo[static_cast<std::size_t>(k)])) << k;
        EXPECT_FALSE(v.OptTipo[static_cast<std::size_t>(k)]->isChecked()) << k;
    }
    EXPECT_TRUE(visible(v.OptTipo[15]) && visible(v.OptTipo[16]));
    EXPECT_FALSE(visible(v.chkVendedor));
    EXPECT_FALSE(visible(v.CampoQt("VENDEDOR_DESDE")) || visible(v.CampoQt("vendedor_hasta")));
    EXPECT_FALSE(visible(v.TituloPorCampo("VENDEDOR_DESDE")) || visible(v.TituloPorCampo("vendedor_hasta")));
    EXPECT_FALSE(habilitado(v.ChkImputacion));
    EXPECT_EQ(v.Campo("CUENTA_DESDE").Tag(), "vt_PROVEEDORES");
    EXPECT_TRUE(visible(v.OptTipo[0]) && habilitado(v.OptTipo[0]));
}

TEST_F(Carga, AnEmptyModeKeepsTheDesignAndTheSalesTemplates)
{
    principal().exec("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, NOMBRE) VALUES "
                     "('Rp_Trelvox@RP_VENTAS@Mensual', '', 'x'), ('Rp_Trelvox@RP_COMPRAS@Proveedores', '', 'x')");
    Rp_Trelvox &v = cargar("");
    EXPECT_EQ(texto(v.windowTitle()), "Reportes");
    EXPECT_TRUE(visible(v.OptVC[0]) && visible(v.OptVC[1]));
    EXPECT_TRUE(v.OptVC[1]->isChecked());
    EXPECT_FALSE(v.ModoCompras || v.SoloNCPendientes);
    EXPECT_EQ(v.Campo("CUENTA_DESDE").Tag(), "MA_CUENTAS");
    EXPECT_EQ(texto(v.OptTipo[6]->text()), "Resumen de Ventas");
    const auto plantillas = items(v.CboPlantilla);
    EXPECT_NE(std::find(plantillas.begin(), plantillas.end(), "Mensual"), plantillas.end());
    EXPECT_EQ(std::find(plantillas.begin(), plantillas.end(), "Proveedores"), plantillas.end());
}

TEST_F(Carga, ASecondCopyShowsTheNoticeAndEndsBeforeTheDatabase)
{
    platform::InstanceLock primera(platform::instanceLockPath());
    ASSERT_TRUE(primera.tryAcquire());
    std::vector<std::string> &enviadas = observar();
    dialogs_->answer(vb::OK);
    data::loginValues().gModo = "V";
    Rp_Trelvox &v = nueva();
    EXPECT_THROW(v.Form_Load(), rt::ProgramEnded);
    ASSERT_EQ(cajas().size(), 1u);
    EXPECT_EQ(cajas()[0].prompt,
              "Ya se encuentra abierta una instancia de este proceso.\r\nCierrela y vuelva a intentarlo");
    EXPECT_EQ(cajas()[0].title, "Aviso al Usuario");
    EXPECT_EQ(cajas()[0].icon(), vb::Information);
    EXPECT_EQ(cajas()[0].buttons(), vb::OKOnly);
    EXPECT_EQ(conexiones_, 0);
    EXPECT_TRUE(enviadas.empty());

    // Once the first copy is gone, the next start goes on.
    primera.release();
    cargar("V");
    EXPECT_EQ(conexiones_, 1);
}

TEST_F(Carga, MissingBalanceViewWarnsOnceAndTheWindowStillOpens)
{
    principal().exec("DROP VIEW CO_CPTES_SALDOS");
    dialogs_->answer(vb::OK);
    unidades();
    Rp_Trelvox &v = cargar("V");
    ASSERT_EQ(cajas().size(), 1u);
    EXPECT_EQ(cajas()[0].prompt, "Atención, su version de la Base de Datos es Distinta a la Version del Proceso, debe "
                                 "Ejecutar el Mirvale, opcion Vistas, para Crear la Vista CO_CPTES_SALDOS");
    EXPECT_EQ(cajas()[0].style, vb::OKOnly);
    EXPECT_EQ(v.LstUneg->count(), 3);
}

TEST_F(Carga, CurrenciesAndBusinessUnitsAreListed)
{
    config("UsaMultilesMonedas", "si");
    monedas();
    unidades();
    Rp_Trelvox &v = cargar("V");
    EXPECT_TRUE(visible(v.CmbMoneda));
    EXPECT_EQ(items(v.CmbMoneda), (std::vector<std::string>{"PESO", "DOLAR", ""}));
    EXPECT_EQ(v.CmbMoneda->currentIndex(), 0);
    EXPECT_EQ(texto(v.CmbMoneda->currentText()), "PESO");
    EXPECT_EQ(items(v.LstUneg), (std::vector<std::string>{"   1  - Casa Central", "   2  - Sucursal Norte", "AB  - "}));
    // The list is not emptied first: running the step again (a Retry) lists the units twice.
    v.CargarUnidadesNegocio();
    EXPECT_EQ(v.LstUneg->count(), 6);
}

TEST_F(Carga, WithoutTheCurrencySettingTheListStaysHiddenAndEmpty)
{
    config("UsaMultilesMonedas", "NO");
    monedas();
    Rp_Trelvox &v = cargar("V");
    EXPECT_FALSE(visible(v.CmbMoneda));
    EXPECT_EQ(v.CmbMoneda->count(), 0);
}

TEST_F(Carga, HistoricalLockShowsTheLatestLedgerDateOverSavedDates)
{
    ejercicios();
    ledger("2024-03-15");
    ledger("2024-05-20");
    usuario("SI");
    Rp_Trelvox &libre = cargar("V");
    EXPECT_TRUE(libre.ConsultaHistorica);
    EXPECT_TRUE(habilitado(libre.CampoQt("FECHA_DESDE")));
    libre.Campo("FECHA_DESDE").setText("01/01/2020");
    libre.Campo("FECHA_HASTA").setText("31/12/2020");
    libre.Campo("PERIODO").setText("2023");
    ModGlobal::GrabaUltimosValoresDB(libre, "EMPRESAV", {}, false);

    for (const char *permiso : {"NO", "", "<null>", "<sin fila>", "n"}) {
        usuario(permiso);
        Rp_Trelvox &v = cargar("V");
        EXPECT_FALSE(v.ConsultaHistorica) << permiso;
        for (const char *campo : {"FECHA_DESDE", "FECHA_HASTA"}) {
            EXPECT_FALSE(habilitado(v.CampoQt(campo))) << permiso << " " << campo;
            EXPECT_EQ(v.Campo(campo).Text(), "20/05/2024") << permiso << " " << campo;
        }
        EXPECT_EQ(v.Campo("PERIODO").Text(), "2024");
    }

    // The right granted: the saved dates come back, the fiscal year is still the latest.
    usuario("SI");
    Rp_Trelvox &v = cargar("V");
    EXPECT_EQ(v.Campo("FECHA_DESDE").Text(), "01/01/2020");
    EXPECT_EQ(v.Campo("PERIODO").Text(), "2024");
}

TEST_F(Carga, HistoricalLockOnAnEmptyLedgerLeavesTheDatesEmpty)
{
    usuario("NO");
    Rp_Trelvox &v = cargar("V");
    EXPECT_EQ(v.Campo("FECHA_DESDE").Text(), "");
    EXPECT_EQ(v.Campo("FECHA_HASTA").Text(), "");
    EXPECT_FALSE(habilitado(v.CampoQt("FECHA_HASTA")));
}

TEST_F(Carga, SharedObjectsAreSetUp)
{
    Rp_Trelvox &v = cargar("V");
    const Dll_Contable &contable = Dll_Contable::shared();
    EXPECT_TRUE(contable.Conectado());
    EXPECT_EQ(contable.Estacion, "PC1|ANA");
    EXPECT_TRUE(contable.Conexion() == DB_Dll::shared().gCnn);
    EXPECT_EQ(Dll_Funciones::FormularioAsignado(), &v);
    for (bool h : KorvelPrint2::DestinoImpresion::instance().Habilitaciones)
        EXPECT_TRUE(h);
    for (int opcion : {122, 124, 125, 126})
        EXPECT_TRUE(v.CrystalReport1.OpcionesVentana(opcion)) << opcion;
    EXPECT_FALSE(v.TBarRep1->ItemEnabled("CONSULTAR"));
    EXPECT_TRUE(v.TBarRep1->ItemEnabled("CERRAR"));
    EXPECT_EQ(v.TBarRep1->TopBotones(), -15.0f);
    EXPECT_FALSE(visible(v.BusquedaCodigo1));
    EXPECT_FALSE(visible(v.ChkCC));
    EXPECT_FALSE(v.EjecutandoReporte);
    EXPECT_EQ(v.sbStatusBar->modelo().panel("BASEDEDATOS").texto, "Db: EMPRESA");
}

TEST_F(Carga, TheAccountingObjectRefusesAClosedConnection)
{
    Dll_Contable &contable = Dll_Contable::shared();
    EXPECT_THROW(contable.Conexion(), rt::Error);
    DB_Dll::shared().gCnn.close();
    try {
        contable.Conecta();
        ADD_FAILURE() << "connected without a connection";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), 3704);
    }
    EXPECT_FALSE(contable.Conectado());
}

TEST_F(Carga, AFailingStepGoesToTheErrorDialogOfTheLoad)
{
    // Retry runs the connection step again; Ignore goes on; a later failure
    // answered Abort ends the load where it is.
    int intentos = 0;
    Rp_Trelvox::setVerificaConexion([&] {
        if (++intentos < 3)
            throw rt::Error(91, "Object variable not set");
    });
    dialogs_->answer(vb::Retry).answer(vb::Ignore);
    Rp_Trelvox &v = cargar("V");
    EXPECT_EQ(intentos, 2);
    ASSERT_EQ(cajas().size(), 2u);
    EXPECT_NE(cajas()[0].title.find("Form Load"), std::string::npos) << cajas()[0].title;
    EXPECT_EQ(texto(v.windowTitle()), "Reportes de Ventas");

    principal().exec("DROP VIEW V_TA_UNIDADNEGOCIO");
    dialogs_->clearShown();
    dialogs_->alwaysAnswerFor("", vb::Abort);
    Rp_Trelvox &w = cargar("V");
    EXPECT_FALSE(cajas().empty());
    // The restore and the templates never ran: the template box keeps its design text.
    EXPECT_EQ(w.CboPlantilla->count(), 0);
}

TEST_F(Carga, FieldsAndLabelsAreFoundByDataFieldInAnyCase)
{
    Rp_Trelvox &v = nueva();
    EXPECT_EQ(v.CampoQt("FECHA_HASTA"), v.CampoQt("fECHA_Hasta"));
    EXPECT_EQ(v.CampoQt("fecha_hasta")->property("Index").toInt(), 2);
    EXPECT_EQ(v.TituloPorCampo("VENDEDOR_DESDE"), v.lblTitulo.at(4));
    EXPECT_EQ(v.TituloPorCampo("Vendedor_Hasta"), v.lblTitulo.at(6));
    EXPECT_EQ(v.Campo("rango").Text(), "0.01");
    EXPECT_EQ(v.Campo("CUENTA_DESDE").TabIndex(), 0);
    EXPECT_EQ(v.Campo("PERIODO").TabIndex(), 12);
    EXPECT_EQ(v.Campo("CUENTA_DESDE").MaxLength(), 15);
    EXPECT_EQ(v.OptTipo[16]->property("Tag").toString().toStdString(), "RP_NCPE");
    EXPECT_EQ(v.size(), QSize(781, 475));
    // The kinds' frame ends on the status bar.
    EXPECT_EQ(v.Frame3->geometry(), QRect(360, 56, 417, 402));
    // A fresh window: kind 0, the per-unit boxes off, "Configurar" and the payments box hidden.
    EXPECT_TRUE(v.OptTipo[0]->isChecked());
    EXPECT_FALSE(habilitado(v.chkPorUnegocio) || habilitado(v.chkXUnegocio) || habilitado(v.chkSaldosPorUnegocio));
    EXPECT_FALSE(visible(v.cmdCFG_detalledeuda));
    EXPECT_FALSE(visible(v.ChkImputacion));
    v.Form_Activate();
    EXPECT_TRUE(habilitado(v.chkPorUnegocio));
    EXPECT_FALSE(habilitado(v.chkXUnegocio) || habilitado(v.chkSaldosPorUnegocio));
}

} // namespace
} // namespace ventanatest
