// FotoFormulario: what the report request reads of the main window, taken by
// the window just before a request and written back after it. The request
// works on this snapshot alone, so it runs (and is tested) without a screen.
// What the request writes back: `ChkDetalle` (cleared by the per-unit boxes),
// `CampoInvalido`, the texts of the date fields it found empty, `Frame3`
// enabled by the error handler and `EjecutandoReporte`.
#pragma once

#include "report_form/tabla_tipos_reporte.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace report_form {

// One element of `txtfields`: its key and its text.
struct CampoFiltro
{
    std::string DataField;
    std::string Text;
};

// One element of `OptTipo`.
struct OpcionTipo
{
    bool Value = false;
    std::string Caption;
    std::string Tag;
};

// One item of `LstUneg`: "0001  - Casa central" and whether it is ticked.
struct ItemUnidad
{
    std::string Text;
    bool Selected = false;
};

struct FotoFormulario
{
    std::vector<CampoFiltro> txtfields;
    std::array<OpcionTipo, CantidadTipos> OptTipo;
    bool OptVCVentas = true; // OptVC(0) "Ventas" selected

    // Check boxes: 0 unticked, 1 ticked (2 greyed counts as neither).
    int ChkDetalle = 0;
    int ChkImputacion = 0;
    int ChkCC = 0;
    int ChkCorte = 0;
    int ChkOrden = 0;
    int chkVendedor = 0;
    int chkPorUnegocio = 0;
    int chkXUnegocio = 0;
    int chkSaldosPorUnegocio = 0;
    int ChkTipo0 = 0; // ChkTipo(0) "Incluir Remitos Sin Facturar"
    int ChkSaldoCero = 0;
    int ChkNoMostrarAnuladas = 0;
    int ChkResumenPie = 0;
    bool ChkResumenPieEnabled = false;
    int chkIncluirNCPE = 0;
    int chkExcluirNCPEConc = 0;

    std::vector<ItemUnidad> LstUneg;
    std::string Caption; // the form's caption

    // Form-level values.
    bool ModoCompras = false;
    bool EjecutandoReporte = false;
    bool CampoInvalido = false;
    bool Frame3Enabled = false;
    // The historical-consultation right read at load; without it the request
    // takes both dates from FechaBloqueo (the latest ledger date the load
    // found), whatever the disabled date fields were given by a restore.
    bool ConsultaHistorica = true;
    std::string FechaBloqueo;

    // gEnviarPorMensaje as the toolbar left it (True = -1: export for sending).
    std::int16_t EnviarPorMensaje = 0;

    // The index of the field whose DataField is `key` (letter case ignored); -1 when none.
    int ClsID(const std::string &key) const;
    // Its text ("" when there is no such field) and a way to set it.
    std::string Texto(const std::string &key) const;
    void setTexto(const std::string &key, const std::string &text);
    // The first selected `OptTipo` element; -1 when none is.
    int Tipo() const;
    bool TipoEs(int kind) const { return Tipo() == kind; }

    // The window as designed: the fifteen filter fields with their keys (the
    // range field holding "0.01"), the eighteen kinds with the captions of the
    // mode and their report names, kind 0 selected, sales or purchases mode.
    static FotoFormulario Diseno(bool compras);
};

} // namespace report_form
