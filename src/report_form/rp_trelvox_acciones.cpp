// The main window's toolbar actions and keys, and the report request as the
// window runs it: the snapshot of the controls, the request with the plain
// field check, the real small windows and the work-table services, and what
// the request writes back into the controls.
#include "report_form/rp_trelvox.h"

#include "controls/lookup/busqueda_codigo_qt.h"

#include "controls/bars/barra_widget.h"
#include "data/login_values.h"
#include "forms/controles.h"
#include "platform/errors/end_program.h"
#include "platform/errors/error.h"
#include "platform/report/destino_impresion.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "report_form/dll_contable.h"
#include "report_form/envio_mensaje.h"
#include "report_form/frm_espera_rpts.h"
#include "report_form/frm_resumido_por_vta_cpra.h"
#include "report_form/servicios_ventana.h"
#include "report_form/solicitud_reporte.h"
#include "sending/email_aux.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>

std::int16_t gEnviarPorMensaje = 0;
std::string gArchivoMensaje;

namespace report_form {

ServiciosVentana &serviciosVentana()
{
    static ServiciosVentana servicios;
    return servicios;
}

} // namespace report_form

using report_form::FotoFormulario;

namespace {

constexpr std::int16_t VerdaderoClasico = -1;
constexpr int TeclaF5 = 116;
// The saved-report format that goes with the ".RPT" name.
constexpr std::int32_t FormatoReporteGuardado = 7;

// Hands the window's key presses to Form_KeyDown before the focused control
// gets them; the event always goes on.
class TeclasVentana : public QObject
{
public:
    TeclasVentana(Rp_Trelvox &ventana, std::function<void(int)> alPulsar)
        : QObject(&ventana), ventana_(ventana), alPulsar_(std::move(alPulsar))
    {
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *w = qobject_cast<QWidget *>(objeto);
        if (!w || w->window() != &ventana_)
            return false;
        // The key's release in this window ends its press (the lookup
        // window's own keys are released in that window).
        if (evento->type() == QEvent::KeyRelease) {
            primera_ = nullptr;
            receptor_ = nullptr;
        }
        if (evento->type() != QEvent::KeyPress)
            return false;
        // Only the first delivery: a key that a control passes up to its
        // parent is not a second press. The focus cannot tell: F5 opens a
        // lookup window, and when the key goes on up after it has closed,
        // the window may not have the focus back yet. Only a parent counts:
        // presses follow one another at one address, so a second press to
        // the same control before any release (F5 with Shift held) looked
        // like the first one passed up.
        if (evento == primera_ && receptor_ && w != receptor_ && w->isAncestorOf(receptor_))
            return false;
        QWidget *foco = QApplication::focusWidget();
        if (w != (foco && foco->window() == &ventana_ ? foco : static_cast<QWidget *>(&ventana_)))
            return false;
        primera_ = evento;
        receptor_ = w;
        const int codigo = bars::codigoTeclaClasico(static_cast<QKeyEvent *>(evento)->key());
        if (codigo != 0)
            alPulsar_(codigo);
        return false;
    }

private:
    Rp_Trelvox &ventana_;
    std::function<void(int)> alPulsar_;
    // The press being delivered, and the widget it went to first.
    const QEvent *primera_ = nullptr;
    QPointer<QWidget> receptor_;
};

} // namespace

// ---- Toolbar -----------------------------------------------------------

void Rp_Trelvox::TBarRep1_click(const std::string &Texto)
{
    const std::string palabra = rt::UCase(Texto);
    if (palabra == "CERRAR" && CierreAplazado())
        return;
    if (Ocupado)
        return;
    Ocupado = true;
    Frame3->setEnabled(false);
    gEnviarPorMensaje = 0;

    // Every way out of an action, an error included, leaves the window usable.
    bool barraDeshabilitada = false;
    struct Salida
    {
        Rp_Trelvox &v;
        bool &barra;
        ~Salida()
        {
            if (barra)
                v.TBarRep1->SetEnabled(rt::Variant(true));
            v.Frame3->setEnabled(true);
            v.Ocupado = false;
            // A close asked during the action's sending comes now.
            if (v.cierreAplazado_)
                v.cerrarAplazado();
        }
    } salida{*this, barraDeshabilitada};

    KorvelPrint2::DestinoImpresion &destino = KorvelPrint2::DestinoImpresion::instance();
    if (palabra == "MENSAJE") {
        // The toolbar stays enabled: only the guard refuses clicks meanwhile.
        destino.Destino = KorvelPrint2::DestinoImpresion::CodigoCorreo();
        gArchivoMensaje = eMailAux::NombreArchivoTemporal({}, ".RPT");
        CrystalAsignarValores("PrintFileName", rt::Variant(gArchivoMensaje));
        CrystalAsignarValores("PrintFileType", rt::Variant(FormatoReporteGuardado));
        gEnviarPorMensaje = VerdaderoClasico;
        EjecutandoReporte = true;
        Aceptar();
    } else if (palabra == "PANTALLA" || palabra == "IMPRESORA") {
        const bool pantalla = palabra == "PANTALLA";
        TBarRep1->SetEnabled(rt::Variant(false));
        barraDeshabilitada = true;
        destino.Destino = pantalla ? KorvelPrint2::DestinoImpresion::CodigoPantalla()
                                   : KorvelPrint2::DestinoImpresion::CodigoImpresora();
        EjecutandoReporte = true;
        Aceptar();
        TBarRep1->SetEnabled(rt::Variant(true));
        barraDeshabilitada = false;
        if (pantalla)
            raise();
    } else if (palabra == "CONSULTAR") {
        ConsultarCampo();
    } else if (palabra == "CERRAR") {
        int cancelar = 0;
        Form_Unload(cancelar);
    }
}

// ---- Keys --------------------------------------------------------------

void Rp_Trelvox::instalarTeclas()
{
    auto *teclas = new TeclasVentana(*this, [this](int codigo) {
        // Nothing on this road handles an error: it is shown here and the
        // window stays usable.
        try {
            Form_KeyDown(codigo, 0);
        } catch (const rt::Error &e) {
            Dll_Funciones().TrataError(e, "Form_KeyDown");
        } catch (const rt::ProgramEnded &) {
            // Only under tests does the end of the program come back here.
            terminado_ = true;
        }
    });
    qApp->installEventFilter(teclas);
}

void Rp_Trelvox::Form_KeyDown(int KeyCode, int /*Shift*/)
{
    if (!BusquedaCodigo1->isVisible()) {
        TBarRep1->KeyAnalisis(static_cast<std::int16_t>(KeyCode));
        return;
    }
    if (KeyCode != TeclaF5)
        return;
    // The lookup box's typed text goes into the field that had the focus.
    txtfields(IndiceCampo).setText(BusquedaCodigo1->Caja().TextoIngresado);
    ConsultarCampo();
    BusquedaCodigo1->setVisible(false);
}

// ---- The request -------------------------------------------------------

FotoFormulario Rp_Trelvox::TomarFoto() const
{
    FotoFormulario f;
    for (int i = txtfields.LBound(); i <= txtfields.UBound(); ++i) {
        if (!txtfields.Existe(i))
            continue;
        if (int(f.txtfields.size()) < i + 1)
            f.txtfields.resize(std::size_t(i) + 1);
        f.txtfields[std::size_t(i)] = {txtfields(i).DataField(), txtfields(i).Text()};
    }
    for (std::size_t i = 0; i < OptTipo.size(); ++i) {
        f.OptTipo[i].Value = OptTipo[i]->isChecked();
        f.OptTipo[i].Caption = OptTipo[i]->text().toStdString();
        f.OptTipo[i].Tag = OptTipo[i]->property("Tag").toString().toStdString();
    }
    f.OptVCVentas = OptVC[0]->isChecked();
    f.ChkDetalle = forms::ValorCasilla(*ChkDetalle);
    f.ChkImputacion = forms::ValorCasilla(*ChkImputacion);
    f.ChkCC = forms::ValorCasilla(*ChkCC);
    f.ChkCorte = forms::ValorCasilla(*ChkCorte);
    f.ChkOrden = forms::ValorCasilla(*ChkOrden);
    f.chkVendedor = forms::ValorCasilla(*chkVendedor);
    f.chkPorUnegocio = forms::ValorCasilla(*chkPorUnegocio);
    f.chkXUnegocio = forms::ValorCasilla(*chkXUnegocio);
    f.chkSaldosPorUnegocio = forms::ValorCasilla(*chkSaldosPorUnegocio);
    f.ChkTipo0 = ChkTipo.count(0) ? forms::ValorCasilla(*ChkTipo.at(0)) : 0;
    f.ChkSaldoCero = forms::ValorCasilla(*ChkSaldoCero);
    f.ChkNoMostrarAnuladas = forms::ValorCasilla(*ChkNoMostrarAnuladas);
    f.ChkResumenPie = forms::ValorCasilla(*ChkResumenPie);
    f.ChkResumenPieEnabled = ChkResumenPie->isEnabled();
    f.chkIncluirNCPE = forms::ValorCasilla(*chkIncluirNCPE);
    f.chkExcluirNCPEConc = forms::ValorCasilla(*chkExcluirNCPEConc);
    for (int i = 0; i < LstUneg->count(); ++i) {
        const QListWidgetItem *item = LstUneg->item(i);
        f.LstUneg.push_back({item->text().toStdString(), item->isSelected()});
    }
    f.Caption = windowTitle().toStdString();
    f.ModoCompras = ModoCompras;
    f.EjecutandoReporte = EjecutandoReporte;
    f.CampoInvalido = CampoInvalido;
    f.Frame3Enabled = Frame3->isEnabled();
    f.ConsultaHistorica = ConsultaHistorica;
    f.FechaBloqueo = fechaBloqueo_.value_or(std::string());
    f.EnviarPorMensaje = gEnviarPorMensaje;
    return f;
}

void Rp_Trelvox::DevolverFoto(const FotoFormulario &f)
{
    forms::PonerValorCasilla(*ChkDetalle, f.ChkDetalle);
    for (int i = 0; i < int(f.txtfields.size()); ++i)
        if (txtfields.Existe(i) && txtfields(i).Text() != f.txtfields[std::size_t(i)].Text)
            txtfields(i).setText(f.txtfields[std::size_t(i)].Text);
    CampoInvalido = f.CampoInvalido;
    EjecutandoReporte = f.EjecutandoReporte;
    if (f.Frame3Enabled)
        Frame3->setEnabled(true);
}

void Rp_Trelvox::Aceptar()
{
    report_form::ServiciosVentana &sv = report_form::serviciosVentana();
    FotoFormulario foto = TomarFoto();

    VistaVentana vista(*this);
    report_form::ValidacionCampos validacion(vista);
    report_form::ResumenesPorVentana resumenes;
    report_form::EsperaPorVentana espera;

    report_form::ServiciosSolicitud s;
    s.validador = sv.validador ? sv.validador : &validacion;
    s.contable = &Dll_Contable::shared();
    s.resumenes = sv.resumenes ? sv.resumenes : &resumenes;
    s.espera = sv.espera ? sv.espera : &espera;
    s.impresor = sv.impresor;
    s.tablaTrabajo = report_form::ServiciosTablaTrabajo{sv.constructor, sv.acceso};
    report_form::SolicitudReporte solicitud(foto, std::move(s));
    solicitud.Aceptar();

    // The form-level values outlive the request.
    const auto &e = solicitud.estado();
    FechaDesde = e.FechaDesde;
    FechaHasta = e.FechaHasta;
    CuentaDesde = e.CuentaDesde;
    CuentaHasta = e.CuentaHasta;
    Condiciones = e.Condiciones;
    DevolverFoto(foto);
}

void Rp_Trelvox::GeneraSQLInsert(std::string &Sentencia, std::string &Db, std::string &US, std::string &PW,
                                 std::string &SR)
{
    report_form::GeneraSQLInsert(Sentencia, Db, US, PW, SR, data::loginValues().gPuesto);
}

std::string Rp_Trelvox::Cuentas_Varias_de_Mayor(bool SqlDB, bool FormCuentas)
{
    return report_form::Cuentas_Varias_de_Mayor(SqlDB, FormCuentas);
}
