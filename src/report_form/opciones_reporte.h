// The option rules of the report request form without a screen: which option
// boxes a report kind enables, shows, ticks or clears, and the handlers of the
// business-unit and pending-credit-note boxes. The state holds what the rules
// read and write; the form copies its controls into it, runs one handler and
// copies the result back.
//
// Clearing a ticked box in code raises that box's own click handler, as a
// click would, in the middle of whatever set it; later steps then set the
// unit frame and the NCPE boxes again. PonerValor reproduces that here, so a
// handler's result is the one the controls reach step by step.
#pragma once

#include "report_form/tabla_tipos_reporte.h"

#include <array>
#include <cstddef>

namespace report_form {

// The option boxes the rules touch.
enum class Casilla : std::size_t {
    chkPorUnegocio,
    chkSaldosPorUnegocio,
    chkXUnegocio,
    chkVendedor,
    chkIncluirNCPE,
    chkExcluirNCPEConc,
    ChkResumenPie,
    ChkCC,
    ChkDetalle,
    ChkImputacion,
    ChkTipo0,
    ChkCorte,
    ChkOrden,
    ChkSaldoCero,
    ChkNoMostrarAnuladas,
};
inline constexpr std::size_t CantidadCasillas = 15;

struct EstadoCasilla
{
    bool habilitada = true;
    bool visible = true;
    int valor = 0; // 0 clear, 1 ticked (2 grey)

    bool operator==(const EstadoCasilla &) const = default;
};

struct EstadoOpciones
{
    // Read only by the rules.
    bool ModoCompras = false;
    bool UsaCCosto = false;
    int CantidadUnidades = 0; // items of LstUneg

    std::array<EstadoCasilla, CantidadCasillas> casillas{};
    bool frmUNegHabilitado = false;
    bool cmdCFGVisible = false;  // cmdCFG_detalledeuda
    bool zonasVisibles = true;   // the six zone filter fields
    bool MensajeEnabled = false; // the toolbar's flag

    EstadoCasilla &operator[](Casilla c) { return casillas[static_cast<std::size_t>(c)]; }
    const EstadoCasilla &operator[](Casilla c) const { return casillas[static_cast<std::size_t>(c)]; }
    bool operator==(const EstadoOpciones &) const = default;
};

class OpcionesReporte
{
public:
    explicit OpcionesReporte(EstadoOpciones &estado) : e_(estado) {}

    // A report kind (0 to 17) was chosen.
    void OptTipo_Click(int K);
    // chkPorUnegocio_Click and chkXUnegocio_Click.
    void VerPorUneg();
    void chkSaldosPorUnegocio_Click();
    void chkIncluirNCPE_Click();

    // A value set in code: when it changes, the box's own click handler runs
    // (boxes without one just take it).
    void PonerValor(Casilla c, int valor);
    // The click handler of a box, as a user's click raises it after the value changed.
    void Click(Casilla c);

private:
    void habilitar(Casilla c, bool si) { e_[c].habilitada = si; }
    // Disabled and cleared (the clearing may raise the box's handler).
    void apagar(Casilla c)
    {
        habilitar(c, false);
        PonerValor(c, 0);
    }
    bool marcada(Casilla c) const { return e_[c].valor == 1; }

    EstadoOpciones &e_;
};

} // namespace report_form
