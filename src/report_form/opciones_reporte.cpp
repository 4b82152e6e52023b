/*
 * Applies the option rules to a state object it borrows. OptTipo_Click reads the chosen kind's row
 * from the kinds table and goes through the boxes in a fixed order: first it enables, or disables
 * and clears, then it opens what the kind grants. PonerValor changes a value and, only on a real
 * change, runs Click, which dispatches to the unit or NCPE handlers, so one step may rewrite boxes
 * set earlier. The unit handlers set the unit frame's flag and clear the detail box when a unit
 * box is ticked.
 */
#include "report_form/opciones_reporte.h"

#include "report_form/tabla_tipos_reporte.h"

namespace report_form {

void OpcionesReporte::PonerValor(Casilla c, int valor)
{
    // An unchanged value returns without Click, so clearing an already clear box raises no
    // handler.
    if (e_[c].valor == valor)
        return;
    e_[c].valor = valor;
    Click(c);
}

void OpcionesReporte::Click(Casilla c)
{
    switch (c) {
    case Casilla::chkPorUnegocio:
    case Casilla::chkXUnegocio:
        // Both unit boxes share VerPorUneg, which reads the two together.
        return VerPorUneg();
    case Casilla::chkSaldosPorUnegocio:
        return chkSaldosPorUnegocio_Click();
    case Casilla::chkIncluirNCPE:
        return chkIncluirNCPE_Click();
    default:
        return;
    }
}

void OpcionesReporte::OptTipo_Click(int K)
{
    const TipoReporte &tipo = FilaTipo(K);
    // The mode is passed to En for the fields of the row that depend on sales or purchases.
    const bool compras = e_.ModoCompras;
    const bool ventas = !compras;
    const auto habilitarOApagar = [&](Casilla c, bool si) {
        if (si)
            habilitar(c, true);
        else
            apagar(c);
    };

    // Closed first; the handlers and the final steps below open it again where they apply.
    e_.frmUNegHabilitado = false;

    habilitar(Casilla::chkPorUnegocio, tipo.Casilla == CasillaUnidad::PorUnegocio);
    habilitar(Casilla::chkSaldosPorUnegocio, tipo.Casilla == CasillaUnidad::SaldosPorUnegocio);
    habilitar(Casilla::chkXUnegocio, tipo.Casilla == CasillaUnidad::XUnegocio);
    // Only disabled boxes are cleared; a ticked box that stays enabled keeps its tick and reopens
    // the frame at the end.
    for (Casilla c : {Casilla::chkPorUnegocio, Casilla::chkSaldosPorUnegocio, Casilla::chkXUnegocio})
        if (!e_[c].habilitada)
            PonerValor(c, 0);

    apagar(Casilla::chkVendedor);
    e_.cmdCFGVisible = false;

    // The inclusion box first: clearing it clears and disables the exclusion
    // box through its handler, and the same rule then sets that one again.
    const bool conNCPE = tipo.NCPE != NotasPendientesTipo::NoAplica;
    for (Casilla c : {Casilla::chkIncluirNCPE, Casilla::chkExcluirNCPEConc})
        habilitarOApagar(c, conNCPE);

    habilitar(Casilla::ChkResumenPie, tipo.ResumenPie);
    // Shown only when the kind uses cost centres and EstadoOpciones::UsaCCosto is set; its enabled
    // state and value are left alone.
    e_[Casilla::ChkCC].visible = tipo.CentroCosto && e_.UsaCCosto;

    habilitarOApagar(Casilla::ChkDetalle, En(tipo.Detalle, compras));
    habilitarOApagar(Casilla::ChkImputacion, En(tipo.Imputacion, compras));

    const bool conRemitos = En(tipo.Remitos, compras);
    habilitar(Casilla::ChkTipo0, conRemitos);
    e_.MensajeEnabled = true;
    // ChkTipo0 has no handler in Click, so clearing it changes only its value.
    if (!conRemitos)
        PonerValor(Casilla::ChkTipo0, 0);

    habilitarOApagar(Casilla::ChkCorte, tipo.Corte);
    habilitarOApagar(Casilla::ChkOrden, tipo.OrdenAlfabetico);

    // SinOpciones disables these two here, and the step below also clears them with the rest.
    habilitar(Casilla::ChkSaldoCero, !tipo.SinOpciones);
    habilitar(Casilla::ChkNoMostrarAnuladas, !tipo.SinOpciones);
    if (tipo.LimpiaAnulados)
        PonerValor(Casilla::ChkNoMostrarAnuladas, 0);

    // What the kind opens last, over what the steps above closed.
    if ((tipo.Marco == MarcoUnidades::SiHayVarias && e_.CantidadUnidades > 1) ||
        (tipo.Marco == MarcoUnidades::EnVentas && ventas))
        e_.frmUNegHabilitado = true;
    // Comes after the apagar above, so a kind without the seller cut leaves the box disabled and
    // clear, and one with it leaves the box enabled but unticked.
    if (En(tipo.Vendedor, compras))
        habilitar(Casilla::chkVendedor, true);
    if (En(tipo.DetalleSinMarca, compras))
        habilitar(Casilla::ChkDetalle, true);
    if (En(tipo.ConfigurarDias, compras))
        e_.cmdCFGVisible = true;
    // Runs after the grants, so SinOpciones wins over DetalleSinMarca for ChkDetalle.
    if (tipo.SinOpciones)
        for (Casilla c : {Casilla::ChkTipo0, Casilla::ChkDetalle, Casilla::ChkImputacion, Casilla::ChkSaldoCero,
                          Casilla::ChkNoMostrarAnuladas, Casilla::ChkResumenPie})
            apagar(c);

    // Handlers run by earlier steps may have closed the frame; any unit box still ticked opens it
    // again.
    for (Casilla c : {Casilla::chkPorUnegocio, Casilla::chkSaldosPorUnegocio, Casilla::chkXUnegocio})
        if (marcada(c))
            e_.frmUNegHabilitado = true;

    e_.zonasVisibles = tipo.Zonas != FiltroZonas::Ocultos;
}

void OpcionesReporte::VerPorUneg()
{
    if (marcada(Casilla::chkPorUnegocio) || marcada(Casilla::chkXUnegocio)) {
        e_.frmUNegHabilitado = true;
        // Clears ChkDetalle but leaves it enabled.
        PonerValor(Casilla::ChkDetalle, 0);
    } else {
        e_.frmUNegHabilitado = false;
    }
}

void OpcionesReporte::chkSaldosPorUnegocio_Click()
{
    if (marcada(Casilla::chkSaldosPorUnegocio)) {
        e_.frmUNegHabilitado = true;
        PonerValor(Casilla::ChkDetalle, 0);
    } else {
        e_.frmUNegHabilitado = false;
    }
}

void OpcionesReporte::chkIncluirNCPE_Click()
{
    // Copies the value, so ticking inclusion ticks exclusion and clearing clears it. Exclusion is
    // then enabled only while inclusion is exactly 1, so a grey 2 is copied but leaves it
    // disabled.
    PonerValor(Casilla::chkExcluirNCPEConc, e_[Casilla::chkIncluirNCPE].valor);
    habilitar(Casilla::chkExcluirNCPEConc, marcada(Casilla::chkIncluirNCPE));
}

} // namespace report_form
