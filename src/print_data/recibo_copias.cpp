// Page filling and copies per page of a receipt: blank rows up to the lines
// of a page, then the receipt's rows again for every further copy printed on
// the same sheet, each copy with its number in TIPO.
#include "print_data/construccion_recibo.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/adodb/constants.h"
#include "platform/runtime/conversions.h"

#include <string>

namespace IMP_Recibos {

// The count and the copies look at the workstation's own rows only: another
// workstation printing the same receipt at the same time has rows of its own
// under the same type and id, which are neither counted nor copied.
std::string ConstruccionRecibo::FilasDelRecibo() const
{
    return "IDCOMPROBANTE = " + Texto(idComprobante_) + " AND TC = " + Texto(pedido_.Recibo.TC()) +
           " AND USUARIO = " + Texto(data::loginValues().gPuesto);
}

void ConstruccionRecibo::LlenaPagina()
{
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset conteo;
    run_([&] {
        db.AbrirRecordset("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE TC = " + Texto(pedido_.Recibo.TC()) +
                              " AND IDCOMPROBANTE = " + Texto(idComprobante_) +
                              " AND USUARIO = " + Texto(data::loginValues().gPuesto),
                          conteo, nullptr, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true);
    });
    long cantidad = 0;
    run_([&] { cantidad = rt::CLng(conteo[0].value()); });
    db.CierraRecordset(conteo);
    // A receipt none of whose rows was found gets no blank page either.
    if (cantidad >= pedido_.ItemsPorPagina || cantidad == 0)
        return;
    for (long i = cantidad; i < pedido_.ItemsPorPagina && run_; ++i)
        run_([&] {
            db.gCnn.execute(
                " INSERT INTO AUX_MV_CPTE (TC,IDCOMPROBANTE,IDCOMPLEMENTO, USUARIO,COLUMNA4,TIPO) VALUES (" +
                    Texto(pedido_.Recibo.TC()) + "," + Texto(idComprobante_) + ",0," +
                    Texto(data::loginValues().gPuesto) + ",'  ','1')",
                nullptr, -1);
        });
}

void ConstruccionRecibo::AgregaCopias()
{
    // The quote and the amount in currency (COLUMNA12, COLUMNA13) and the
    // later columns are not carried: the copies show the table's defaults there.
    DB_Dll &db = DB_Dll::shared();
    for (std::int32_t copia = 2; copia <= pedido_.CopiasPorPagina && run_; ++copia)
        run_([&] {
            db.gCnn.execute("INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, SECCION, IDCOMPROBANTE, IDCOMPLEMENTO, "
                            "COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA8, "
                            "ENCABEZADO, PIEDEPAGINA, COLUMNA9, COLUMNA10, COLUMNA11) "
                            "SELECT TC, USUARIO, '" +
                                std::to_string(copia) +
                                "', Seccion, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, "
                                "COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA8, Encabezado, PieDePagina, COLUMNA9, "
                                "COLUMNA10, COLUMNA11 FROM AUX_MV_CPTE WHERE " +
                                FilasDelRecibo() + " AND TIPO = '1'",
                            nullptr, -1);
        });
}

} // namespace IMP_Recibos
