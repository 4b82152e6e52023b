#include "report_form/opciones_reporte.h"

#include <initializer_list>

namespace report_form {
namespace {

bool unoDe(int k, std::initializer_list<int> tipos)
{
    for (int t : tipos)
        if (t == k)
            return true;
    return false;
}

} // namespace

void OpcionesReporte::PonerValor(Casilla c, int valor)
{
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
    const bool ventas = !e_.ModoCompras;

    e_.frmUNegHabilitado = false;

    habilitar(Casilla::chkPorUnegocio, K == 0);
    habilitar(Casilla::chkSaldosPorUnegocio, K == 2);
    habilitar(Casilla::chkXUnegocio, K == 4);
    for (Casilla c : {Casilla::chkPorUnegocio, Casilla::chkSaldosPorUnegocio, Casilla::chkXUnegocio})
        if (!e_[c].habilitada)
            PonerValor(c, 0);

    apagar(Casilla::chkVendedor);
    e_.cmdCFGVisible = false;

    // The inclusion box first: clearing it clears and disables the exclusion
    // box through its handler, and the same rule then sets that one again.
    for (Casilla c : {Casilla::chkIncluirNCPE, Casilla::chkExcluirNCPEConc}) {
        if (unoDe(K, {0, 1, 4}))
            habilitar(c, true);
        else
            apagar(c);
    }

    habilitar(Casilla::ChkResumenPie, K == 0);
    e_[Casilla::ChkCC].visible = K == 2 && e_.UsaCCosto;

    const bool conDetalle = ventas ? unoDe(K, {0, 1, 7}) : unoDe(K, {0, 10});
    if (conDetalle)
        habilitar(Casilla::ChkDetalle, true);
    else
        apagar(Casilla::ChkDetalle);

    if (ventas && unoDe(K, {0, 1}))
        habilitar(Casilla::ChkImputacion, true);
    else
        apagar(Casilla::ChkImputacion);

    const bool conRemitos = ventas && unoDe(K, {0, 5});
    habilitar(Casilla::ChkTipo0, conRemitos);
    e_.MensajeEnabled = true;
    if (!conRemitos)
        PonerValor(Casilla::ChkTipo0, 0);

    if (unoDe(K, {0, 1, 4}))
        habilitar(Casilla::ChkCorte, true);
    else
        apagar(Casilla::ChkCorte);

    if (unoDe(K, {0, 1, 2, 3, 4, 5}))
        habilitar(Casilla::ChkOrden, true);
    else
        apagar(Casilla::ChkOrden);

    habilitar(Casilla::ChkSaldoCero, K != 12);
    habilitar(Casilla::ChkNoMostrarAnuladas, K != 12);
    if (unoDe(K, {6, 7, 8, 9, 10, 11, 12}))
        PonerValor(Casilla::ChkNoMostrarAnuladas, 0);

    switch (K) {
    case 6:
    case 7:
        if (e_.CantidadUnidades > 1)
            e_.frmUNegHabilitado = true;
        if (K == 7 && ventas)
            habilitar(Casilla::chkVendedor, true);
        break;
    case 10:
        if (ventas) {
            habilitar(Casilla::chkVendedor, true);
            habilitar(Casilla::ChkDetalle, true);
            e_.frmUNegHabilitado = true;
        }
        break;
    case 11:
        if (ventas)
            e_.frmUNegHabilitado = true;
        break;
    case 12:
        for (Casilla c : {Casilla::ChkTipo0, Casilla::ChkDetalle, Casilla::ChkImputacion, Casilla::ChkSaldoCero,
                          Casilla::ChkNoMostrarAnuladas, Casilla::ChkResumenPie})
            apagar(c);
        break;
    case 13:
    case 14:
        if (ventas) {
            e_.cmdCFGVisible = true;
            habilitar(Casilla::chkVendedor, true);
        }
        break;
    default:
        break;
    }

    for (Casilla c : {Casilla::chkPorUnegocio, Casilla::chkSaldosPorUnegocio, Casilla::chkXUnegocio})
        if (marcada(c))
            e_.frmUNegHabilitado = true;

    e_.zonasVisibles = unoDe(K, {0, 1, 2, 4, 6, 7, 10, 11, 16});
}

void OpcionesReporte::VerPorUneg()
{
    if (marcada(Casilla::chkPorUnegocio) || marcada(Casilla::chkXUnegocio)) {
        e_.frmUNegHabilitado = true;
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
    PonerValor(Casilla::chkExcluirNCPEConc, e_[Casilla::chkIncluirNCPE].valor);
    habilitar(Casilla::chkExcluirNCPEConc, marcada(Casilla::chkIncluirNCPE));
}

} // namespace report_form
