#include "voucher_print/asientos_comprobante.h"

#include "data/db_dll.h"
#include "ledger_data/ast.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"

#include <vector>

namespace ModGlobal {

void ImprimirAsientosComprobante(const std::string &TC, const std::string &IdComprobante, const std::string &Fecha,
                                 bool CentroCosto)
{
    DB_Dll &db = DB_Dll::shared();
    const Dll_Funciones funciones;
    const std::string sucursal = rt::Mid(IdComprobante, 1, 4);
    const std::string numero = rt::Mid(IdComprobante, 5, 8);
    const std::string letra = rt::Mid(IdComprobante, 13, 1);
    adodb::Recordset rs;
    db.AbrirRecordset("SELECT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO FROM "
                      "@ADMIN_MV_ASIENTOS with(nolock) WHERE TC=" +
                          db.SQLValue(TC) + " AND SUCURSAL=" + db.SQLValue(sucursal) +
                          " AND NUMERO=" + db.SQLValue(numero) + " AND LETRA=" + db.SQLValue(letra) +
                          " AND FECHA=" + db.SQLValue(Fecha) +
                          " GROUP BY TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO",
                      rs);
    struct Asiento
    {
        std::string mes, numero;
        rt::Variant periodo;
    };
    // The entries are read first: each print runs its own statements.
    std::vector<Asiento> asientos;
    while (rs.state() == adodb::ObjectState::Open && !rs.eof()) {
        asientos.push_back({funciones.ValorCampo(rt::Variant(rs["Mes_Operativo"].value())).toString(),
                            funciones.ValorCampo(rt::Variant(rs["numero asiento"].value())).toString(),
                            funciones.ValorCampo(rt::Variant(rs["Periodo"].value()))});
        rs.moveNext();
    }
    db.CierraRecordset(rs);
    for (const Asiento &a : asientos)
        ast::ImprimeAsiento(TC, sucursal, numero, letra, a.mes, a.numero, a.periodo, CentroCosto, true, false);
}

} // namespace ModGlobal
