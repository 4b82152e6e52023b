// The entry row is built with the statement builders and run as a batch, so
// that a refused insert is logged and shown as every other refused batch.
// Names go into the task query with their apostrophes doubled. The times go
// in as the suite's column keeps them (horaDeRegistro).
#include "startup/ingreso_egreso.h"

#include "data/date_literal.h"
#include "data/db_dll.h"
#include "data/executable_name.h"
#include "data/field_types.h"
#include "data/login_values.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"
#include "services/actualizar_script.h"
#include "services/campos_pendientes.h"
#include "services/date_services.h"
#include "services/statement_builder.h"

#include <vector>

namespace ModGlobal {

namespace {

// The login of the suite's own service account, which sees the program as its task.
constexpr const char *UsuarioServicio = "HBYXQWKAEY YLMKQZ KP";

std::string escapado(const std::string &texto)
{
    return rt::Replace(texto, "'", "''");
}

rt::DateTime ahoraAlMinuto()
{
    rt::DateParts partes = rt::Now().parts();
    partes.second = 0;
    return rt::DateTime::fromParts(partes);
}

// Whether the catalogue declares `columna` of the access log a date column.
// A column it does not name (or a catalogue that cannot be read) is not.
bool columnaDeFechas(const std::string &columna)
{
    DB_Dll &db = DB_Dll::shared();
    try {
        adodb::Recordset rs = db.gCnn.openSchema(
            adodb::SchemaEnum::Columns, {rt::Variant(), rt::Variant(), rt::Variant(std::string("CONTROL_ACCESO"))});
        for (; !rs.eof(); rs.moveNext())
            if (rt::SameText(rt::Trim(rs["COLUMN_NAME"].value().toString()), columna))
                return data::adodate(rs["DATA_TYPE"].value());
    } catch (const std::exception &) {
        // Unknown: the log's own text form.
    }
    return false;
}

// The time of `columna` to the minute, as the suite's column keeps it: where
// it is text (the demo schema), the text "dd/mm/yy hh:mm" with the regional
// separators, which the suite's other programs read back; where it is a date
// column, a date of the open connection's own form, which no server reads
// with day and month swapped.
std::string horaDeRegistro(const std::string &columna)
{
    const rt::DateTime momento = ahoraAlMinuto();
    if (columnaDeFechas(columna))
        return data::sqlDateText(momento);
    return rt::Format(rt::Variant(momento), FmtFecha() + " " + FmtHora());
}

std::string mayusculas(const std::string &texto)
{
    return rt::UCase(rt::Trim(texto));
}

} // namespace

void RegistraIngresoTarea(const std::string &Formulario)
{
    DB_Dll &db = DB_Dll::shared();
    data::LoginValues &login = data::loginValues();
    const Dll_Funciones funciones;
    rt::StepRunner run([](const rt::Error &) { return vb::Ignore; });

    const std::string ejecutable = data::executableName();
    std::string programa;
    run([&] { programa = Formulario.empty() ? ejecutable : Formulario; });
    run([&] {
        if (login.gUsuarioLogeado.empty())
            login.gUsuarioLogeado = db.gUsuario;
    });
    // The suite logs some of its other programs under their menu names; this
    // program is logged under its own executable name, so no table of them is kept.

    std::string tarea;
    adodb::Recordset rs;
    run([&] {
        db.AbrirRecordset("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre "
                          " FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave "
                          " WHERE (TA_TAREAS.USUARIO = '" +
                              escapado(login.gUsuarioLogeado) + " ') AND (TA_MENU.Proceso LIKE '%" +
                              escapado(programa) + "%')",
                          rs, &db.gCnn);
    });
    run([&] {
        if (!rs.eof() && !rs.bof()) {
            tarea = funciones.ValorCampo(rs["Nombre"].value()).toString();
            return;
        }
        if (rt::SameText(db.gDBName, db.gUsuario) || rt::SameText(db.gUsuario, UsuarioServicio))
            tarea = ejecutable;
    });
    run([&] { db.CierraRecordset(rs); });

    if (rt::SameText(ejecutable, "ZO000DO"))
        return;

    bool fallo = true; // until the batch says otherwise
    run([&] {
        AgregaCampo("Maquina", mayusculas(Dll_Equipo().NombreEquipo()), "'", true);
        AgregaCampo("Usuario", mayusculas(login.gUsuarioLogeado), "'", false);
        AgregaCampo("Formulario", mayusculas(programa), "'", false);
        AgregaCampo("Tarea", mayusculas(tarea), "'", false);
        AgregaCampo("Ingreso", horaDeRegistro("Ingreso"), "'", false);
        // A copy: the builder drops apostrophes from the variable it is given,
        // and the logged user's own name must stay as it was typed.
        AgregaCampo("NombreUsuario", std::string(login.gUsuarioLogeado), "'", false);
        std::vector<std::string> sentencias(1);
        ArmaSentencia(gCamposPendientes, sentencias, "Control_Acceso", false, std::string(), false);
        long nativo = 0;
        std::string script;
        std::string mensaje;
        GActualizarDatoScript(sentencias, fallo, nativo, false, false, script, mensaje, true);
    });

    // The identity of the connection is the last row it inserted: after a
    // refused insert that is the error row, whose ID must never become this
    // run's access-log row (the exit time would land in another run's row).
    run([&] {
        login.gIdControlAcceso = 0;
        if (fallo)
            return;
        db.AbrirRecordset("SELECT @@IDENTITY AS ID", rs, &db.gCnn);
        if (!rs.eof() && !rs.bof())
            login.gIdControlAcceso = funciones.ValorCampo(rs["ID"].value()).toLong();
    });
    run([&] { db.CierraRecordset(rs); });
}

void RegistraEgreso()
{
    DB_Dll &db = DB_Dll::shared();
    const std::string sql = "UPDATE CONTROL_ACCESO  SET EGRESO = '" + escapado(horaDeRegistro("EGRESO")) +
                            "' WHERE EGRESO IS NULL AND " +
                            " ID = " + std::to_string(data::loginValues().gIdControlAcceso);
    try {
        db.EjecutaConsultaSQL(sql);
        // The statement runner never raises: a refused update shows in the connection's list.
        if (!db.gCnn.errors().empty())
            throw rt::Error(db.gCnn.errors().item(0).number(), db.gCnn.errors().item(0).description());
    } catch (const rt::Error &e) {
        ui::dialogs().msgBox(e.description(), vb::OKOnly, {});
    }
}

} // namespace ModGlobal
