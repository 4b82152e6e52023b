// The error row is written through a recordset, so its texts never pass
// through SQL text. The time (to the minute, as the row has always recorded
// it) goes in as a date value, or as the connection's own date text where the
// column keeps dates as text: never as regional text that a server might read
// with day and month swapped.
#include "services/error_aux.h"

#include "data/date_literal.h"
#include "data/db_dll.h"
#include "data/executable_name.h"
#include "data/field_types.h"
#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/dates.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"

namespace ModGlobal {

namespace {

rt::DateTime alMinuto(rt::DateTime momento)
{
    rt::DateParts partes = momento.parts();
    partes.second = 0;
    return rt::DateTime::fromParts(partes);
}

} // namespace

void RegistrarErrorAux(const std::string &sentencia, std::string &proceso, std::int32_t error,
                       const std::string &descripcion)
{
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset rs;
    rt::StepRunner run([](const rt::Error &) { return vb::Ignore; });

    run([&] {
        if (proceso.empty())
            proceso = data::executableName();
    });
    run([&] {
        db.AbrirRecordset("select  top 1 * from AUX_ERR  with(nolock) ", rs, &db.gCnn, adodb::CursorType::Dynamic,
                          adodb::LockType::Optimistic, -1, true);
    });
    run([&] { rs.addNew(); });
    run([&] { rs["Proceso"] = rt::Variant(proceso); });
    run([&] {
        const rt::DateTime momento = alMinuto(rt::Now());
        adodb::Field &fecha = rs["fecha"];
        const bool deFechas = data::adodate(rt::Variant(static_cast<std::int32_t>(fecha.type())));
        fecha = deFechas ? rt::Variant(momento) : rt::Variant(data::sqlDateText(momento));
    });
    run([&] { rs["Error"] = rt::Variant(error); });
    run([&] { rs["Descripcion"] = rt::Variant(Dll_Funciones().CompletaDerecha(descripcion, 250)); });
    run([&] { rs["sql"] = rt::Variant(sentencia); });
    run([&] { rs["PC"] = rt::Variant(Dll_Equipo().NombreEquipo()); });
    run([&] { rs["Usuario"] = rt::Variant(data::loginValues().gUsuarioLogeado); });
    run([&] { rs.update(); });
    run([&] { db.CierraRecordset(rs); });
}

} // namespace ModGlobal
