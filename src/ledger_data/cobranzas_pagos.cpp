// Collections and payments detail: the kind 7. The ledger lines of the
// receipts on the customers' credit side (or of the payment orders on the
// suppliers' debit side), and on each the average delay of the vouchers it
// paid with the list of the delays of its applications.
//
// Like the VAT statement, the lines are chosen by voucher type and side
// alone, without the ledger filter on summary, opening and closing lines.
#include "ledger_data/construccion_mayores.h"

#include "data/db_dll.h"
#include "ledger_data/ast_dias_pago.h"
#include "platform/adodb/command.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/writes_between_boxes.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/ui/notice_display.h"

#include <functional>

namespace ledger {

namespace {

int filasPorLote = 500;

} // namespace

int ConstruccionMayores::setFilasPorLote(int filas)
{
    const int anterior = filasPorLote;
    filasPorLote = filas > 0 ? filas : 1;
    return anterior;
}

void ConstruccionMayores::CargaCobranzasPagos()
{
    const bool ventas = rt::StrComp(p_.Origen, "VENTAS", rt::CompareMode::Text) == 0;
    const bool proforma = p_.IncluirProforma;
    const char *tipos = ventas ? (proforma ? "CB' or tc = 'CBCT' or tc = 'CBFP'" : "CB' or tc = 'CBCT'")
                               : (proforma ? "PG' or tc = 'OPG' or tc = 'PGFP'" : "PG' or tc = 'OPG'");
    if (!Aviso("35% Completado"))
        return;
    std::string desde;
    std::string hasta;
    if (!FechasLimite(desde, hasta))
        return;
    // The key goes in with the rows: keyless rows would be open to every
    // other workstation's build.
    if (!EjecutaYPrueba(std::string("Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-HABER],"
                                    "[IMPORTE-DEBE],[SALDO_PARCIAL],[SALDO_ACTUAL], IdVendedor,Vencimiento,Detalle,"
                                    "unegocio,usuario) SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.FECHA, "
                                    "MV_ASIENTOS.TC, MV_ASIENTOS.SUCURSAL, MV_ASIENTOS.NUMERO, MV_ASIENTOS.LETRA, "
                                    "MV_ASIENTOS.IMPORTE,0, MV_ASIENTOS.IMPORTE, 0,MV_ASIENTOS.IdVendedor, "
                                    "MV_ASIENTOS.VENCIMIENTO, MV_ASIENTOS.DETALLE,MV_ASIENTOS.UNEGOCIO,") +
                        Texto(ClaveRecortada()) + " FROM MV_ASIENTOS with(nolock) WHERE (tc ='" + tipos +
                        ") and ([Debe-Haber] = '" + (ventas ? "H" : "D") + "') and (fecha between " + desde + " and " +
                        hasta + ") and cuenta " + p_.CondicionCuenta +
                        " ORDER BY MV_ASIENTOS.CUENTA, MV_ASIENTOS.FECHA, MV_ASIENTOS.ID"))
        return;
    AsignaUsuario();
    if (!Aviso("70% Completado"))
        return;

    if (p_.CalculaAtrasos)
        CalculaAtrasosCobranzas();
    if (!Sigue())
        return;
    Aviso("100% Completado");
}

// Each line of the workstation gets the average delay of what its voucher
// paid in Adicional6 and the delay of each application in DETALLE. The rows'
// keys are read whole first (only the columns used) and written back by their
// ID through one prepared update; the delay queries are prepared once for the
// run. The updates are committed in batches (adodb::WritesBetweenBoxes): one
// commit per row would wait on the disk tens of thousands of times. A batch
// is committed before any box of the build, so Retry, Ignore and Abort find
// every row written so far as one commit per row would have left it, and a
// batch the database did not keep ends the build as a failed one. The rows go
// in the order of their voucher key: the receipts' lines and applications lie
// in the file voucher after voucher, so each lookup finds its pages in memory.
void ConstruccionMayores::CalculaAtrasosCobranzas()
{
    adodb::Recordset filas;
    if (!Paso([&] {
            db_.AbrirRecordset("select ID, TC, Sucursal, Numero, Letra from aux_mayores where USUARIO = " +
                                   Texto(ClaveRecortada()) + " order by TC, Sucursal, Numero, Letra",
                               filas, nullptr, adodb::CursorType::Static, adodb::LockType::ReadOnly);
        }))
        return;
    bool vacio = true;
    if (!Paso([&] { vacio = filas.state() != adodb::ObjectState::Open || filas.eof(); }) || vacio)
        return;

    adodb::Command escribe;
    escribe.setActiveConnection(db_.gCnn);
    escribe.setCommandText("UPDATE AUX_MAYORES SET Adicional6 = ?, DETALLE = ? WHERE ID = ?");
    for (int i = 0; i < 3; ++i)
        escribe.parameters().append(escribe.createParameter());
    ast::ConsultasDiasPago consultas;

    // Leaving by an exception (the program ending) drops the open batch.
    adodb::WritesBetweenBoxes escrituras(db_.gCnn, filasPorLote);
    const EscriturasDelPaso delPaso(escrituras_, escrituras);
    // A batch the database did not keep is told with the build's own
    // message, and the build ends as a failed one: no answer could bring
    // its rows' delays back.
    const auto guardado = [&](const std::function<void()> &confirma) {
        try {
            confirma();
            return true;
        } catch (const std::exception &) {
            FinConError();
            return false;
        }
    };

    bool fin = false;
    while (Paso([&] { fin = filas.eof(); }) && !fin) {
        std::string tc, sucursal, numero, letra;
        rt::Variant id;
        if (!Paso([&] {
                const auto campo = [&](const char *nombre) {
                    return fn_.ValorCampo(rt::Variant(filas.fields().item(nombre).value())).toString();
                };
                tc = campo("TC");
                sucursal = campo("Sucursal");
                numero = campo("Numero");
                letra = campo("Letra");
                id = filas.fields().item("ID").value();
            }))
            return;
        // The notice also lets the windows repaint during a long build.
        if (p_.MostrarAvance && !AvisoSiempre("Generando Reporte", "70% Completado",
                                              tc + sucursal + numero + letra + " Por Favor Espere...."))
            return;
        std::string lista;
        const std::int16_t promedio = consultas.PromedioDiasPago(tc, sucursal, numero, letra, lista);
        // A batch that cannot begin is told: the updates would wait for the
        // same lock one by one.
        if (!Paso([&] { escrituras.begin(); }))
            return;
        if (!Paso([&] {
                escribe.parameters()[0].setValue(rt::Variant(promedio));
                escribe.parameters()[1].setValue(rt::Variant(lista));
                escribe.parameters()[2].setValue(id);
                escribe.execute(nullptr, 128);
            }))
            return;
        if (!guardado([&] { escrituras.written(); }))
            return;
        if (!Paso([&] { filas.moveNext(); }))
            return;
    }
    guardado([&] { escrituras.commit(); });
}

} // namespace ledger
