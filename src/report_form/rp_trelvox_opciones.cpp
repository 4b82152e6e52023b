// The option rules on the main window's controls: the boxes' values, enabled
// and visible states go into the state of the rules, one handler runs there
// (with the handlers that its clearings raise), and the result comes back into
// the controls with their signals held, since every click the rules raise has
// already run. The units list's "select all / none" and the activation rule
// work on the controls directly.
#include "report_form/rp_trelvox.h"

#include "controls/bars/barra_widget.h"
#include "forms/controles.h"
#include "report_form/tabla_tipos_reporte.h"
#include "services/settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using report_form::CantidadCasillas;
using report_form::CantidadTipos;
using report_form::Casilla;
using report_form::EstadoCasilla;
using report_form::EstadoOpciones;
using report_form::OpcionesReporte;

namespace {

// Disabled by the program itself (not merely inside a disabled frame).
bool habilitado(const QWidget *w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

constexpr const char *kZonas[] = {"CpraVta_DESDE", "CpraVta_HASTA", "Pcia_DESDE",
                                  "Pcia_HASTA",    "zona_DESDE",    "zona_HASTA"};

} // namespace

QCheckBox *Rp_Trelvox::casilla(Casilla c) const
{
    switch (c) {
    case Casilla::chkPorUnegocio:
        return chkPorUnegocio;
    case Casilla::chkSaldosPorUnegocio:
        return chkSaldosPorUnegocio;
    case Casilla::chkXUnegocio:
        return chkXUnegocio;
    case Casilla::chkVendedor:
        return chkVendedor;
    case Casilla::chkIncluirNCPE:
        return chkIncluirNCPE;
    case Casilla::chkExcluirNCPEConc:
        return chkExcluirNCPEConc;
    case Casilla::ChkResumenPie:
        return ChkResumenPie;
    case Casilla::ChkCC:
        return ChkCC;
    case Casilla::ChkDetalle:
        return ChkDetalle;
    case Casilla::ChkImputacion:
        return ChkImputacion;
    case Casilla::ChkTipo0:
        return ChkTipo.at(0);
    case Casilla::ChkCorte:
        return ChkCorte;
    case Casilla::ChkOrden:
        return ChkOrden;
    case Casilla::ChkSaldoCero:
        return ChkSaldoCero;
    case Casilla::ChkNoMostrarAnuladas:
        return ChkNoMostrarAnuladas;
    }
    return nullptr;
}

EstadoOpciones Rp_Trelvox::leerOpciones() const
{
    EstadoOpciones e;
    e.ModoCompras = ModoCompras;
    e.UsaCCosto = ModGlobal::gUsaCCosto;
    e.CantidadUnidades = LstUneg->count();
    for (std::size_t i = 0; i < CantidadCasillas; ++i) {
        const QCheckBox *c = casilla(static_cast<Casilla>(i));
        e.casillas[i] = {habilitado(c), !c->isHidden(), forms::ValorCasilla(*c)};
    }
    e.frmUNegHabilitado = habilitado(frmUNeg);
    e.cmdCFGVisible = !cmdCFG_detalledeuda->isHidden();
    e.zonasVisibles = !cajas_.at(7)->isHidden();
    e.MensajeEnabled = TBarRep1->MensajeEnabled().toBool();
    return e;
}

void Rp_Trelvox::aplicarOpciones(const EstadoOpciones &e)
{
    for (std::size_t i = 0; i < CantidadCasillas; ++i) {
        QCheckBox *c = casilla(static_cast<Casilla>(i));
        const EstadoCasilla &s = e.casillas[i];
        const QSignalBlocker sinEventos(c);
        c->setEnabled(s.habilitada);
        c->setVisible(s.visible);
        forms::PonerValorCasilla(*c, s.valor);
    }
    frmUNeg->setEnabled(e.frmUNegHabilitado);
    cmdCFG_detalledeuda->setVisible(e.cmdCFGVisible);
    // A caption left beside the empty place of its field reads as a filter
    // that cannot be typed into: it goes and comes back with its field.
    for (const char *zona : kZonas) {
        CampoQt(zona)->setVisible(e.zonasVisibles);
        if (QLabel *titulo = TituloDeCampo(zona))
            titulo->setVisible(e.zonasVisibles);
    }
    if (e.MensajeEnabled)
        TBarRep1->SetMensajeEnabled(rt::Variant(true));
}

void Rp_Trelvox::conOpciones(const std::function<void(OpcionesReporte &)> &regla)
{
    EstadoOpciones estado = leerOpciones();
    OpcionesReporte opciones(estado);
    regla(opciones);
    aplicarOpciones(estado);
}

void Rp_Trelvox::OptTipo_Click(int Index)
{
    conOpciones([Index](OpcionesReporte &o) { o.OptTipo_Click(Index); });
}

void Rp_Trelvox::VerPorUneg()
{
    conOpciones([](OpcionesReporte &o) { o.VerPorUneg(); });
}

void Rp_Trelvox::chkSaldosPorUnegocio_Click()
{
    conOpciones([](OpcionesReporte &o) { o.chkSaldosPorUnegocio_Click(); });
}

void Rp_Trelvox::chkIncluirNCPE_Click()
{
    conOpciones([](OpcionesReporte &o) { o.chkIncluirNCPE_Click(); });
}

void Rp_Trelvox::MarcarUnidadesNegocio(bool Valor)
{
    // The list's own calls cannot fail here, so ignoring errors statement by
    // statement needs no trap: every item is set and the current one comes back.
    const int actual = LstUneg->currentRow();
    for (int i = 0; i < LstUneg->count(); ++i)
        LstUneg->item(i)->setSelected(Valor);
    // Putting the current item back must not change its selection.
    LstUneg->setCurrentRow(actual, QItemSelectionModel::NoUpdate);
}

void Rp_Trelvox::Form_Activate()
{
    // A per-unit box is enabled while the kind it belongs to is chosen.
    const auto suTipoElegido = [this](report_form::CasillaUnidad casilla) {
        for (int i = 0; i < CantidadTipos; ++i)
            if (report_form::FilaTipo(i).Casilla == casilla && OptTipo[static_cast<std::size_t>(i)]->isChecked())
                return true;
        return false;
    };
    chkPorUnegocio->setEnabled(suTipoElegido(report_form::CasillaUnidad::PorUnegocio));
    chkSaldosPorUnegocio->setEnabled(suTipoElegido(report_form::CasillaUnidad::SaldosPorUnegocio));
    chkXUnegocio->setEnabled(suTipoElegido(report_form::CasillaUnidad::XUnegocio));
}
