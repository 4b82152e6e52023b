/*
 * Prints every accounting entry a voucher produced on a given date. The voucher key is split into
 * TC, branch, number and letter. The grouped ledger query gives one row per distinct entry
 * (period, operating month, entry number). Each row then goes to ast::ImprimeAsiento with the
 * caller's cost-centre flag.
 */
#include "voucher_print/asientos_comprobante.h"

#include "data/db_dll.h"
#include "ledger_data/ast.h"
#include "platform/adodb/recordset.h"
#include "platform/utility/dll_funciones.h"
#include "services/clave_comprobante.h"

#include <vector>

namespace ModGlobal {

void ImprimirAsientosComprobante(const std::string &TC, const std::string &IdComprobante, const std::string &Fecha,
                                 bool CentroCosto)
{
    DB_Dll &db = DB_Dll::shared();
    const Dll_Funciones funciones;
    const ClaveComprobante comprobante = ClaveComprobante::Leer(TC, IdComprobante);
    adodb::Recordset rs;
    // Grouping on every selected column folds the entry's many ledger lines into one row per
    // entry.
    db.AbrirRecordset("SELECT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO FROM "
                      "@ADMIN_MV_ASIENTOS with(nolock) WHERE TC=" +
                          db.SQLValue(comprobante.TC()) + " AND SUCURSAL=" + db.SQLValue(comprobante.Sucursal()) +
                          " AND NUMERO=" + db.SQLValue(comprobante.Numero()) +
                          " AND LETRA=" + db.SQLValue(comprobante.Letra()) + " AND FECHA=" + db.SQLValue(Fecha) +
                          " GROUP BY TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO",
                      rs);
    struct Asiento
    {
        std::string mes, numero;
        rt::Variant periodo;
    };
    // The entries are read first: each print runs its own statements.
    std::vector<Asiento> asientos;
    // A recordset that did not open, or an empty result, gathers no entries, so nothing prints and
    // no error is raised here.
    while (rs.state() == adodb::ObjectState::Open && !rs.eof()) {
        asientos.push_back({funciones.ValorCampo(rt::Variant(rs["Mes_Operativo"].value())).toString(),
                            funciones.ValorCampo(rt::Variant(rs["numero asiento"].value())).toString(),
                            funciones.ValorCampo(rt::Variant(rs["Periodo"].value()))});
        rs.moveNext();
    }
    db.CierraRecordset(rs);
    // Each print takes the caller's TC as given, with branch, number and letter from the parsed
    // key.
    for (const Asiento &a : asientos)
        ast::ImprimeAsiento(TC, comprobante.Sucursal(), comprobante.Numero(), comprobante.Letra(), a.mes, a.numero,
                            a.periodo, CentroCosto, true, false);
}

} // namespace ModGlobal
