// The restricted views of a user who is not an administrator, read in one
// pass over the statement, against the rule read literally: one replacement
// per table and written form over the whole text, each reading the text for
// its literals again. Both must give the same text for every statement.
#include "data/db_dll.h"
#include "data/login_values.h"
#include "data/statement_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using data::containsOutsideLiterals;
using data::replaceOutsideLiterals;

// The rule as written: the seven tables in their order, each form replaced
// over the whole text, the accounts table kept whole by a marker anywhere,
// and the markers removed last.
std::string reglaLiteral(const std::string &sql, bool esAdmin, bool confidencialidad)
{
    const auto sinMarcas = [](const std::string &s) { return replaceOutsideLiterals(s, "@Admin_", ""); };
    if (esAdmin)
        return sinMarcas(sql);
    if (containsOutsideLiterals(sql, "MV_ASIENTOS") && !confidencialidad)
        return sinMarcas(sql);
    // The table of views in its order; the brace form is the accounts table's alone.
    const std::pair<const char *, const char *> vistas[] = {{"MA_CUENTAS", "SS_MA_CUENTAS"},
                                                            {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO"},
                                                            {"MV_ASIENTOS", "SS_MV_ASIENTOS"},
                                                            {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS"},
                                                            {"V_TA_CAJAS", "SS_V_TA_CAJAS"},
                                                            {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO"},
                                                            {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO"}};
    const std::pair<const char *, const char *> formas[] = {{" ", " "}, {"(", " "}, {" ", "."}, {"(", "."}, {",", "."}};
    std::string out = sql;
    for (const auto &[tabla, vista] : vistas) {
        for (const auto &[antes, despues] : formas)
            out =
                replaceOutsideLiterals(out, std::string(antes) + tabla + despues, std::string(antes) + vista + despues);
        if (std::string(tabla) != "MA_CUENTAS")
            continue;
        out = replaceOutsideLiterals(out, std::string("{") + tabla + ".", std::string("{") + vista + ".");
        if (containsOutsideLiterals(out, "@admin_")) {
            out = replaceOutsideLiterals(out, "@Admin_MA_CUENTAS", "MA_CUENTAS");
            out = replaceOutsideLiterals(out, "SS_MA_CUENTAS", "MA_CUENTAS");
        }
    }
    return sinMarcas(out);
}

std::string enUnaPasada(const std::string &sql, bool esAdmin, bool confidencialidad)
{
    DB_Dll db;
    db.gEsAdmin = esAdmin;
    data::loginValues().gSSConfidencialidad = confidencialidad;
    std::string out = db.SS_TSinonimos(sql);
    data::loginValues().gSSConfidencialidad = false;
    return out;
}

struct Caso
{
    const char *sql;
    const char *esperado;
};

// Every table of the list in each of its forms, in brackets, after an owner,
// inside literals and comments, with markers, and names that only look alike.
TEST(RestrictedViews, TableOfStatementsGivesTheViewsAsBefore)
{
    const Caso casos[] = {
        {"SELECT * FROM MA_CUENTAS WHERE 1=1", "SELECT * FROM SS_MA_CUENTAS WHERE 1=1"},
        {"SELECT * FROM v_ta_deposito d, (V_TA_DEPOSITO.X) WHERE 1=1",
         "SELECT * FROM SS_V_TA_DEPOSITO d, (SS_V_TA_DEPOSITO.X) WHERE 1=1"},
        {"SELECT * FROM V_TA_FAMILIAS ,V_TA_FAMILIAS.A", "SELECT * FROM SS_V_TA_FAMILIAS ,SS_V_TA_FAMILIAS.A"},
        {"SELECT V_TA_CAJAS.IdCajas FROM (V_TA_CAJAS )", "SELECT SS_V_TA_CAJAS.IdCajas FROM (SS_V_TA_CAJAS )"},
        {"SELECT * FROM AC_CUENTASDIARIO a JOIN AC_CUENTASDIARIO_CCOSTO b ON AC_CUENTASDIARIO.x=1",
         "SELECT * FROM SS_AC_CUENTASDIARIO a JOIN SS_AC_CUENTAS_DIARIO_CCOSTO b ON SS_AC_CUENTASDIARIO.x=1"},
        // The brace only for the accounts table.
        {"{MA_CUENTAS.CODIGO} {MV_ASIENTOS.FECHA}", "{SS_MA_CUENTAS.CODIGO} {MV_ASIENTOS.FECHA}"},
        // Names in brackets have no recognised form; a bracket holding a form does.
        {"SELECT * FROM [MA_CUENTAS] JOIN [x MA_CUENTAS y] ON 1=1",
         "SELECT * FROM [MA_CUENTAS] JOIN [x SS_MA_CUENTAS y] ON 1=1"},
        // With owners: the point before the name is no form, the blank before the owner is.
        {"SELECT * FROM dbo.MA_CUENTAS , MA_CUENTAS.dbo ", "SELECT * FROM dbo.MA_CUENTAS , SS_MA_CUENTAS.dbo "},
        // Literals are left as written; comments are SQL.
        {"SELECT * FROM MA_CUENTAS WHERE D=' MA_CUENTAS ' -- (V_TA_CAJAS.x\n/* MV_ASIENTOS.y */",
         "SELECT * FROM SS_MA_CUENTAS WHERE D=' MA_CUENTAS ' -- (SS_V_TA_CAJAS.x\n/* SS_MV_ASIENTOS.y */"},
        // A blank shared by two names ends the first replacement.
        {"SELECT MA_CUENTAS MA_CUENTAS MA_CUENTAS X", "SELECT SS_MA_CUENTAS MA_CUENTAS SS_MA_CUENTAS X"},
        {"SELECT MA_CUENTAS V_TA_CAJAS MA_CUENTAS.X", "SELECT SS_MA_CUENTAS SS_V_TA_CAJAS SS_MA_CUENTAS.X"},
        // A marker anywhere keeps the accounts whole, an earlier view name too.
        {"SELECT * FROM MA_CUENTAS a, SS_MA_CUENTAS x, V_TA_CAJAS y WHERE @admin_Z=1",
         "SELECT * FROM MA_CUENTAS a, MA_CUENTAS x, SS_V_TA_CAJAS y WHERE Z=1"},
        {"SELECT * FROM @ADMIN_MA_CUENTAS a, MA_CUENTAS b", "SELECT * FROM MA_CUENTAS a, MA_CUENTAS b"},
        // Longer names and a name at the end are no forms.
        {"SELECT * FROM MA_CUENTASX , XMA_CUENTAS , MA_CUENTAS",
         "SELECT * FROM MA_CUENTASX , XMA_CUENTAS , MA_CUENTAS"},
        // An unclosed quote: the text is all SQL.
        {"SELECT * FROM MA_CUENTAS WHERE D=' MV_ASIENTOS.", "SELECT * FROM SS_MA_CUENTAS WHERE D=' SS_MV_ASIENTOS."},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(enUnaPasada(c.sql, false, true), c.esperado) << c.sql;
        EXPECT_EQ(reglaLiteral(c.sql, false, true), c.esperado) << c.sql;
    }
}

// Random statements from pieces that meet every part of the rule: the names
// and their look-alikes in any case, every character that makes or breaks a
// form, literals, comments, brackets, owners and markers.
TEST(RestrictedViews, OnePassGivesTheLiteralRulesTextOnRandomStatements)
{
    const std::vector<std::string> nombres = {
        "MA_CUENTAS",
        "ma_cuentas",
        "Ma_Cuentas",
        "V_TA_DEPOSITO",
        "MV_ASIENTOS",
        "mv_asientos",
        "V_TA_FAMILIAS",
        "V_TA_CAJAS",
        "AC_CUENTASDIARIO",
        "AC_CUENTASDIARIO_CCOSTO",
        "SS_MA_CUENTAS",
        "MA_CUENTAS2",
        "AUX_MV_ASIENTOS",
        "AC_CUENTAS_DIARIO_CCOSTO",
        "V_TA_CAJA",
        "dbo",
        "X",
        "Año",
        "@Admin_",
        "@ADMIN_MA_CUENTAS",
        "@admin_",
        "@x",
        "12.5",
        "N",
    };
    // The characters of the forms come most often, so that names stand in them, next to each other too.
    const std::vector<std::string> formas = {" ", " ", " ", "(", ",", ".", "{"};
    const std::vector<std::string> signos = {")", "}", "\n", "\t", "=",  "-",  "/", "*",  "_", "[",
                                             "]", "'", "\"", "--", "/*", "*/", "@", "  ", ". "};
    const std::vector<std::string> literales = {"'a'",
                                                "' MA_CUENTAS '",
                                                "N'@admin_'",
                                                "''",
                                                "'it''s (V_TA_CAJAS.'",
                                                "[x MA_CUENTAS y]",
                                                "-- it's MV_ASIENTOS.\n",
                                                "/* ,MA_CUENTAS. */"};
    std::mt19937 azar(20261213);
    int distintos = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string sql;
        const int piezas = 1 + int(azar() % 24);
        for (int i = 0; i < piezas; ++i) {
            const unsigned r = azar() % 20;
            const auto &lista = r < 8 ? nombres : r < 15 ? formas : r < 19 ? signos : literales;
            sql += lista[azar() % lista.size()];
        }
        for (const bool esAdmin : {false, true})
            for (const bool confidencialidad : {false, true}) {
                const std::string nuevo = enUnaPasada(sql, esAdmin, confidencialidad);
                const std::string regla = reglaLiteral(sql, esAdmin, confidencialidad);
                ASSERT_EQ(nuevo, regla) << "statement #" << n << ": [" << sql << "] administrator " << esAdmin
                                        << " setting " << confidencialidad;
                distintos += nuevo != sql;
            }
    }
    // The statements exercise the rule: many of them change.
    EXPECT_GT(distintos, 10000);
}

} // namespace
