// Fiscal years and dates: the range and state of a fiscal year, collisions of
// a new range with existing years, the latest adjustment entry, the operating
// window of dates and the days of a month. The class's creation lives here
// too, since it only reads the current fiscal year.
#include "accounting/lbc_asiento.h"

#include "accounting/asiento_comun.h"
#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "services/config_store.h"

#include <string>

using namespace asiento;

namespace {

// EjercicioRango shows this text in a message box, while ValidaEstadoPeriodoActual only returns it
// in `mensaje`.
const std::string SinEjercicios = "No se han creado Ejercicios!!!\r"
                                  "Para crear un Ejercicio debe hacerlo desde la configuración del sistema";

// The PERIODO order lets moveLast reach the latest year in FechaHastaUltimoPeriodo and lets
// movePrevious reach the nearest earlier year in ValidaEstadoPeriodoActual.
const char *const TodosLosEjercicios = "SELECT * FROM MV_EJERCICIOS ORDER BY PERIODO";

bool Entre(const rt::DateTime &fecha, const rt::DateTime &desde, const rt::DateTime &hasta)
{
    // Both ends are inclusive, so a date equal to a boundary is inside: with a range from 01/01 to
    // 31/12, 31/12 itself is in range.
    return fecha >= desde && fecha <= hasta;
}

// The runtime's Or of two flags, three-valued: True with anything is True,
// False with False is False, and a Null that no True outweighs cannot become
// a Boolean.
bool OLogico(const rt::Variant &a, const rt::Variant &b)
{
    if (Verdadero(a) || Verdadero(b))
        return true;
    if (a.isNull() || b.isNull())
        throw rt::Error::runtime(rt::errnum::TypeMismatch);
    return false;
}

} // namespace

Lbc_Asiento::Lbc_Asiento()
{
    // A missing setting reads " ", which does not convert: the object cannot exist without a fiscal year.
    PeriodoActual = rt::CInt(rt::Variant(ModGlobal::Cfg("PERIODO")));
}

void Lbc_Asiento::UltimoAjuste(std::string &fecha, std::string &Periodo, rt::Variant &NroAsiento)
{
    // The outputs are reset before the query, so a current year with no adjustment entry leaves
    // both texts empty and the entry number 0. No dialog is used, so a query error reaches the
    // caller.
    fecha.clear();
    Periodo.clear();
    NroAsiento = rt::Variant(std::int16_t(0));
    adodb::Recordset rs;
    Abrir(rs,
          "SELECT top 1  * FROM MV_ASIENTOS WHERE PERIODO = " + std::to_string(PeriodoActual) + " AND EsAjuste = 1");
    if (!rs.eof()) {
        fecha = FechaTexto(rs["fecha"].value());
        // The `Periodo` output receives the Ajuste_Hasta column, not the fiscal year of the entry.
        Periodo = rs["Ajuste_Hasta"].value().toString();
        NroAsiento = rs["numero asiento"].value();
    }
    db().CierraRecordset(rs);
}

void Lbc_Asiento::EjercicioRango(std::string &FhDesde, std::string &FhHasta, const std::optional<rt::Variant> &Periodo)
{
    // An absent `Periodo` falls back to the fiscal year kept by the object.
    const rt::Variant periodo = Periodo ? *Periodo : rt::Variant(PeriodoActual);
    FhDesde.clear();
    FhHasta.clear();
    adodb::Recordset rs;
    Abrir(rs, "SELECT * FROM MV_EJERCICIOS WHERE PERIODO = " + Entero(periodo));
    // On a missing year the recordset is closed before the modal box, and both outputs stay empty,
    // so a caller can detect the case by an empty FhDesde.
    if (rs.eof()) {
        db().CierraRecordset(rs);
        ui::dialogs().msgBox(SinEjercicios, vb::OKOnly, {});
        return;
    }
    FhDesde = FechaTexto(rs["Fecha Desde"].value());
    FhHasta = FechaTexto(rs["fecha hasta"].value());
    db().CierraRecordset(rs);
}

bool Lbc_Asiento::ValidaEstadoPeriodoActual(std::string &mensaje, rt::Variant *lCierre, rt::Variant *lCancelacion,
                                            rt::Variant *lNoCreado, const std::string &Periodo)
{
    bool resultado = false;
    rt::StepRunner run = Dialogo("ValidaEstadoPeriodoActual");
    adodb::Recordset rs;
    // Every exit goes through here, so the recordset is closed on each path and the result is
    // whatever `resultado` holds, which is false unless the last step set it.
    auto sale = [&] {
        db().CierraRecordset(rs);
        return resultado;
    };
    // `lNoCreado` is only ever set to true; when the year exists, the caller's value is left as it
    // was.
    auto noCreado = [&] {
        mensaje = SinEjercicios;
        if (lNoCreado)
            *lNoCreado = rt::Variant(true);
        resultado = false;
    };

    run([&] {
        if (!Periodo.empty())
            PeriodoActual = rt::CInt(rt::Variant(Periodo));
    });
    run([&] { Abrir(rs, TodosLosEjercicios); });
    bool vacio = false;
    run([&] { vacio = Vacio(rs); });
    // When the runner reports a failed step, the check stops here with the result still false.
    if (!run)
        return sale();
    if (vacio) {
        noCreado();
        return sale();
    }

    // Walks to the current year; a year that has no row is not open either.
    bool encontrado = false;
    // The loop leaves the recordset on the matching row. The next step reads that row, and
    // movePrevious steps back from it to the closest earlier year.
    run([&] {
        const rt::Variant actual(PeriodoActual);
        while (!rs.eof()) {
            if (rs["Periodo"].value() == actual) {
                encontrado = true;
                return;
            }
            rs.moveNext();
        }
    });
    if (!run)
        return sale();
    if (!encontrado) {
        noCreado();
        return sale();
    }

    bool decidido = false;
    run([&] {
        const rt::Variant cerrado = rs["Cerrado"].value();
        const rt::Variant cancelacion = rs["Cancelacion"].value();
        if (lCierre)
            *lCierre = cerrado;
        if (lCancelacion)
            *lCancelacion = cancelacion;
        decidido = true;
        // Verdadero decides each flag, so a Null flag counts as not set. The combined case is
        // tested first so its message wins over the single ones.
        if (Verdadero(cerrado) && Verdadero(cancelacion))
            mensaje = "El Periodo tiene realizado el Cierre y la Cancelacion de saldos de cuentas de resultados";
        else if (Verdadero(cerrado))
            mensaje = "El Periodo tiene realizado el Cierre de libros contables ";
        else if (Verdadero(cancelacion))
            mensaje = "El Periodo tiene realizada la Cancelacion de saldos de cuentas de resultados";
        else
            decidido = false;
    });
    // A closed or cancelled year returns false with its message; only an open year goes on to the
    // previous-year check.
    if (!run || decidido)
        return sale();

    bool anteriorAbierto = false;
    run([&] {
        // On the first row movePrevious lands on BOF: the earliest year has no predecessor and
        // passes.
        rs.movePrevious();
        if (rs.bof())
            return;
        const rt::Variant cerrado = rs["Cerrado"].value();
        // A Null flag of the previous year says nothing either way.
        if (cerrado.isNull() || rt::CBool(cerrado))
            return;
        mensaje = "El Periodo anterior (" + rs["Periodo"].value().toString() + ") no tiene realizado el cierre";
        anteriorAbierto = true;
        rs.moveNext();
    });
    if (!run || anteriorAbierto)
        return sale();
    // Reached only when the year exists, is neither closed nor cancelled, and the previous year is
    // closed, has a Null flag or does not exist.
    resultado = true;
    return sale();
}

rt::DateTime Lbc_Asiento::FechaHastaUltimoPeriodo()
{
    // The zero date is what the caller gets when there are no fiscal years or a step fails.
    rt::DateTime resultado(0.0);
    rt::StepRunner run = Dialogo("FechaHastaUltimoPeriodo");
    adodb::Recordset rs;
    run([&] { Abrir(rs, TodosLosEjercicios); });
    bool vacio = false;
    run([&] { vacio = Vacio(rs); });
    if (run && !vacio) {
        // Because the rows are ordered by PERIODO, this is the end date of the highest-numbered
        // year.
        run([&] { rs.moveLast(); });
        run([&] { resultado = Fecha(rs["fecha hasta"].value()); });
    }
    db().CierraRecordset(rs);
    return resultado;
}

bool Lbc_Asiento::ValidaRangoFechaEjercicio(const std::string &Fecha_Desde, const std::string &Fecha_Hasta,
                                            const std::optional<rt::Variant> &lPeriodo)
{
    adodb::Recordset rs;
    Abrir(rs, TodosLosEjercicios);
    // With no fiscal years at all, any range is accepted. This method uses no dialog, so errors
    // reach the caller.
    if (Vacio(rs)) {
        db().CierraRecordset(rs);
        return true;
    }
    const rt::DateTime desde = Fecha(rt::Variant(Fecha_Desde));
    const rt::DateTime hasta = Fecha(rt::Variant(Fecha_Hasta));
    while (!rs.eof()) {
        const rt::DateTime inicio = Fecha(rs["Fecha Desde"].value());
        const rt::DateTime fin = Fecha(rs["fecha hasta"].value());
        // When `lPeriodo` is given, that year's own row is skipped, which lets an edited year keep
        // overlapping itself. Both sides go through Numero, so a text "2021" and a number 2021
        // match.
        const bool otro = !lPeriodo || Numero(funciones().ValorCampo(rs["Periodo"].value())) != Numero(*lPeriodo);
        // A range that swallows a whole year collides with it as much as one
        // that starts or ends inside it.
        if (otro && (Entre(desde, inicio, fin) || Entre(hasta, inicio, fin) || (inicio >= desde && fin <= hasta))) {
            // The first collision ends the scan. For example, an existing year from 01/01/2020 to
            // 31/12/2020 and a new range from 01/06/2019 to 31/05/2020 collide because the new end
            // falls inside.
            db().CierraRecordset(rs);
            return false;
        }
        rs.moveNext();
    }
    db().CierraRecordset(rs);
    return true;
}

bool Lbc_Asiento::EjercicioAnteriorCerrado(std::string *QueEjercicio)
{
    std::string propio = "-1";
    // `propio` lets one reference serve both cases; when a pointer is passed, the "-1" default is
    // replaced through it, so the caller's string receives the current year.
    std::string &ejercicio = QueEjercicio ? *QueEjercicio : propio;
    if (rt::CDbl(rt::Variant(ejercicio)) == -1)
        ejercicio = std::to_string(PeriodoActual);
    adodb::Recordset rs;
    // A strictly lower PERIODO in ascending order means moveLast lands on the nearest earlier year
    // that exists, which need not be the year just before.
    Abrir(rs, "SELECT * FROM MV_EJERCICIOS WHERE PERIODO < " + Entero(rt::Variant(ejercicio)) + " ORDER BY PERIODO");
    // When there is no earlier year, the first year counts as having its predecessor closed.
    if (Vacio(rs)) {
        db().CierraRecordset(rs);
        return true;
    }
    rs.moveLast();
    // Either column can mark the year closed. Cerrado False with Cierre True gives true, both
    // False gives false, and False with Null raises type mismatch to the caller.
    const bool cerrado = OLogico(rs["Cerrado"].value(), rs["Cierre"].value());
    db().CierraRecordset(rs);
    return cerrado;
}

bool Lbc_Asiento::ExistenMovFueraPeriodo(const std::string &Periodo, const std::string &NFecha_Desde,
                                         const std::string &NFecha_Hasta)
{
    bool resultado = false;
    rt::StepRunner run = Dialogo("ExistenMovFueraPeriodo");
    adodb::Recordset rs;
    std::string sql;
    run([&] {
        const Dll_Funciones &f = funciones();
        // The Periodo text goes through Numero before Entero. Any ledger line of that year dated
        // on either side of the new bounds makes the result true.
        sql = "SELECT * FROM MV_ASIENTOS WHERE PERIODO = " + Entero(rt::Variant(Numero(rt::Variant(Periodo)))) +
              " AND (FECHA <= " + f.FechaSQL(rt::Variant(NFecha_Desde)) +
              " OR FECHA >= " + f.FechaSQL(rt::Variant(NFecha_Hasta)) + " )";
    });
    run([&] { Abrir(rs, sql); });
    run([&] { resultado = !Vacio(rs); });
    db().CierraRecordset(rs);
    return resultado;
}

rt::Variant Lbc_Asiento::FechaValidada(const std::string &Campo, std::string &mensaje, bool &lHayError)
{
    // `lHayError` is only ever set, never cleared, so a true passed in skips every check and keeps
    // the old message; callers must reset it first.
    if (rt::Trim(Campo).empty()) {
        lHayError = true;
        mensaje = "Debe ingresar una fecha";
    } else if (!rt::IsDate(rt::Variant(Campo))) {
        lHayError = true;
        mensaje = "La fecha ingresada no es correcta!!";
    }
    if (!lHayError) {
        const rt::DateTime fecha = Fecha(rt::Variant(Campo));
        // The operating window is read from the settings on each call and applied inclusively.
        const rt::DateTime desde = Fecha(rt::Variant(ModGlobal::Cfg("FECHAOPERDESDE")));
        const rt::DateTime hasta = Fecha(rt::Variant(ModGlobal::Cfg("FECHAOPERHASTA")));
        if (!Entre(fecha, desde, hasta)) {
            mensaje = "La fecha ingresada No es una Fecha Operativa posible!";
            lHayError = true;
        }
    }
    return {};
}

std::int16_t Lbc_Asiento::UltimoDiaMes(const std::string &Mes, const std::string &Anio)
{
    // Every month has at least 28 days: when not even the 28th is a date, the
    // month or the year is not one, and the search ends there.
    for (int dia = 31; dia >= 28; --dia)
        if (rt::IsDate(rt::Variant(std::to_string(dia) + "/" + Mes + "/" + Anio)))
            return static_cast<std::int16_t>(dia);
    // Reached when not even day 28 forms a date, as with a month text of "13"; the error is raised
    // directly, with no dialog.
    throw rt::Error::runtime(rt::errnum::InvalidProcedureCall);
}
