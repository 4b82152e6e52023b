// Statement with VAT columns: the kind 6. One row per VAT-book line of the
// ledger (net taxable amount, total VAT and voucher total), the proforma
// vouchers when they are in use, the seller of rows that have none, and the
// delivery notes not yet invoiced with a running balance per account.
//
// The ledger rows are chosen by LIVA_TIPO alone, without the filter on
// summary, opening and closing lines that other kinds apply.
#include "ledger_data/construccion_mayores.h"

#include "data/db_dll.h"
#include "platform/adodb/command.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "services/clave_comprobante.h"

#include <array>

namespace ledger {

namespace {

// The five VAT amounts of a pending note, summed as the ledger rows sum
// theirs: one missing amount leaves the total unknown.
rt::Variant sumaIva(const std::array<rt::Variant, 5> &importes)
{
    rt::Currency total;
    for (const rt::Variant &v : importes) {
        if (v.isNull())
            return rt::Variant::null();
        total = total + v.toCurrency();
    }
    return rt::Variant(total);
}

rt::Variant importe(const rt::Variant &v)
{
    return v.isNull() ? v : rt::Variant(v.toCurrency());
}

adodb::Command comando(const adodb::Connection &conexion, const char *texto, int parametros)
{
    adodb::Command c;
    c.setActiveConnection(conexion);
    c.setCommandText(texto);
    for (int i = 0; i < parametros; ++i)
        c.parameters().append(c.createParameter());
    return c;
}

} // namespace

void ConstruccionMayores::CargaComprobantesIva()
{
    if (!Aviso("15 % Completado"))
        return;
    std::string desde;
    std::string hasta;
    if (!FechasLimite(desde, hasta))
        return;
    // Every insert carries the workstation key: rows without it would be
    // visible to, and claimed by, the builds of other workstations.
    const std::string clave = Texto(ClaveRecortada());

    if (!EjecutaYPrueba("Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-HABER],"
                        "[IMPORTE-DEBE],[SALDO_PARCIAL],[SALDO_ACTUAL], IdVendedor,Vencimiento,Detalle, "
                        "idcomprobante, usuario) SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.FECHA, MV_ASIENTOS.TC, "
                        "MV_ASIENTOS.SUCURSAL, MV_ASIENTOS.NUMERO, MV_ASIENTOS.LETRA, MV_ASIENTOS.LIVA_ImpNetoGrav, "
                        "MV_ASIENTOS.LIVA_ImpIVA+MV_ASIENTOS.LIVA_ImpIVAREC+MV_ASIENTOS.LIVA_ImpIVA2+"
                        "MV_ASIENTOS.LIVA_ImpIVA3+MV_ASIENTOS.LIVA_ImpIVA4, MV_ASIENTOS.LIVA_TOTAL, "
                        "MV_ASIENTOS.LIVA_TOTAL,MV_ASIENTOS.IdVendedor, MV_ASIENTOS.VENCIMIENTO, MV_ASIENTOS.DETALLE, "
                        "Sucursal + Numero + Letra , " +
                        clave + " FROM MV_ASIENTOS with(nolock) WHERE LIVA_TIPO =" + Texto(p_.Origen) +
                        "  and fecha between " + desde + " and " + hasta + " and cuenta " + p_.CondicionCuenta))
        return;

    if (p_.IncluirProforma) {
        const char *tipos = EsCompras() ? " (tc='FPC' or tc='NCCP')" : " (tc='NCFP' or tc='FP')";
        // A proforma invoice adds to the balance, its credit note takes away.
        const char *firmado = "case when MV_ASIENTOS.TC='FP' OR MV_ASIENTOS.TC='FPC' THEN MV_ASIENTOS.Importe ELSE "
                              "MV_ASIENTOS.Importe *-1 END AS IMPORTE";
        if (!EjecutaYPrueba(std::string("Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,"
                                        "[IMPORTE-HABER],[IMPORTE-DEBE],[SALDO_PARCIAL],[SALDO_ACTUAL], "
                                        "IdVendedor,Vencimiento,Detalle, usuario) SELECT MV_ASIENTOS.CUENTA, "
                                        "MV_ASIENTOS.FECHA, MV_ASIENTOS.TC, MV_ASIENTOS.SUCURSAL, "
                                        "MV_ASIENTOS.NUMERO, MV_ASIENTOS.LETRA, 0, 0,") +
                            firmado + ", " + firmado +
                            ",MV_ASIENTOS.IdVendedor, MV_ASIENTOS.VENCIMIENTO, "
                            "MV_ASIENTOS.DETALLE , " +
                            clave + " FROM MV_ASIENTOS with(nolock) WHERE " + tipos + " and fecha between " + desde +
                            " and " + hasta + " and cuenta " + p_.CondicionCuenta))
            return;
    }

    if (!Aviso("25 % Completado"))
        return;
    AsignaUsuario();
    if (!Aviso("35% Completado"))
        return;

    if (!EjecutaYPrueba("UPDATE AUX_MAYORES SET AUX_MAYORES.IdVendedor = MA_CUENTASADIC.IdVendedor FROM "
                        "MA_CUENTASADIC WHERE MA_CUENTASADIC.CODIGO = AUX_MAYORES.CUENTA AND USUARIO = " +
                        Clave() + " AND (AUX_MAYORES.IDVENDEDOR= '' OR AUX_MAYORES.IDVENDEDOR IS NULL)"))
        return;
    if (!Aviso("80% Completado"))
        return;

    if (p_.ConRemitos)
        AgregaRemitosIva();
    if (!Sigue())
        return;
    Aviso("100% Completado");
}

// The delivery notes not yet invoiced, one row each, and after each note
// every row of its account raised by the note's amount. The raise covers
// the rows added before it and the note's own row, so the later notes of an
// account count again on the earlier rows: the report has always shown these
// balances so.
void ConstruccionMayores::AgregaRemitosIva()
{
    adodb::Recordset remitos;
    if (!Paso([&] {
            db_.AbrirRecordset("SELECT * FROM " + VistaRemitosPendientes + " WHERE CUENTA " + p_.CondicionCuenta +
                                   "  and Fecha >= " + Fecha(p_.FechaDesde) + " and Fecha <= " + Fecha(p_.FechaHasta),
                               remitos);
        }))
        return;
    bool vacio = true;
    if (!Paso([&] { vacio = remitos.state() != adodb::ObjectState::Open || remitos.bof(); }) || vacio)
        return;

    adodb::Command alta =
        comando(db_.gCnn,
                "INSERT INTO AUX_MAYORES (Usuario,Cuenta,fecha,TC,Sucursal,Numero,Letra,[Importe-Haber],"
                "[Importe-debe],SALDO_PARCIAL,Saldo_Actual,IdVendedor) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                12);
    adodb::Command suma = comando(
        db_.gCnn, "UPDATE AUX_MAYORES SET SALDO_ACTUAL =  Saldo_Actual + ? WHERE CUENTA  = ? AND USUARIO = ?", 3);

    bool fin = false;
    while (Paso([&] { fin = remitos.eof(); }) && !fin) {
        rt::Variant cuenta;
        rt::Variant monto;
        if (!Paso([&] {
                adodb::Fields &f = remitos.fields();
                const auto campo = [&](const char *nombre) {
                    return fn_.ValorCampo(rt::Variant(f.item(nombre).value()));
                };
                const ModGlobal::ClaveComprobante nota =
                    ModGlobal::ClaveComprobante::Leer("RM", campo("idcomprobante").toString());
                cuenta = campo("Cuenta");
                monto = importe(f.item("Importe").value());
                const std::array<rt::Variant, 12> valores = {
                    rt::Variant(puesto_),
                    cuenta,
                    campo("fecha"),
                    campo("TC"),
                    rt::Variant(nota.Sucursal()),
                    rt::Variant(nota.Numero()),
                    rt::Variant(nota.Letra()),
                    importe(f.item("NetoGravado").value()),
                    sumaIva({f.item("ImporteIVA").value(), f.item("ImporteIVAREC").value(),
                             f.item("Liva_ImpIva2").value(), f.item("Liva_ImpIva3").value(),
                             f.item("Liva_ImpIva4").value()}),
                    monto,
                    monto,
                    campo("IdVendedor"),
                };
                for (std::size_t i = 0; i < valores.size(); ++i)
                    alta.parameters()[static_cast<int>(i)].setValue(valores[i]);
                alta.execute(nullptr, 128);
            }))
            return;

        // A note without an amount raises nothing.
        suma.parameters()[0].setValue(monto.isNull() ? rt::Variant(rt::Currency()) : monto);
        suma.parameters()[1].setValue(cuenta);
        suma.parameters()[2].setValue(rt::Variant(puesto_));
        if (!EjecutaComandoYPrueba(suma))
            return;
        if (!Paso([&] { remitos.moveNext(); }))
            return;
    }
}

// A prepared statement run and tested: a failure ends the build through
// FinConError, as a failed statement text does. An unraised balance would
// otherwise leave a report that looks complete.
bool ConstruccionMayores::EjecutaComandoYPrueba(adodb::Command &comando)
{
    if (!Sigue())
        return false;
    bool fallo = false;
    try {
        comando.execute(nullptr, 128);
        fallo = db_.gCnn.errors().count() > 0;
    } catch (const std::exception &) {
        fallo = true;
    }
    if (!fallo)
        return true;
    FinConError();
    return false;
}

} // namespace ledger
