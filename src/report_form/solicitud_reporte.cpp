// The request's frame (step runner, early ends, the snapshot's fields) and
// its first and last phases: field checks, base table, report name, account
// and date bounds, seller range, completion of the upper account, option
// clean-up, cut text, builder kind, title, proforma question; the report
// name again after the selection is started; the normal end.
#include "report_form/solicitud_reporte.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "ledger_data/ast.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "report_form/aviso_reporte.h"
#include "report_form/contable_cuentas.h"
#include "report_form/tabla_tipos_reporte.h"
#include "report_form/textos_reporte.h"
#include "report_form/textos_seleccion.h"
#include "services/config_store.h"
#include "services/settings.h"

#include <cctype>

namespace report_form {

namespace t = textos;

namespace {

// A date read from the fiscal-year table as the window writes dates: the
// embedded database keeps them as ISO text, the server hands a date value.
std::string fechaComoTexto(const rt::Variant &v)
{
    if (v.isEmpty() || v.isNull())
        return {};
    if (v.type() == rt::VarType::Date)
        return rt::Format(v, "dd/mm/yyyy");
    const std::string s = v.toString();
    const bool iso = s.size() >= 10 && s[4] == '-' && s[7] == '-' && std::isdigit(static_cast<unsigned char>(s[0])) &&
                     std::isdigit(static_cast<unsigned char>(s[5])) && std::isdigit(static_cast<unsigned char>(s[8]));
    if (!iso)
        return s;
    return s.substr(8, 2) + "/" + s.substr(5, 2) + "/" + s.substr(0, 4);
}

} // namespace

// ---- the snapshot -------------------------------------------------------

int FotoFormulario::ClsID(const std::string &key) const
{
    for (std::size_t i = 0; i < txtfields.size(); ++i)
        if (rt::SameText(txtfields[i].DataField, key))
            return int(i);
    return -1;
}

std::string FotoFormulario::Texto(const std::string &key) const
{
    const int i = ClsID(key);
    return i < 0 ? std::string() : txtfields[std::size_t(i)].Text;
}

void FotoFormulario::setTexto(const std::string &key, const std::string &text)
{
    const int i = ClsID(key);
    if (i >= 0)
        txtfields[std::size_t(i)].Text = text;
}

int FotoFormulario::Tipo() const
{
    for (int i = 0; i < CantidadTipos; ++i)
        if (OptTipo[std::size_t(i)].Value)
            return i;
    return -1;
}

FotoFormulario FotoFormulario::Diseno(bool compras)
{
    FotoFormulario f;
    static const char *const claves[] = {"PERIODO",       "FECHA_DESDE",    "fECHA_Hasta",    "CUENTA_DESDE",
                                         "CUENTA_Hasta",  "VENDEDOR_DESDE", "VENDEDOR_Hasta", "CpraVta_DESDE",
                                         "CpraVta_HASTA", "Pcia_DESDE",     "Pcia_HASTA",     "zona_DESDE",
                                         "zona_HASTA",    "Rango",          "SucursalCuenta"};
    for (const char *clave : claves)
        f.txtfields.push_back({clave, ""});
    f.setTexto("Rango", "0.01");
    for (std::size_t i = 0; i < TiposReporte.size(); ++i) {
        f.OptTipo[i].Caption = compras ? TiposReporte[i].CaptionCompras : TiposReporte[i].CaptionVentas;
        f.OptTipo[i].Tag = TiposReporte[i].Tag;
    }
    f.OptTipo[0].Value = true;
    f.ModoCompras = compras;
    f.OptVCVentas = !compras;
    f.Caption = compras ? "Reportes de Compras" : "Reportes de Ventas";
    return f;
}

// ---- the frame ----------------------------------------------------------

SolicitudReporte::SolicitudReporte(FotoFormulario &foto, ServiciosSolicitud servicios)
    : foto_(foto), s_(std::move(servicios)), run_(manejador())
{
}

rt::StepRunner::Handler SolicitudReporte::manejador()
{
    return [this](const rt::Error &error) {
        // The kinds frame was disabled by the toolbar for the run.
        foto_.Frame3Enabled = true;
        return Dll_Funciones().TrataError(error, t::RutinaError);
    };
}

bool SolicitudReporte::paso(const std::function<void()> &step)
{
    if (!Sigue())
        return false;
    run_(step);
    return Sigue();
}

std::string SolicitudReporte::texto(const std::string &key) const
{
    // Without the historical right the dates are the load's lock value: the
    // disabled fields may hold what a restore or a template put there.
    if (!foto_.ConsultaHistorica && (rt::SameText(key, t::CampoFechaDesde) || rt::SameText(key, t::CampoFechaHasta)))
        return foto_.FechaBloqueo;
    return foto_.Texto(key);
}

std::string SolicitudReporte::textoRecortado(const std::string &key) const
{
    return rt::Trim(texto(key));
}

const TipoReporte &SolicitudReporte::filaTipo() const
{
    // Without a chosen kind every trait is the table's default.
    static const TipoReporte ninguno{};
    const int k = tipo();
    return k < 0 ? ninguno : FilaTipo(k);
}

std::string SolicitudReporte::nombrePorTipo() const
{
    const int k = tipo();
    if (k < 0)
        return {};
    return NombreReporteTipo(FilaTipo(k), foto_.ChkDetalle);
}

OpcionesArchivo SolicitudReporte::opcionesArchivo() const
{
    return {
        .Tipo = tipo(),
        .ChkDetalle = foto_.ChkDetalle,
        .ChkImputacion = foto_.ChkImputacion,
        .ChkTipo0 = foto_.ChkTipo0,
        .ChkCC = foto_.ChkCC,
        .chkVendedor = foto_.chkVendedor,
        .chkPorUnegocio = foto_.chkPorUnegocio,
        .chkSaldosPorUnegocio = foto_.chkSaldosPorUnegocio,
        .chkXUnegocio = foto_.chkXUnegocio,
        .ModoCompras = foto_.ModoCompras ? 1 : 0,
        .LibroCompras = rt::StrComp(data::loginValues().gModo, t::ModoComprasTexto, rt::CompareMode::Text) == 0 ? 1 : 0,
        .Proforma = e_.IncluirProforma ? 1 : 0,
        .SinFechas = textoRecortado(t::CampoFechaDesde).empty() && textoRecortado(t::CampoFechaHasta).empty() ? 1 : 0,
        .ResumenAlPie = foto_.ChkResumenPieEnabled && foto_.ChkResumenPie == 1 ? 1 : 0};
}

bool SolicitudReporte::UsaTablaTrabajo() const
{
    return rt::SameText(e_.TablaBase, t::TablaTrabajo);
}

void SolicitudReporte::Aceptar()
{
    // The notice stands from the end of the checks and questions to the
    // preview, and is closed whichever way the request ends.
    AvisoReporte aviso;
    Inicio();
    if (!Sigue())
        return;
    aviso.Abre();
    if (UsaTablaTrabajo()) {
        LlenaTablaTrabajo();
        if (Sigue())
            aviso.Abre(true);
        CondicionesTrabajo();
    } else {
        SeleccionLibro();
    }
    NombreReporteOtraVez();
    ControlVendedores();
    Variantes();
    Formulas();
    Ejecutar();
    Fin();
}

// ---- phase 1 ------------------------------------------------------------

void SolicitudReporte::Inicio()
{
    paso([&] {
        e_.Condiciones.assign(1, KorvelPrint2::CondicionFiltro{});
        e_.FechaDesdeDefecto = false;
        e_.FechaHastaDefecto = false;
        e_.CondicionExtra.clear();
    });

    for (int i = 0; i < int(foto_.txtfields.size()); ++i) {
        if (!paso([&] {
                if (s_.validador)
                    s_.validador->CampoValida(i, foto_);
            }))
            return;
        if (foto_.CampoInvalido) {
            // The check has shown its message; the later fields are left alone.
            foto_.CampoInvalido = false;
            termina();
            return;
        }
    }

    paso([&] {
        const BaseTipo base = filaTipo().Base;
        if (base == BaseTipo::Libro && foto_.ChkImputacion == 0)
            e_.TablaBase = t::TablaAsientos;
        else if (base == BaseTipo::SaldosVentas)
            e_.TablaBase = t::TablaSaldosVentas;
        else
            e_.TablaBase = t::TablaTrabajo;
        e_.NombreReporte.clear();
    });
    paso([&] { e_.NombreReporte = nombrePorTipo(); });

    paso([] { ast::CargaDigitosCuenta(); });
    paso([] { ast::CargaPosicionesCuenta(); });

    paso([&] {
        e_.CuentaDesde = textoRecortado(t::CampoCuentaDesde);
        e_.CuentaHasta = textoRecortado(t::CampoCuentaHasta);
    });
    // A missing setting gives a single blank, which is taken as it comes.
    const char *titulo = ventas() ? t::CfgTituloClientes : t::CfgTituloProveedores;
    paso([&] {
        std::string aux;
        if (e_.CuentaDesde.empty())
            e_.CuentaDesde = ModGlobal::Cfg(titulo, aux, t::GrupoDatos);
    });
    paso([&] {
        std::string aux;
        if (e_.CuentaHasta.empty())
            e_.CuentaHasta = ModGlobal::Cfg(titulo, aux, t::GrupoDatos);
    });

    paso([&] {
        e_.FechaDesde = textoRecortado(t::CampoFechaDesde);
        e_.FechaHasta = textoRecortado(t::CampoFechaHasta);
    });
    paso([&] {
        if (foto_.ChkCC != 0 && (!e_.FechaDesde.empty() || !e_.FechaHasta.empty()))
            ui::dialogs().msgBox(t::MsgCentroCosto, vb::Information | vb::OKOnly, t::TituloAvisoOperador);
    });
    paso([&] {
        if (!e_.FechaDesde.empty())
            return;
        e_.FechaDesde = t::FechaDesdeDefecto;
        e_.FechaDesdeDefecto = true;
    });
    paso([&] {
        if (!e_.FechaHasta.empty())
            return;
        // The fiscal year the field check accepted, as a number: the typed
        // text never reaches the statement.
        const rt::Variant fin =
            DB_Dll::shared().DatosTabla(t::TablaEjercicios, std::to_string(ModGlobal::gPeriodo), t::ColumnaFechaHasta,
                                        t::ColumnaPeriodo, rt::Variant(std::int32_t(3)), {}, true, false);
        e_.FechaHasta = fechaComoTexto(fin);
        e_.FechaHastaDefecto = true;
    });

    paso([&] {
        e_.VendedorDesde = textoRecortado(t::CampoVendedorDesde);
        e_.VendedorHasta = textoRecortado(t::CampoVendedorHasta);
    });

    CuentasDelEjercicio propias;
    CuentasContables &contable = s_.contable ? *s_.contable : propias;
    paso([&] {
        if (contable.ExisteCuenta(e_.CuentaHasta))
            return;
        // An account typed up to some level takes the whole range below it.
        const auto largo = std::int16_t(rt::Len(rt::Trim(e_.CuentaHasta)));
        std::string nueves;
        for (std::size_t nivel = ast::Capitulo; nivel <= ast::Cuenta; ++nivel) {
            if (ast::gPosiciones[nivel] != largo)
                continue;
            for (std::size_t siguiente = nivel + 1; siguiente <= ast::SubCuenta; ++siguiente)
                nueves += rt::String(ast::gDigitos[siguiente], t::DigitoCompletar);
            break;
        }
        e_.CuentaHasta += nueves;
    });

    paso([&] { contable.CargaPeriodo(ModGlobal::gPeriodo); });

    paso([&] {
        if (foto_.chkPorUnegocio == 1 || foto_.chkXUnegocio == 1)
            foto_.ChkDetalle = 0;
    });
    paso([&] {
        e_.Corte = t::CorteSinCorte;
        if (foto_.ChkCorte != 0 || foto_.chkVendedor != 0)
            e_.Corte = t::CorteConCorte;
    });
    paso([&] {
        const int k = tipo();
        if (k < 0)
            return;
        const TipoReporte &fila = FilaTipo(k);
        if (fila.TipoBuilder != 0)
            e_.TipoBuilder = fila.TipoBuilder;
        if (fila.Titulo) {
            e_.TituloReporte = fila.Titulo;
        } else {
            e_.TituloReporte = foto_.OptTipo[std::size_t(k)].Caption;
            if (fila.Detallado && foto_.ChkDetalle == 1)
                e_.TituloReporte += t::SufijoDetallado;
        }
        if (fila.BorraCorte)
            e_.Corte.clear();
    });
    paso([&] { e_.IncluirProforma = false; });
    paso([&] {
        const PreguntaProforma cuando = filaTipo().Proforma;
        const bool pregunta = cuando == PreguntaProforma::Siempre ||
                              (cuando == PreguntaProforma::ConProformas && ModGlobal::gUsaFacturaProforma);
        if (!pregunta)
            return;
        if (ui::dialogs().msgBox(t::PreguntaProforma, vb::YesNo | vb::Question, t::TituloAtencion) == vb::Yes)
            e_.IncluirProforma = true;
    });
}

// ---- phase 2, over the work table ----------------------------------------

ledger::PedidoMayores SolicitudReporte::PedidoTablaTrabajo() const
{
    ledger::PedidoMayores p;
    p.FechaDesde = e_.FechaDesde;
    p.FechaHasta = e_.FechaHasta;
    p.CuentaDesde = e_.CuentaDesde;
    p.CuentaHasta = e_.CuentaHasta;
    p.CondicionCuenta = e_.CondicionExtra;
    p.Tipo = static_cast<ledger::TipoMayores>(e_.TipoBuilder);
    p.ConRemitos = foto_.ChkTipo0 != 0;
    p.ConDetalleArticulos = foto_.ChkDetalle != 0;
    p.ConDetalleCobranzas = foto_.ChkImputacion != 0;
    p.Origen = rt::SameText(data::loginValues().gModo, "V") ? "VENTAS" : "COMPRAS";
    p.MostrarAvance = true;
    p.VendedorDesde = e_.VendedorDesde;
    p.VendedorHasta = e_.VendedorHasta;
    p.IncluirProforma = e_.IncluirProforma;
    // The projections date the open items by due date; the retentions have no payment delays.
    p.PorVencimiento = filaTipo().PorVencimiento;
    p.CalculaAtrasos = filaTipo().CalculaAtrasos;
    p.NCPE = NotasPendientesFuera();
    return p;
}

// In purchases, the statements, the analytic statement and the balances
// leave out every pending credit note unless they are asked for, and then
// the reconciled ones when so asked.
ledger::NotasPendientes SolicitudReporte::NotasPendientesFuera() const
{
    if (!foto_.ModoCompras || filaTipo().NCPE == NotasPendientesTipo::NoAplica)
        return ledger::NotasPendientes::Incluidas;
    if (foto_.chkIncluirNCPE != 1)
        return ledger::NotasPendientes::Excluidas;
    return foto_.chkExcluirNCPEConc == 1 ? ledger::NotasPendientes::SinConciliadas : ledger::NotasPendientes::Incluidas;
}

void SolicitudReporte::LlenaTablaTrabajo()
{
    if (!s_.tablaTrabajo)
        return;
    bool sigue = true;
    paso([&] {
        TablaTrabajo tabla(PedidoTablaTrabajo(), filaTipo(), manejador(), *s_.tablaTrabajo);
        const LlenadoTabla llenado = tabla.Llenar();
        sigue = llenado.Sigue;
        e_.IncluirProforma = llenado.IncluirProforma;
    });
    if (!sigue)
        termina();
}

// ---- phase 3 ------------------------------------------------------------

void SolicitudReporte::NombreReporteOtraVez()
{
    paso([&] { e_.NombreReporte.clear(); });
    paso([&] { e_.NombreReporte = nombrePorTipo(); });
    paso([&] { e_.Variante = VarianteDe(opcionesArchivo()); });
}

// ---- phase 8 ------------------------------------------------------------

void SolicitudReporte::Fin()
{
    paso([&] { foto_.EjecutandoReporte = false; });
    // The defaults were never written into the fields: the user sees the dates as entered.
    paso([&] {
        if (e_.FechaDesdeDefecto)
            foto_.setTexto(t::CampoFechaDesde, "");
    });
    paso([&] {
        if (e_.FechaHastaDefecto)
            foto_.setTexto(t::CampoFechaHasta, "");
    });
}

} // namespace report_form
