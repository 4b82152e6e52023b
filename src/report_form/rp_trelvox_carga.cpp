// The main window's load: the program's start. Every numbered statement of
// the original is one step of the step runner, with the error dialog of
// "Form Load": Retry runs the failing step again, Ignore goes on with the next
// one (into the block of a condition whose test failed), any other answer
// ends the load and the window shows as far as it got.
#include "report_form/rp_trelvox.h"

#include "controls/lookup/busqueda_codigo_qt.h"

#include "controls/bars/barra_widget.h"
#include "data/db_dll.h"
#include "data/executable_name.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "forms/dll_texto.h"
#include "forms/estilo_formulario.h"
#include "forms/formulario_guardable_qt.h"
#include "forms/icono_formulario.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/end_program.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/instance_lock.h"
#include "report_form/dll_contable.h"
#include "report_form/tabla_tipos_reporte.h"
#include "services/barra_estado_qt.h"
#include "services/config_store.h"
#include "services/date_services.h"
#include "services/texto_a_booleano.h"
#include "startup/verifica_conexion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <string_view>

using report_form::CantidadCasillas;
using report_form::CantidadTipos;
using report_form::Casilla;
using report_form::EstadoCasilla;
using report_form::EstadoOpciones;
using report_form::OpcionesReporte;

namespace {

QString q(const char *texto)
{
    return QString::fromUtf8(texto);
}

// Holds the connection step given to setVerificaConexion, kept in a function-local static so it
// lives for the whole program; while it is empty the load runs ModGlobal::VerificaConexion itself.
std::function<void()> &pasoConexion()
{
    static std::function<void()> paso;
    return paso;
}

// A date of the ledger as the date fields show it ("dd/mm/yyyy"); Null and
// texts that are no date as they come.
std::string textoFecha(const rt::Variant &valor)
{
    // Null and Empty both give an empty text, so the date fields are left blank rather than
    // showing a placeholder.
    if (valor.isNull() || valor.isEmpty())
        return {};
    if (rt::IsDate(valor))
        return rt::formatDate(rt::CDate(valor), "dd/mm/yyyy");
    return valor.toString();
}

const std::string kAvisoOtraCopia =
    "Ya se encuentra abierta una instancia de este proceso.\r\nCierrela y vuelva a intentarlo";

} // namespace

// Takes effect only for loads that start after the call, since Form_Load reads the step when it
// reaches the connection check.
void Rp_Trelvox::setVerificaConexion(std::function<void()> paso)
{
    pasoConexion() = std::move(paso);
}

void Rp_Trelvox::Form_Load()
{
    rt::StepRunner run([](const rt::Error &e) { return Dll_Funciones().TrataError(e, "Form Load"); });
    DB_Dll &db = DB_Dll::shared();
    data::LoginValues &login = data::loginValues();

    // 1 to 3. Another copy running: before any database access.
    bool otraCopia = true;
    // Every flag tested below starts true, so a step that fails and is ignored still leads into
    // its block: here a failed lock check still shows the notice and ends the program.
    run([&] { otraCopia = !platform::acquireProgramInstance(); });
    if (otraCopia) {
        run([&] { ui::dialogs().msgBox(kAvisoOtraCopia, vb::Information | vb::OKOnly, "Aviso al Usuario"); });
        run([] { rt::EndProgram(0); });
    }

    run([] {
        if (pasoConexion())
            return pasoConexion()();
        std::string conexion;
        ModGlobal::VerificaConexion(false, {}, conexion, 3);
    });
    run([&] { ModGlobal::AplicarEstiloFormulario(*this, true, -1); });
    run([&] { BusquedaCodigo1->hide(); });
    run([&] { ModGlobal::CargarBarraEstado(sbStatusBar->modelo(), {}); });

    // The station is set before Conecta so that the connection is made with the logged-in
    // workstation.
    Dll_Contable &contable = Dll_Contable::shared();
    run([&] { contable.Estacion = login.gPuesto; });
    run([&] { contable.Conecta(); });

    run([&] { Dll_Funciones().AsignaFormulario(this, false); });
    run([&] { ModGlobal::AsignarIconoFormulario(*this); });
    run([&] { TBarRep1->SetPropiedadBoton("ConsultaEnabled", rt::Variant(false)); });
    run([&] { TBarRep1->SetTopBotones(-15.0f); });
    run([&] { Dll_Texto::shared().ClsInicializa(*this); });
    run([&] { Campo("FECHA_DESDE").setText({}); });
    run([&] { Campo("FECHA_HASTA").setText({}); });

    // The currency setting is read anew on each call; it counts as on only when the
    // "UsaMultilesMonedas" value of the "DATOS" section matches "SI".
    auto usaMonedas = [] {
        std::string aux;
        return rt::SameText(ModGlobal::Cfg("UsaMultilesMonedas", aux, "DATOS"), "SI");
    };
    run([&] { CmbMoneda->setVisible(usaMonedas()); });
    run([&] { CmbMoneda->clear(); });
    bool monedas = true;
    run([&] { monedas = usaMonedas(); });
    if (monedas) {
        adodb::Recordset rs;
        // The combo lists currencies in CODIGO order, and that order is what index 0 below refers
        // to.
        run([&] { db.AbrirRecordset("SELECT * FROM TA_MONEDAS  with(nolock) ORDER BY CODIGO", rs, &db.gCnn); });
        bool conFilas = true;
        run([&] { conFilas = !rs.bof(); });
        if (conFilas) {
            bool quedan = true;
            // The loop runs only while the runner is still going, so an answer that ends the load
            // also leaves this loop instead of stepping through the remaining rows.
            while (run) {
                run([&] { quedan = !rs.eof(); });
                if (!quedan)
                    break;
                run([&] {
                    const rt::Variant d = Dll_Funciones().ValorCampo(rs["Descripcion"].value());
                    CmbMoneda->addItem(QString::fromStdString(rt::UCase(rt::Trim(d.toString()))));
                });
                run([&] { rs.moveNext(); });
            }
            // The first currency becomes the choice, and its text is also written into the
            // editable part of the combo.
            run([&] { CmbMoneda->setCurrentIndex(0); });
            run([&] { CmbMoneda->setEditText(CmbMoneda->itemText(0)); });
        }
    }

    run([&] { EjecutandoReporte = false; });

    bool ventas = true;
    // Mode "V" sets up sales; "C" and "CNC" set up purchases, with "CNC" also turning on
    // SoloNCPendientes; any other mode skips both set-ups.
    run([&] { ventas = rt::SameText(login.gModo, "V"); });
    if (ventas) {
        AjustarModoVentas(run);
    } else {
        bool compras = true;
        run([&] { compras = rt::SameText(login.gModo, "C") || rt::SameText(login.gModo, "CNC"); });
        if (compras) {
            bool cnc = true;
            run([&] { cnc = rt::SameText(login.gModo, "CNC"); });
            if (cnc) {
                run([&] { SoloNCPendientes = true; });
                // The program-wide mode: every later step and request sees "C".
                run([&] { login.gModo = std::string("C"); });
            } else {
                run([&] { SoloNCPendientes = false; });
            }
            AjustarModoCompras(run);
        }
    }

    bool compras = true;
    run([&] { compras = ModoCompras; });
    if (compras) {
        // In purchase mode kinds 5 and 3 are disabled, unchecked and hidden. Auto-exclusive is
        // switched off around setChecked(false) because Qt does not let the checked button of an
        // auto-exclusive set be unchecked.
        for (int i : {5, 3}) {
            QRadioButton *o = OptTipo[static_cast<std::size_t>(i)];
            run([&] { o->setEnabled(false); });
            run([&] {
                const bool exclusiva = o->autoExclusive();
                o->setAutoExclusive(false);
                o->setChecked(false);
                o->setAutoExclusive(exclusiva);
            });
            run([&] { o->hide(); });
        }
        run([&] { ChkImputacion->setCheckState(Qt::Unchecked); });
        run([&] { ChkImputacion->setEnabled(false); });
    }

    // All four print destinations are enabled, each in a step of its own.
    for (std::size_t i = 0; i < 4; ++i)
        run([&] { KorvelPrint2::DestinoImpresion::instance().Habilitaciones[i] = true; });
    // Each of the four listed window options of the report control is switched on, each in its own
    // step.
    for (int opcion : {125, 122, 126, 124})
        run([&] { CrystalReport1.setOpcionesVentana(opcion, true); });

    // The user's V_ConsultaHistorica value in TA_Usuarios decides whether the date fields stay
    // free; without that right they are locked to the newest ledger date.
    run([&] {
        std::string permiso = db.DatosTabla("TA_Usuarios", login.gUsuarioLogeado, "V_ConsultaHistorica", "Nombre",
                                            rt::Variant(std::int32_t(8)), {}, true, false)
                                  .toString();
        ConsultaHistorica = ModGlobal::TextoABooleano(permiso, true);
    });
    bool bloqueo = true;
    run([&] { bloqueo = !ConsultaHistorica; });
    if (bloqueo) {
        run([&] { CampoQt("FECHA_DESDE")->setEnabled(false); });
        run([&] { CampoQt("FECHA_HASTA")->setEnabled(false); });
        run([&] {
            // The work recordset is created on first use only and reused after that.
            if (!RsTrabajo)
                RsTrabajo = std::make_unique<adodb::Recordset>();
            db.AbrirRecordset("Select MAX(FECHA) AS FECHA FROM MV_ASIENTOS  with(nolock) ", *RsTrabajo, &db.gCnn);
        });
        bool sinFilas = true;
        // An aggregate with no GROUP BY returns one row even when the table is empty, with Null as
        // its FECHA; textoFecha turns that Null into an empty date.
        run([&] { sinFilas = RsTrabajo->bof(); });
        // Writes the same date into both fields and keeps it in fechaBloqueo_, so the dates can be
        // written back after the saved values are restored.
        auto fijar = [&](const std::string &fecha) {
            run([&] { Campo("FECHA_DESDE").setText(fecha); });
            run([&] { Campo("FECHA_HASTA").setText(fecha); });
            run([&] { fechaBloqueo_ = fecha; });
        };
        if (sinFilas) {
            fijar(rt::formatDate(rt::Date(), "dd/mm/yyyy"));
        } else {
            std::string fecha;
            run([&] { RsTrabajo->moveFirst(); });
            // The column is read as "fecha", the alias given to MAX(FECHA) in the query.
            run([&] { fecha = textoFecha(RsTrabajo->fields()["fecha"].value()); });
            fijar(fecha);
        }
        run([&] { db.CierraRecordset(*RsTrabajo); });
    }

    run([&] { ControlVersion(); });
    run([&] { ChkCC->hide(); });
    run([&] { CargarUnidadesNegocio(); });
    // Saved values are keyed by database name plus mode, so sales and purchases keep separate
    // sets. A start in "CNC" has already been turned into "C" here, so it shares the purchases
    // set.
    run([&] { ModGlobal::RecuperaUltimosValoresDB(*this, db.gDBName + login.gModo, {}); });
    // The restore writes saved dates into the locked fields as well; a user
    // without the right keeps the dates the lock gave.
    if (!ConsultaHistorica && fechaBloqueo_) {
        run([&] { Campo("FECHA_DESDE").setText(*fechaBloqueo_); });
        run([&] { Campo("FECHA_HASTA").setText(*fechaBloqueo_); });
    }
    run([&] { Campo("PERIODO").setText(ModGlobal::UltimoPeriodo()); });

    bool plantillasCompras = true;
    run([&] { plantillasCompras = rt::SameText(login.gModo, "C"); });
    // The templates follow the mode as it stands after the "CNC" rewrite, so "CNC" loads the
    // RP_COMPRAS ones.
    if (plantillasCompras)
        run([&] { ModGlobal::CargarPlantillas("RP_COMPRAS", *this); });
    else
        run([&] { ModGlobal::CargarPlantillas("RP_VENTAS", *this); });

    bool soloNC = true;
    run([&] { soloNC = SoloNCPendientes; });
    if (soloNC) {
        // Every kind is disabled, with the loop stopping early if the load has ended; only kind 16
        // is then enabled and selected, so SoloNCPendientes offers just that report.
        for (int i = 0; i < CantidadTipos && run; ++i)
            run([&] { OptTipo[static_cast<std::size_t>(i)]->setEnabled(false); });
        run([&] { OptTipo[16]->setEnabled(true); });
        run([&] {
            // Selecting the kind runs its option rules, also when the restore had chosen it already.
            if (OptTipo[16]->isChecked())
                OptTipo_Click(16);
            else
                OptTipo[16]->setChecked(true);
        });
    }
}

// Only kinds whose sales and purchase captions differ get a new text; a kind with equal captions
// keeps the text it already has.
void Rp_Trelvox::ponerCaptions(rt::StepRunner &run, bool compras)
{
    for (int i = 0; i < CantidadTipos; ++i) {
        const report_form::TipoReporte &fila = report_form::FilaTipo(i);
        // The comparison is on the caption text, not on the pointers.
        if (std::string_view(fila.CaptionVentas) == fila.CaptionCompras)
            continue;
        const char *caption = compras ? fila.CaptionCompras : fila.CaptionVentas;
        run([&] { OptTipo[static_cast<std::size_t>(i)]->setText(q(caption)); });
    }
}

// Sales set-up: the sales side of OptVC is checked and the purchase side hidden, kinds 13 and 14
// are shown, 15 and 16 are hidden, and both account fields get the vt_clientes tag.
void Rp_Trelvox::AjustarModoVentas(rt::StepRunner &run)
{
    run([&] { SoloNCPendientes = false; });
    run([&] { ModoCompras = false; });
    run([&] { OptVC[0]->setChecked(true); });
    run([&] { OptVC[1]->hide(); });
    run([&] { setWindowTitle(q("Reportes de Ventas")); });
    ponerCaptions(run, false);
    run([&] { OptTipo[13]->show(); });
    run([&] { OptTipo[14]->show(); });
    run([&] { OptTipo[15]->hide(); });
    run([&] { OptTipo[16]->hide(); });
    run([&] { chkVendedor->show(); });
    run([&] { chkIncluirNCPE->hide(); });
    run([&] { chkExcluirNCPEConc->hide(); });
    run([&] { Campo("CUENTA_DESDE").setTag("vt_clientes"); });
    run([&] { Campo("CUENTA_HASTA").setTag("vt_clientes"); });
}

// Purchase set-up leaves SoloNCPendientes as Form_Load set it and does not touch kind 16. Kind 15
// is shown; kinds 12, 13 and 14, the salesman check and the salesman range with its labels are
// hidden.
void Rp_Trelvox::AjustarModoCompras(rt::StepRunner &run)
{
    run([&] { ModoCompras = true; });
    run([&] { OptVC[1]->setChecked(true); });
    run([&] { OptVC[0]->hide(); });
    run([&] { setWindowTitle(q("Reportes de Compras")); });
    ponerCaptions(run, true);
    run([&] { OptTipo[12]->hide(); });
    run([&] { chkVendedor->hide(); });
    run([&] { OptTipo[13]->hide(); });
    run([&] { OptTipo[14]->hide(); });
    run([&] { OptTipo[15]->show(); });
    for (const char *campo : {"vendedor_desde", "vendedor_hasta"}) {
        run([&] {
            // A field with no label found is passed over; only its field is hidden by the next
            // loop.
            if (QLabel *l = TituloPorCampo(campo))
                l->hide();
        });
    }
    for (const char *campo : {"vendedor_desde", "vendedor_hasta"})
        run([&] { CampoQt(campo)->hide(); });
    run([&] { Campo("CUENTA_DESDE").setTag("vt_PROVEEDORES"); });
    run([&] { Campo("CUENTA_HASTA").setTag("vt_PROVEEDORES"); });
}

// The query always returns one row whose Existe is "SI" when CO_CPTES_SALDOS exists as a view; any
// other value brings up the warning. An error is left to the load's step runner.
void Rp_Trelvox::ControlVersion()
{
    // Straight to the connection: the text reaches the server unchanged.
    adodb::Recordset rs = DB_Dll::shared().gCnn.execute(
        "IF EXISTS (SELECT * FROM sysobjects WHERE ID = object_id(N'[dbo].[CO_CPTES_SALDOS]') and "
        "OBJECTPROPERTY(id, N'IsView') = 1) SElect Existe = 'SI' ELSE SElect Existe = 'NO'",
        nullptr, -1);
    if (!rt::SameText(rs["Existe"].value().toString(), "SI"))
        ui::dialogs().msgBox("Atención, su version de la Base de Datos es Distinta a la Version del Proceso, debe "
                             "Ejecutar el Mirvale, opcion Vistas, para Crear la Vista CO_CPTES_SALDOS",
                             vb::OKOnly, data::executableName());
}

// Each row is listed as its code normalized with NormalizaCodigo to 4, then "  - ", then its
// description, in CODIGO order.
void Rp_Trelvox::CargarUnidadesNegocio()
{
    // The list is not emptied first: a Retry of the load lists again what
    // was listed before the error.
    DB_Dll &db = DB_Dll::shared();
    Dll_Funciones funciones;
    adodb::Recordset rs;
    db.AbrirRecordset("SELECT * FROM V_TA_UNIDADNEGOCIO with(nolock) ORDER BY CODIGO", rs, &db.gCnn);
    // The move to the first row is made only when the recordset has rows.
    if (!rs.bof()) {
        rs.moveFirst();
        while (!rs.eof()) {
            const std::string codigo =
                funciones.NormalizaCodigo(funciones.ValorCampo(rs["codigo"].value()).toString(), 4);
            const std::string descripcion = funciones.ValorCampo(rs["Descripcion"].value()).toString();
            LstUneg->addItem(QString::fromStdString(codigo + "  - " + descripcion));
            rs.moveNext();
        }
    }
    db.CierraRecordset(rs);
}
