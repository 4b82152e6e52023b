/*
 * Answers date questions on the shared connection. FechaServidor asks the server for getDate() and
 * falls back to fechaLocal when no row or no connection comes back; fechaLocal prefers the
 * configured operation date to the clock only when gUtilizarFechaDia is set. FechasEjercicio and
 * UltimoPeriodo read MV_EJERCICIOS without a handler of their own, so a failed query reaches their
 * callers. DiasDelMes only does date arithmetic.
 */
#include "services/date_services.h"

#include "data/db_dll.h"
#include "data/executable_name.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "services/config_store.h"
#include "services/settings.h"

namespace ModGlobal {

namespace {

// Rebuilding the value from its parts gives the whole-second value the callers return.
rt::DateTime segundosEnteros(rt::DateTime fecha)
{
    return rt::DateTime::fromParts(fecha.parts());
}

// Without the server's answer: the operation date when the installation works
// on a fixed day, else the workstation's clock.
rt::DateTime fechaLocal()
{
    if (gUtilizarFechaDia) {
        const rt::Variant fijada(Cfg("FECHAOPERHASTA"));
        // A blank or non-date setting, such as the " " of a missing row, falls through to the
        // workstation's clock.
        if (rt::IsDate(fijada))
            return rt::CDate(fijada);
    }
    return segundosEnteros(rt::Now());
}

} // namespace

rt::DateTime FechaServidor()
{
    DB_Dll &db = DB_Dll::shared();
    std::optional<rt::DateTime> resultado;
    adodb::Recordset rs;
    // Every failed step is ignored. A failed open therefore leaves resultado unset, and the return
    // line picks the fallback.
    rt::StepRunner run([](const rt::Error &) { return vb::Ignore; });
    run([&] { db.AbrirRecordset("select  getDate() as fecha", rs); });
    run([&] {
        if (!rs.bof())
            resultado = segundosEnteros(rt::CDate(rs["fecha"].value()));
        else
            resultado = fechaLocal();
    });
    run([&] { db.CierraRecordset(rs); });
    // The query could not even be opened (no connection): the same fallbacks
    // as an empty answer, rather than a zero date.
    return resultado ? *resultado : fechaLocal();
}

void FechasEjercicio(std::string &FechaDesde, std::string &FechaHasta, std::optional<long> Periodo)
{
    const long periodo = Periodo ? *Periodo : gPeriodo;
    FechaDesde.clear();
    FechaHasta.clear();
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset rs;
    // Both outputs were cleared above, so the notice branch hands them back empty.
    db.AbrirRecordset("SELECT * FROM MV_EJERCICIOS  with(nolock)  WHERE PERIODO = " + std::to_string(periodo), rs,
                      &db.gCnn);
    if (rs.bof()) {
        ui::dialogs().msgBox("No se han creado Ejercicios!!!\rPara crear un Ejercicio debe hacerlo desde la "
                             "configuracion del sistema",
                             vb::OKOnly, data::executableName());
    } else {
        // When several rows share the period, only the first one is read.
        rs.moveFirst();
        FechaDesde = rt::Format(rs["Fecha Desde"].value(), "dd/mm/yyyy");
        FechaHasta = rt::Format(rs["fecha hasta"].value(), "dd/mm/yyyy");
    }
    db.CierraRecordset(rs);
}

std::string UltimoPeriodo()
{
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset rs;
    db.AbrirRecordset("Select max(periodo) as Periodo from MV_EJERCICIOS  ", rs);
    std::string resultado = "1";
    if (!rs.bof()) {
        const rt::Variant periodo = rs["Periodo"].value();
        // max over an empty table still yields one row holding a null, so this test, not bof, is
        // what keeps "1".
        if (!periodo.isNull())
            resultado = rt::CStr(rt::Variant(periodo.toDouble()));
    }
    db.CierraRecordset(rs);
    return resultado;
}

std::int16_t DiasDelMes(const std::string &Mes, const std::string &Anio)
{
    const int mes = rt::CInt(rt::Variant(Mes));
    const int anio = rt::CInt(rt::Variant(Anio));
    // Day 0 of the next month is the last day of this one.
    return static_cast<std::int16_t>(rt::Day(rt::DateSerial(anio, mes + 1, 0)));
}

} // namespace ModGlobal
