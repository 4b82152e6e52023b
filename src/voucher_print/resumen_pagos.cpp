/*
 * Totals a voucher's payments by means: cash, card, cheque and other. It finds the receipt applied
 * to the voucher through `mv_aplicacion`, matched on the voucher's branch, number and letter, then
 * walks that receipt's account entries that carry a payment means, in entry order. Each entry's
 * amount is added to or taken from its group's total. Each group's text is the shared account
 * description or the group's generic word.
 */
#include "voucher_print/resumen_pagos.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "services/clave_comprobante.h"

#include <array>

namespace ModGlobal {

namespace {

// One payment-means group; `palabra` is the generic word shown once its lines' descriptions
// differ.
struct Grupo
{
    const char *palabra;
    std::string primera; // first non-empty description of the group
    std::string texto;
    rt::Currency total;
};

} // namespace

void ResumenPagos(const std::string &TC, const std::string &IdComprobante, rt::Currency &Efectivo,
                  rt::Currency &Tarjeta, std::string &TextoEfectivo, std::string &TextoTarjeta, std::string &TextoOtros,
                  rt::Currency &Otros, std::string &TextoCheque, rt::Currency &Cheque)
{
    // Outputs are cleared first, so a voucher without a receipt comes back as zeros and empty
    // texts.
    Efectivo = Tarjeta = Otros = Cheque = rt::Currency();
    TextoEfectivo.clear();
    TextoTarjeta.clear();
    TextoOtros.clear();
    TextoCheque.clear();

    DB_Dll &db = DB_Dll::shared();
    const ClaveComprobante origen = ClaveComprobante::Leer(TC, IdComprobante);
    // Type "FP", in any case, is looked up among "CBFP" receipts; any other type among "CBCT".
    const std::string cobranza = rt::SameText(TC, "FP") ? "CBFP" : "CBCT";
    adodb::Recordset aplicacion;
    db.AbrirRecordset("select * from mv_aplicacion where (tc = " + db.SQLValue(cobranza) + " ) and sucursal_origen = " +
                          db.SQLValue(origen.Sucursal()) + " and numero_origen = " + db.SQLValue(origen.Numero()) +
                          " and letra_origen = " + db.SQLValue(origen.Letra()) + " order by id",
                      aplicacion);
    if (aplicacion.state() != adodb::ObjectState::Open || aplicacion.eof())
        return;
    // Only the first application by id is used; the receipt's key comes from it.
    const std::string sucursal = rt::Variant(aplicacion["Sucursal"].value()).toString();
    const std::string numero = rt::Variant(aplicacion["Numero"].value()).toString();
    const std::string letra = rt::Variant(aplicacion["Letra"].value()).toString();
    db.CierraRecordset(aplicacion);

    adodb::Recordset lineas;
    db.AbrirRecordset("Select cuenta,importe, mediodepago, [DEBE-HABER], DESCRIPCION  from mv_asientos INNER JOIN "
                      "ma_cuentas on cuenta = codigo where tc = " +
                          db.SQLValue(cobranza) + " and sucursal = " + db.SQLValue(sucursal) +
                          " and numero = " + db.SQLValue(numero) + " and letra = " + db.SQLValue(letra) +
                          "  and not MedioDePago is null order by mv_asientos.id",
                      lineas);
    // Cash, card, cheque, other.
    std::array<Grupo, 4> grupos{
        {{"EFECTIVO", {}, {}, {}}, {"TARJETA", {}, {}, {}}, {"CHEQUE", {}, {}, {}}, {"OTROS", {}, {}, {}}}};
    // In group order, so `TextoCheque` comes before `TextoOtros`, unlike the parameter order.
    std::array<std::string *, 4> textos{&TextoEfectivo, &TextoTarjeta, &TextoCheque, &TextoOtros};
    while (lineas.state() == adodb::ObjectState::Open && !lineas.eof()) {
        const std::string medio = rt::Variant(lineas["mediodepago"].value()).toString();
        // The query drops null means; any code other than EF, TJ or CH counts as other.
        const std::size_t g = rt::SameText(medio, "EF")   ? 0
                              : rt::SameText(medio, "TJ") ? 1
                              : rt::SameText(medio, "CH") ? 2
                                                          : 3;
        Grupo &grupo = grupos[g];
        const std::string descripcion = rt::Variant(lineas["DESCRIPCION"].value()).toString();
        if (grupo.primera.empty())
            grupo.primera = descripcion;
        // The text follows the latest line: descriptions Visa then Master give the group word, and
        // a further Visa brings back "Visa".
        grupo.texto = descripcion == grupo.primera ? descripcion : grupo.palabra;
        *textos[g] = grupo.texto;
        const rt::Currency importe = rt::CCur(rt::Variant(lineas["importe"].value()));
        // A debit adds and anything else subtracts: D 100 then H 30 leaves 70.
        if (rt::SameText(rt::Variant(lineas["DEBE-HABER"].value()).toString(), "D"))
            grupo.total = grupo.total + importe;
        else
            grupo.total = grupo.total - importe;
        lineas.moveNext();
    }
    db.CierraRecordset(lineas);
    Efectivo = grupos[0].total;
    Tarjeta = grupos[1].total;
    Cheque = grupos[2].total;
    Otros = grupos[3].total;
}

} // namespace ModGlobal
