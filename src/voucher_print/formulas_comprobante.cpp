// What a voucher's report receives once per voucher: its system and
// electronic flags, the company data of its business unit, the header
// formulas and the caller's formulas, and the payment footer of invoices.
#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "services/config_store.h"
#include "services/unidad_negocio.h"
#include "voucher_print/impresion_comprobante.h"
#include "voucher_print/resumen_pagos.h"
#include "voucher_print/tipos_comprobante.h"

namespace ModGlobal {

// Reporte starts as the voucher's form key, which the retention and STK5CLIENTE prints use in
// place of a copy file.
ImpresionComprobante::ImpresionComprobante(ComprobanteImpresion &comprobante, rt::StepRunner &run)
    : Reporte(comprobante.ClaveFormulario), c_(comprobante), run_(run)
{
}

void ImpresionComprobante::ReiniciaFormulas()
{
    // Leaves one empty slot, because AgregaFormula writes into the last slot and then appends a
    // new one. Example: two additions give {"a", "b", ""}.
    Formulas.assign(1, std::string());
}

void ImpresionComprobante::AgregaFormula(const std::string &texto)
{
    Formulas.back() = texto;
    Formulas.emplace_back();
}

void ImpresionComprobante::LeeSistema()
{
    DB_Dll &db = DB_Dll::shared();
    auto sistema = [&](const char *nombre) {
        return db.ExisteEnTabla("V_TA_CPTE", c_.Comprobante.TC(), "CODIGO", nullptr, rt::Variant(std::int32_t(8)),
                                "CODIGO=" + db.SQLValue(c_.Comprobante.TC()) + " AND SISTEMA='" + nombre + "'");
    };
    // A true EsContable from the caller stays as it is; otherwise it comes from the CONTABLE
    // system, and NCPE and RN always count.
    if (!c_.EsContable)
        c_.EsContable = sistema("CONTABLE") || EsUnoDe(c_.Comprobante.TC(), {"NCPE", "RN"});
    EsStock = sistema("STOCK");
}

void ImpresionComprobante::LeeElectronico()
{
    DB_Dll &db = DB_Dll::shared();
    // Electronic when the voucher's TC and id appear in V_MV_CPTE_ELECTRONICOS; this chooses the
    // electronic formula texts in both print paths.
    EsElectronico = db.ExisteEnTabla(
        "V_MV_CPTE_ELECTRONICOS", c_.Comprobante.TC(), "TC", nullptr, rt::Variant(std::int32_t(8)),
        " TC=" + db.SQLValue(c_.Comprobante.TC()) + " AND IDCOMPROBANTE=" + db.SQLValue(c_.Comprobante.Texto()));
}

void ImpresionComprobante::DatosEmpresa()
{
    std::string unidad;
    // Only these types look up their business unit; other types, or a missing row, pass an empty
    // unit to DatosUnidadNegocio.
    if (EsUnoDe(c_.Comprobante.TC(), {"OT", "PR", "RM", "FC",   "FCE", "NC",   "NCFP", "ND",  "NDFP", "FP",
                                      "NP", "GF", "TK", "TKFC", "CB",  "CBFP", "CBCT", "OPG", "PG",   "REC"})) {
        DB_Dll &db = DB_Dll::shared();
        adodb::Recordset rs;
        db.AbrirRecordset("Select UNegocio from v_mv_cpte WHERE TC = " + db.SQLValue(c_.Comprobante.TC()) +
                              " AND IDCOMPROBANTE = " + db.SQLValue(c_.Comprobante.Texto()),
                          rs);
        if (rs.state() == adodb::ObjectState::Open && !rs.eof())
            unidad = Dll_Funciones().ValorCampo(rt::Variant(rs["UNegocio"].value())).toString();
        db.CierraRecordset(rs);
    }
    std::string puntoDeVenta, domicilio;
    // Point of sale and address fill only this call; the other outputs land in the members the
    // formulas use.
    DatosUnidadNegocio(unidad, RazonSocial, Cuit, InicioActividades, IngresosBrutos, CondicionIva, puntoDeVenta,
                       domicilio);
    // Example: CALLE "Mitre", NUMERO "100", CPOSTAL "2000", Localidad "Rosario", PROVINCIA "Santa
    // Fe" and TELEFONO "555" give "Mitre 100 (2000) Rosario - Santa Fe Tel:555".
    Direccion = rt::Trim(Cfg("CALLE")) + " " + rt::Trim(Cfg("NUMERO")) + " (" + rt::Trim(Cfg("CPOSTAL")) + ") " +
                rt::Trim(Cfg("Localidad")) + " - " + rt::Trim(Cfg("PROVINCIA")) + " Tel:" + rt::Trim(Cfg("TELEFONO"));
}

void ImpresionComprobante::FormulasEncabezado()
{
    // Any formulas added earlier are cleared, PieDePagina's footer included, so the footer must
    // come after this.
    ReiniciaFormulas();
    // The settings go in as read: a missing one stands as its single blank.
    const std::string localidad = Cfg("LOCALIDAD");
    const std::string postal = Cfg("CPOSTAL");
    const std::string telefono = "Telefono= 'Telefono:" + rt::Trim(Cfg("TELEFONO")) + "'";
    // IR vouchers and stock vouchers get no company header formulas.
    if (!EsUnoDe(c_.Comprobante.TC(), {"IR"}) && !EsStock) {
        AgregaFormula("NombreEmpresa = '" + RazonSocial + "'");
        AgregaFormula("Direccion = '" + Direccion + "'");
        AgregaFormula("Localidad= '" + localidad + "'");
        AgregaFormula("CodigoPostal= '" + postal + "'");
        AgregaFormula(telefono);
        // The VAT condition and CUIT are left out for the STK5, STK7, RMC and STK5CLIENTE forms
        // and for T3 vouchers.
        if (!EsUnoDe(rt::Trim(c_.ClaveFormulario), {"STK5", "STK7", "RMC", "STK5CLIENTE"}) &&
            !EsUnoDe(c_.Comprobante.TC(), {"T3", "IR"})) {
            const std::string condicion =
                DB_Dll::shared().DatosTabla("TA_CONDIVA", CondicionIva, "DESCRIPCION").toString();
            AgregaFormula("Condicion IVA= 'IVA:" + condicion + "'");
            AgregaFormula("CUIT= 'CUIT:" + Cuit + "'");
        }
    }
    // Stock vouchers stop here, with no caller formulas added and TextosEmpresa left unchanged.
    if (EsStock)
        return;
    // An empty list of caller formulas raises a subscript-out-of-range error.
    if (c_.FormulasAdicionales.empty())
        throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
    for (const std::string &formula : c_.FormulasAdicionales)
        AgregaFormula(formula);
    // Stored for the T3 and LQ prints, which pass them in formula slots 2 to 5.
    TextosEmpresa = {"Direccion = '" + Direccion + "'", " Localidad= '" + localidad + "'",
                     "CodigoPostal= '" + postal + "'", telefono};
}

void ImpresionComprobante::PieDePagina()
{
    // Only FC and FP vouchers get the payment footer.
    if (!EsUnoDe(c_.Comprobante.TC(), {"FC", "FP"}))
        return;
    rt::Currency importe1, importe2, importe3, importe4;
    std::string texto1, texto2, texto3, texto4;
    ResumenPagos(c_.Comprobante.TC(), c_.Comprobante.Texto(), importe1, importe2, texto1, texto2, texto3, importe3,
                 texto4, importe4);

    // The "Su pago: " prefix appears only when at least one payment text is not blank.
    std::string prefijo = rt::Trim(texto1 + texto2 + texto3 + texto4).empty() ? "" : "Su pago: ";
    std::string leyenda = rt::Trim(Cfg("LEYENDACOMPROBANTES"));
    // With a legend, any nonzero amount puts 22 blanks and an arrow before it; when all amounts
    // are zero the prefix is dropped and the bare legend stays.
    if (!leyenda.empty()) {
        if (importe1 + importe2 + importe3 + importe4 != rt::Currency())
            leyenda = std::string(22, ' ') + "-> (" + leyenda + ")";
        else
            prefijo.clear();
    }
    auto importe = [](const rt::Currency &valor) {
        // Zero amounts print as nothing, so unused payment lines leave only their separating
        // blanks.
        return valor == rt::Currency() ? std::string() : rt::CStr(rt::Variant(valor));
    };
    // Appended after the header and caller formulas, into the trailing empty slot.
    AgregaFormula("PieDePagina = '" + prefijo + texto1 + " " + importe(importe1) + " " + texto2 + " " +
                  importe(importe2) + " " + texto3 + " " + importe(importe3) + " " + texto4 + " " + importe(importe4) +
                  leyenda + "'");
}

} // namespace ModGlobal
