// Fiscal years and dates: the current year of the object, the state of the
// current year and its predecessor, year ranges and collisions, entries
// outside a range, the operating window and the days of a month.
#include "asiento_fixture.h"
#include "platform/runtime/runtime_fixture.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"

#include <gtest/gtest.h>

namespace asientotest {
namespace {

// Text returned in mensaje by ValidaEstadoPeriodoActual, and shown as an OK-only box by
// EjercicioRango, when no row exists for the year asked about. The "\r" separates its two lines.
const std::string SinEjercicios = "No se han creado Ejercicios!!!\r"
                                  "Para crear un Ejercicio debe hacerlo desde la configuración del sistema";

using Ejercicios = AsientoTest;

// The year is read from the PERIODO setting when the object is built. The expected years fit a
// comma read as the decimal point and a half rounded to the even neighbour: "7,6" and "7,5" give
// 8, while "6,5" gives 6. An empty or non-numeric value makes the constructor itself raise
// TypeMismatch.
TEST_F(Ejercicios, CurrentYearComesFromTheSettingAndCanBeChanged)
{
    struct Caso
    {
        std::string valor;
        std::string periodo; // the year the first query names; "" when creation fails
    };
    const Caso casos[] = {{"7", "7"}, {"7,6", "8"}, {"7,5", "8"}, {"6,5", "6"}, {"", ""}, {"abc", ""}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        // The setting must be in place before the object is built, since each case constructs a
        // fresh Lbc_Asiento below.
        setting("PERIODO", c.valor);
        if (c.periodo.empty()) {
            EXPECT_EQ(rt::test::errorOf([] { Lbc_Asiento a; }), rt::errnum::TypeMismatch);
            continue;
        }
        Lbc_Asiento a;
        // enviadas() collects the statements the object sends. Clearing it first lets back() be
        // UltimoAjuste's own query.
        std::vector<std::string> &sent = enviadas();
        sent.clear();
        std::string fecha, periodo;
        rt::Variant nro;
        a.UltimoAjuste(fecha, periodo, nro);
        ASSERT_FALSE(sent.empty());
        // The year appears in the query as a bare number, so the rounded value is what reaches the
        // SQL.
        EXPECT_NE(sent.back().find("PERIODO = " + c.periodo + " AND EsAjuste = 1"), std::string::npos) << sent.back();
    }
    // Removing the setting altogether fails the same way as an empty value.
    borraSetting("PERIODO");
    EXPECT_EQ(rt::test::errorOf([] { Lbc_Asiento a; }), rt::errnum::TypeMismatch);
}

// A year passed to ValidaEstadoPeriodoActual becomes the year that later UltimoAjuste calls use.
// Before that call, the setting's year 7 is still in force.
TEST_F(Ejercicios, ANamedYearStaysTheObjectsYear)
{
    setting("PERIODO", "7");
    ejercicios("(7, '2030-01-01', '2030-12-31', 1, 0, 1), (8, '2031-01-01', '2031-12-31', 0, 0, 0)");
    Linea l;
    l.periodo = 8;
    l.numero = 55;
    l.fecha = "2031-12-31";
    linea(l);
    // Entry 55 of year 8 is the only adjustment entry, so only a query on year 8 can find it.
    sql().exec("UPDATE MV_ASIENTOS SET EsAjuste = 1, Ajuste_Hasta = 8 WHERE PERIODO = 8 AND [NUMERO ASIENTO] = 55");

    // Presetting "x" shows that a query finding nothing clears the outputs instead of leaving them
    // as they were.
    std::string fecha = "x", periodo = "x";
    rt::Variant nro;
    objeto().UltimoAjuste(fecha, periodo, nro);
    EXPECT_EQ(fecha, "");
    EXPECT_EQ(periodo, "");
    EXPECT_EQ(nro.toLong(), 0);

    std::string mensaje;
    // Year 8 is valid because its predecessor 7 is closed. The call answers true and switches the
    // object to year 8.
    EXPECT_TRUE(objeto().ValidaEstadoPeriodoActual(mensaje, nullptr, nullptr, nullptr, "8"));
    objeto().UltimoAjuste(fecha, periodo, nro);
    // The stored ISO date comes back as dd/mm/yyyy.
    EXPECT_EQ(fecha, "31/12/2031");
    EXPECT_EQ(periodo, "8");
    EXPECT_EQ(nro.toLong(), 55);
}

TEST_F(Ejercicios, StateOfTheCurrentYear)
{
    struct Caso
    {
        const char *nombre;
        std::string anios;
        std::string periodo;
        bool respuesta;
        std::string mensaje;
        // Only the two cases with no row for the asked year set this. Every other case expects it
        // to stay false or empty.
        bool noCreado = false;
    };
    const std::string anterior = "El Periodo anterior (1) no tiene realizado el cierre";
    const Caso casos[] = {
        {"previous closed", "(1, '2024-01-01', '2024-12-31', 1, 0, 1), (2, '2025-01-01', '2025-12-31', 0, 0, 0)", "2",
         true, "sin cambio"},
        {"previous open", "(1, '2024-01-01', '2024-12-31', 0, 0, 0), (2, '2025-01-01', '2025-12-31', 0, 0, 0)", "2",
         false, anterior},
        {"closed and cancelled", "(1, '2024-01-01', '2024-12-31', 0, 0, 0), (2, '2025-01-01', '2025-12-31', 1, 1, 0)",
         "2", false, "El Periodo tiene realizado el Cierre y la Cancelacion de saldos de cuentas de resultados"},
        {"closed", "(1, '2024-01-01', '2024-12-31', 1, 0, 1), (2, '2025-01-01', '2025-12-31', 1, 0, 0)", "2", false,
         "El Periodo tiene realizado el Cierre de libros contables "},
        {"cancelled", "(1, '2024-01-01', '2024-12-31', 1, 0, 1), (2, '2025-01-01', '2025-12-31', 0, 1, 0)", "2", false,
         "El Periodo tiene realizada la Cancelacion de saldos de cuentas de resultados"},
        {"first year open", "(1, '2024-01-01', '2024-12-31', 0, 0, 0), (2, '2025-01-01', '2025-12-31', 0, 0, 0)", "1",
         true, "sin cambio"},
        {"null flags", "(1, '2024-01-01', '2024-12-31', NULL, 0, 0), (2, '2025-01-01', '2025-12-31', NULL, NULL, 0)",
         "2", true, "sin cambio"},
        {"no years", "", "2", false, SinEjercicios, true},
        {"current year missing", "(1, '2024-01-01', '2024-12-31', 1, 0, 1)", "5", false, SinEjercicios, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ejercicios(c.anios);
        // On a true answer the message is left as it came, so the preset value shows that nothing
        // was written.
        std::string mensaje = "sin cambio";
        rt::Variant cierre, cancelacion, noCreado;
        EXPECT_EQ(objeto().ValidaEstadoPeriodoActual(mensaje, &cierre, &cancelacion, &noCreado, c.periodo),
                  c.respuesta);
        EXPECT_EQ(mensaje, c.mensaje);
        // noCreado may be left Empty, which counts as false here.
        EXPECT_EQ(!noCreado.isEmpty() && noCreado.toBool(), c.noCreado);
    }
    // ValidaEstadoPeriodoActual reports through mensaje only, even for a missing year; no box is
    // shown.
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(Ejercicios, RangeOfAYear)
{
    ejercicios("(1, '2023-07-01', '2024-06-30', 0, 0, 0), (2, '2024-07-01', '2025-06-30', 0, 0, 0)");
    std::string desde = "x", hasta = "x";
    // An explicit year 1 yields its own bounds, even though they straddle two calendar years.
    objeto().EjercicioRango(desde, hasta, rt::Variant(std::int32_t(1)));
    EXPECT_EQ(desde, "01/07/2023");
    EXPECT_EQ(hasta, "30/06/2024");

    // The demo's current year (3) has no row here: the same box as when no year exists.
    dialogs_->answer(vb::OK);
    // Without a year argument the object's current year is used. When it has no row, both outputs
    // are emptied and the box is shown once.
    objeto().EjercicioRango(desde, hasta);
    EXPECT_EQ(desde, "");
    EXPECT_EQ(hasta, "");
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().prompt, SinEjercicios);
    EXPECT_EQ(dialogs_->last().buttons(), vb::OKOnly);

    // A year that is not a number raises TypeMismatch before any box, so the count stays at 1.
    EXPECT_EQ(rt::test::errorOf([&] { objeto().EjercicioRango(desde, hasta, rt::Variant("1 OR 1=1")); }),
              rt::errnum::TypeMismatch);
    EXPECT_EQ(dialogs_->shown().size(), 1u);

    // The latest end date among the rows is year 2's 2025-06-30. With no rows the result is the
    // zero date.
    EXPECT_EQ(rt::formatDate(objeto().FechaHastaUltimoPeriodo(), "dd/mm/yyyy"), "30/06/2025");
    ejercicios("");
    EXPECT_EQ(objeto().FechaHastaUltimoPeriodo(), rt::DateTime(0.0));
}

TEST_F(Ejercicios, NewRangeAgainstExistingYears)
{
    struct Caso
    {
        std::string desde, hasta;
        // The year the range belongs to, which is left out of the comparison. nullopt compares
        // against every row. It is accepted as text or as a Long.
        std::optional<rt::Variant> propio;
        bool respuesta;
    };
    ejercicios("(1, '2023-07-01', '2024-06-30', 0, 0, 0)");
    // Against year 1 (2023-07-01 to 2024-06-30), calendar 2024 overlaps unless year 1 itself is
    // excluded. Excluding year 2 does not help. The range 01/07/2024 to 30/06/2025 starts the day
    // after year 1 ends and passes. A range that encloses the whole year also collides.
    const Caso casos[] = {
        {"01/01/2024", "31/12/2024", std::nullopt, false},
        {"01/01/2024", "31/12/2024", rt::Variant("1"), true},
        {"01/01/2024", "31/12/2024", rt::Variant("2"), false},
        {"01/07/2024", "30/06/2025", std::nullopt, true},
        {"01/01/2022", "31/12/2025", std::nullopt, false}, // holds the whole year
        {"01/01/2022", "31/12/2025", rt::Variant(std::int32_t(1)), true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.desde + " " + c.hasta);
        EXPECT_EQ(objeto().ValidaRangoFechaEjercicio(c.desde, c.hasta, c.propio), c.respuesta);
    }
    ejercicios("");
    // With no rows there is nothing to collide with.
    EXPECT_TRUE(objeto().ValidaRangoFechaEjercicio("01/01/2024", "31/12/2024"));
}

// The object's year is 3 here, so the year checked is 2. Either flag set counts as closed. Both at
// 0 count as open. A NULL beside a 1 still answers true, but a NULL beside a 0, or two NULLs,
// raises TypeMismatch.
TEST_F(Ejercicios, PreviousYearClosed)
{
    struct Caso
    {
        std::string anterior; // Cerrado, Cierre
        bool respuesta;
    };
    const Caso casos[] = {{"0, 1", true}, {"1, 0", true}, {"1, NULL", true}, {"0, 0", false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.anterior);
        // substr(0, 1) takes Cerrado's digit and substr(3) the rest after ", ": "1, NULL" gives
        // "1" and "NULL".
        sql().exec("UPDATE MV_EJERCICIOS SET Cerrado = " + c.anterior.substr(0, 1) +
                   ", Cierre = " + c.anterior.substr(3) + " WHERE PERIODO = 2");
        EXPECT_EQ(objeto().EjercicioAnteriorCerrado(), c.respuesta);
    }
    sql().exec("UPDATE MV_EJERCICIOS SET Cerrado = NULL, Cierre = NULL WHERE PERIODO = 2");
    EXPECT_EQ(rt::test::errorOf([&] { objeto().EjercicioAnteriorCerrado(); }), rt::errnum::TypeMismatch);
    sql().exec("UPDATE MV_EJERCICIOS SET Cerrado = 0, Cierre = NULL WHERE PERIODO = 2");
    EXPECT_EQ(rt::test::errorOf([&] { objeto().EjercicioAnteriorCerrado(); }), rt::errnum::TypeMismatch);

    std::string primero = "1";
    // Year "1" answers true whatever year 2's flags are.
    EXPECT_TRUE(objeto().EjercicioAnteriorCerrado(&primero));
    std::string porDefecto = "-1";
    sql().exec("UPDATE MV_EJERCICIOS SET Cerrado = 1 WHERE PERIODO = 2");
    EXPECT_TRUE(objeto().EjercicioAnteriorCerrado(&porDefecto));
    // "-1" is replaced by the object's year, "3", which is then checked. Year 2 now has Cerrado =
    // 1.
    EXPECT_EQ(porDefecto, "3");
    // Text, a decimal, or anything but a whole number raises TypeMismatch.
    for (const char *malo : {"abc", "2.5", "3 OR 1=1"}) {
        std::string ejercicio = malo;
        EXPECT_EQ(rt::test::errorOf([&] { objeto().EjercicioAnteriorCerrado(&ejercicio); }), rt::errnum::TypeMismatch)
            << malo;
    }
}

TEST_F(Ejercicios, EntriesOnOrBeyondTheBoundaries)
{
    // Year 3 is emptied so that the one line written below is its only entry.
    sql().exec("DELETE FROM MV_ASIENTOS WHERE PERIODO = 3");
    Linea l;
    l.fecha = "2026-03-10";
    linea(l);
    // The entry is dated 10/03. It lies strictly inside March, so nothing is outside. A range that
    // starts or ends on 10/03 reports it as outside, so each bound itself counts as outside. Year
    // 9 has no entries at all.
    EXPECT_FALSE(objeto().ExistenMovFueraPeriodo("3", "01/03/2026", "31/03/2026"));
    EXPECT_TRUE(objeto().ExistenMovFueraPeriodo("3", "10/03/2026", "31/03/2026"));
    EXPECT_TRUE(objeto().ExistenMovFueraPeriodo("3", "01/03/2026", "10/03/2026"));
    EXPECT_FALSE(objeto().ExistenMovFueraPeriodo("9", "10/03/2026", "31/03/2026"));
    EXPECT_TRUE(dialogs_->shown().empty());

    dialogs_->answer(vb::Abort);
    // A year of "3.5" raises an error that is reported in a box titled with the method's name, and
    // the call answers false.
    EXPECT_FALSE(objeto().ExistenMovFueraPeriodo("3.5", "01/03/2026", "31/03/2026"));
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().title.find("ExistenMovFueraPeriodo"), std::string::npos);
}

TEST_F(Ejercicios, OperatingWindow)
{
    setting("FECHAOPERDESDE", "01/01/2026");
    setting("FECHAOPERHASTA", "31/12/2026");
    struct Caso
    {
        std::string campo;
        bool error;
        std::string mensaje;
    };
    const Caso casos[] = {
        {"   ", true, "Debe ingresar una fecha"},
        {"31/02/2024", true, "La fecha ingresada no es correcta!!"},
        {"01/01/2027", true, "La fecha ingresada No es una Fecha Operativa posible!"},
        {"31/12/2025", true, "La fecha ingresada No es una Fecha Operativa posible!"},
        {"01/01/2026", false, "sin cambio"},
        {"31/12/2026", false, "sin cambio"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        std::string mensaje = "sin cambio";
        bool hayError = false;
        // The returned Variant stays empty in every case. The outcome is carried only by hayError
        // and mensaje. Both ends of the window are accepted, and the day just beyond each end is
        // refused.
        EXPECT_TRUE(objeto().FechaValidada(c.campo, mensaje, hayError).isEmpty());
        EXPECT_EQ(hayError, c.error);
        EXPECT_EQ(mensaje, c.mensaje);
    }
    // An error already found is never cleared, and the window is not read again.
    std::string mensaje = "previo";
    bool hayError = true;
    objeto().FechaValidada("01/01/2027", mensaje, hayError);
    EXPECT_TRUE(hayError);
    EXPECT_EQ(mensaje, "previo");
}

TEST_F(Ejercicios, LastDayOfAMonth)
{
    struct Caso
    {
        std::string mes, anio;
        int dias;
    };
    // Leap February 2024 gives 29 days. Month 13, month 0 and a non-number raise
    // InvalidProcedureCall, and 0 days marks those cases.
    const Caso casos[] = {{"2", "2024", 29}, {"2", "2023", 28}, {"4", "2024", 30}, {"12", "2024", 31},
                          {"13", "2024", 0}, {"0", "2024", 0},  {"abc", "2024", 0}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mes + "/" + c.anio);
        if (c.dias)
            EXPECT_EQ(objeto().UltimoDiaMes(c.mes, c.anio), c.dias);
        else
            EXPECT_EQ(rt::test::errorOf([&] { objeto().UltimoDiaMes(c.mes, c.anio); }),
                      rt::errnum::InvalidProcedureCall);
    }
}

} // namespace
} // namespace asientotest
