// The analytic statement (builder kind 5): one row per movement that the
// suite's procedure KV_RP_ANALITICOCTACTE returns, with its debit, credit and
// pending balance worked out here, then the balance of every account.
//
// A debit movement shows its full amount as debit and its settled part
// (amount less pending balance) as credit; a credit movement the other way
// round. Amounts are Currency throughout, so the columns add up to the cent.
#include "ledger_data/construccion_mayores.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"

namespace ledger {

namespace {

struct Importes
{
    rt::Currency debe;
    rt::Currency haber;
    rt::Currency saldo;
};

// `lado` is the movement's side, trimmed; any other side than "D" or "H"
// shows the settled part on both columns.
Importes ImportesMovimiento(const std::string &lado, rt::Currency importe, rt::Currency saldo)
{
    const rt::Currency liquidado = importe - saldo;
    const bool debe = rt::StrComp(lado, "D", rt::CompareMode::Text) == 0;
    const bool haber = rt::StrComp(lado, "H", rt::CompareMode::Text) == 0;
    return {rt::Abs(debe ? importe : liquidado), rt::Abs(haber ? importe : liquidado), saldo};
}

} // namespace

void ConstruccionMayores::EstadoAnalitico()
{
    if (!Sigue())
        return;

    // Written back to the caller: every later step of this build sees a seller
    // range, so ActualizaSaldoActual sums the ledger.
    if (p_.VendedorHasta.empty())
        p_.VendedorHasta = "ZZZZ";
    if (p_.VendedorDesde.empty())
        p_.VendedorDesde = "    ";

    adodb::Recordset movimientos;
    // Stays true when the operator goes on past a procedure that could not be
    // opened: the build then holds the balance rows alone.
    bool sinFilas = true;
    if (!Paso([&] {
            db_.AbrirRecordset("EXEC KV_RP_ANALITICOCTACTE " + Texto(p_.CuentaDesde) + "," + Texto(p_.CuentaHasta) +
                                   "," + Texto(p_.FechaDesde) + "," + Texto(p_.FechaHasta) + "," +
                                   Texto(p_.VendedorDesde) + "," + Texto(p_.VendedorHasta),
                               movimientos);
            sinFilas = movimientos.bof();
        }))
        return;

    const std::string unidad = rt::Trim(p_.UnidadNegocio);
    auto texto = [&](const char *campo) { return db_.SQLValue(movimientos[campo].value(), "'"); };
    auto importe = [&](rt::Currency valor) { return db_.SQLValue(rt::Variant(valor), "@"); };

    bool fin = sinFilas;
    while (!fin) {
        if (!Paso([&] { fin = movimientos.eof(); }))
            return;
        if (fin)
            break;

        std::string sentencia;
        if (!Paso([&] {
                sentencia.clear();
                // The unit filter compares the plain texts, as stored.
                if (!unidad.empty() && rt::Trim(fn_.ValorCampo(movimientos["unegocio"]).toString()) != unidad)
                    return;
                const Importes m = ImportesMovimiento(rt::Trim(fn_.ValorCampo(movimientos["debe-haber"]).toString()),
                                                      rt::CCur(movimientos["Importe"].value()),
                                                      rt::CCur(movimientos["Saldo"].value()));
                // The unit is normalised first and then quoted, so that the
                // stored code form is what lands in the row.
                const rt::Variant uneg = movimientos["UNegocio"].value();
                const std::string unegocio =
                    uneg.isNull() ? db_.SQLValue(uneg, "'") : Texto(fn_.NormalizaCodigo(uneg.toString(), 4));
                sentencia =
                    "INSERT INTO AUX_MAYORES ( Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-DEBE],"
                    "[IMPORTE-HABER],[SALDO_PARCIAL], IdVendedor,Vencimiento,Detalle,Usuario,unegocio) values (" +
                    texto("Cuenta") + "," + texto("fecha") + "," + texto("TC") + "," + texto("Sucursal") + "," +
                    texto("Numero") + "," + texto("Letra") + "," + importe(m.debe) + "," + importe(m.haber) + "," +
                    importe(m.saldo) + "," + texto("IdVendedor") + "," + texto("vencimiento") + "," + texto("Detalle") +
                    "," + Clave() + "," + unegocio + ")";
            }))
            return;
        // A row that cannot be written ends the build like any other failed
        // statement: the report must not go out without some of its movements.
        if (!sentencia.empty() && !EjecutaYPrueba(sentencia))
            return;
        if (!Paso([&] { movimientos.moveNext(); }))
            return;
    }

    ActualizaSaldoActual();
}

} // namespace ledger
