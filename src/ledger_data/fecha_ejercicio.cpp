// The fiscal year of a date, from MV_EJERCICIOS.
#include "ledger_data/ast.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/variant.h"

#include <optional>

namespace ast {

namespace {

// A limit of a fiscal year as a date; nothing for a null limit, which never matches.
std::optional<rt::DateTime> Limite(const rt::Variant &valor)
{
    if (valor.isNull() || valor.isEmpty())
        return std::nullopt;
    return rt::CDate(valor);
}

} // namespace

std::int32_t Fecha_Ejercicio(const rt::DateTime &Fecha)
{
    DB_Dll &db = DB_Dll::shared();
    std::int32_t resultado = 0;
    adodb::Recordset rs;
    rt::StepRunner run(
        [&](const rt::Error &e) { return db.TratamientoErrores(e, std::nullopt, std::string("Fecha_Ejercicio")); });
    auto cierra = [&] { db.CierraRecordset(rs); };

    run([&] {
        db.AbrirRecordset("SELECT * FROM MV_EJERCICIOS  with(nolock)  ORDER BY PERIODO ", rs, &db.gCnn,
                          adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true);
    });
    bool sinFilas = false;
    run([&] { sinFilas = rs.bof(); });
    if (!run) {
        cierra();
        return resultado;
    }
    // A recordset that could not be opened (the operator went on past the
    // failure) holds no fiscal year.
    while (!sinFilas && rs.state() == adodb::ObjectState::Open) {
        bool fin = false;
        if (!run([&] { fin = rs.eof(); }) || fin)
            break;
        bool encontrado = false;
        run([&] {
            const std::optional<rt::DateTime> desde = Limite(rs["Fecha Desde"].value());
            const std::optional<rt::DateTime> hasta = Limite(rs["fecha hasta"].value());
            if (desde && hasta && *desde <= Fecha && *hasta >= Fecha) {
                resultado = rt::CLng(rs["PERIODO"].value());
                encontrado = true;
            }
        });
        if (!run || encontrado) {
            cierra();
            return resultado;
        }
        if (!run([&] { rs.moveNext(); }))
            break;
    }
    if (run)
        resultado = -1;
    cierra();
    return resultado;
}

} // namespace ast
