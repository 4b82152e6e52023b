// Cost of translating a typical statement of the program from SQL Server's
// dialect to SQLite's: once cached (the usual case: the program sends the
// same texts again and again) and from scratch. With --show, prints the
// SQLite text of the batch on standard input instead.
#include "platform/tsql/plan.h"
#include "platform/tsql/translation_cache.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace {

const char *const Typical[] = {
    "SELECT TOP 1 * FROM TA_CONFIGURACION  with(nolock)  WHERE CLAVE = 'UsaCCosto'",
    "UPDATE Aux_Mayores SET DETALLE = MV_ASIENTOS.DETALLE FROM AUX_MAYORES INNER JOIN MV_ASIENTOS ON "
    "AUX_MAYORES.CUENTA = MV_ASIENTOS.CUENTA AND AUX_MAYORES.TC = MV_ASIENTOS.TC AND AUX_MAYORES.SUCURSAL = "
    "MV_ASIENTOS.SUCURSAL AND AUX_MAYORES.NUMERO = MV_ASIENTOS.NUMERO AND AUX_MAYORES.Letra = MV_ASIENTOS.Letra "
    "WHERE (AUX_MAYORES.DETALLE ='' OR AUX_MAYORES.DETALLE IS NULL) AND AUX_MAYORES.USUARIO ='PC1'",
    "IF EXISTS (SELECT * FROM sysobjects WHERE ID = object_id(N'[dbo].[CO_CPTES_SALDOS]') and "
    "OBJECTPROPERTY(id, N'IsView') = 1) SElect Existe = 'SI' ELSE SElect Existe = 'NO'",
};

template <typename F> double microsecondsPerCall(int iterations, F f)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i)
        f();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / iterations;
}

} // namespace

int main(int argc, char **argv)
{
    // --show: the SQLite text of each step of the batch read from standard input, to run it in the shell.
    if (argc > 1 && std::strcmp(argv[1], "--show") == 0) {
        const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
        for (const tsql::Step &step : tsql::buildPlan(text).steps)
            std::printf("%s;\n", step.sql.c_str());
        return 0;
    }

    std::printf("%-12s %-14s %s\n", "cached us", "uncached us", "statement");
    for (const char *text : Typical) {
        const std::string sql = text;
        tsql::cachedPlan(sql);
        std::size_t sink = 0;
        const double cached = microsecondsPerCall(200000, [&] { sink += tsql::cachedPlan(sql)->steps.size(); });
        const double fresh = microsecondsPerCall(5000, [&] { sink += tsql::buildPlan(sql).steps.size(); });
        std::printf("%-12.3f %-14.2f %.60s...%s\n", cached, fresh, text, sink ? "" : " ");
    }
    return 0;
}
