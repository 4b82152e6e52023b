// The two utility operations the ledger builder added to Dll_Funciones.
#include "data/date_literal.h"
#include "platform/errors/error.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"

#include <gtest/gtest.h>

namespace {

// Each case shows which occurrences of the field name change: matching ignores case, only whole
// names count (cuentas, subcuenta and cuenta_1 stay, while t.cuenta and [Cuenta] change), and text
// inside single or double quotes stays as it is, including a doubled apostrophe and an
// unterminated literal.
TEST(ReemplazaCampo, WholeNamesOutsideLiteralsOnly)
{
    struct Caso
    {
        const char *condicion, *resultado;
    };
    const Caso casos[] = {
        {" >= 'A' and Cuenta <= '999'", " >= 'A' and codigo <= '999'"},
        {" >= 'Cuenta' and CUENTA <= 'cuenta'", " >= 'Cuenta' and codigo <= 'cuenta'"},
        {" >= 'it''s cuenta' and cuenta <= 'x'", " >= 'it''s cuenta' and codigo <= 'x'"},
        {"cuenta=1 or cuentas=2 or subcuenta=3 or t.cuenta=4", "codigo=1 or cuentas=2 or subcuenta=3 or t.codigo=4"},
        {"[Cuenta] = 1 and [cuentas] = 2", "[codigo] = 1 and [cuentas] = 2"},
        {"\"cuenta\" = cuenta", "\"cuenta\" = codigo"},
        {"cuenta_1 = cuenta", "cuenta_1 = codigo"},
        {"", ""},
        {" IN ('cuenta', 'x') AND (cuenta)", " IN ('cuenta', 'x') AND (codigo)"},
        {"'unterminated cuenta", "'unterminated cuenta"},
    };
    const Dll_Funciones f;
    for (const Caso &c : casos)
        EXPECT_EQ(f.ReemplazaCampo(c.condicion, "cuenta", "codigo"), c.resultado) << c.condicion;
}

// Text dates are read day first, blanks around them are ignored and a two-digit year such as 24
// becomes 2024; a DateTime value gives the same literals as its text form.
TEST(FechaSQL, TypedDatesAndValuesThroughTheProvidersLiteral)
{
    const Dll_Funciones f;
    struct Caso
    {
        rt::Variant fecha;
        const char *sqlite, *servidor;
    };
    const Caso casos[] = {
        {rt::Variant("01/03/2024"), "'2024-03-01'", "'20240301'"},
        {rt::Variant(" 31/12/2025 "), "'2025-12-31'", "'20251231'"},
        {rt::Variant("5/1/24"), "'2024-01-05'", "'20240105'"},
        {rt::Variant(rt::DateTime::fromYmd(2026, 2, 28)), "'2026-02-28'", "'20260228'"},
    };
    // Without a writer installed: the embedded database's ISO literal.
    Dll_Funciones::setEscritorFechaSQL(nullptr);
    for (const Caso &c : casos)
        EXPECT_EQ(f.FechaSQL(c.fecha), c.sqlite);

    // With the writer installed the literal follows the provider kind: the SQLite provider still
    // gets the ISO form, SQL Server the unseparated year-month-day form.
    Dll_Funciones::setEscritorFechaSQL(&data::sqlDateLiteral);
    for (const Caso &c : casos)
        EXPECT_EQ(f.FechaSQL(c.fecha), c.sqlite);
    data::setProviderKind(data::ProviderKind::SqlServer);
    for (const Caso &c : casos)
        EXPECT_EQ(f.FechaSQL(c.fecha), c.servidor);
    // Both settings are global, so they are put back for the tests that follow.
    data::setProviderKind(data::ProviderKind::SQLite);
    Dll_Funciones::setEscritorFechaSQL(nullptr);
}

TEST(FechaSQL, NotADateRaisesTypeMismatch)
{
    const Dll_Funciones f;
    // An empty text, an impossible day, a text with quotes and a plain word must all throw
    // TypeMismatch instead of yielding a literal; ADD_FAILURE is reached only when no error is
    // thrown.
    for (const char *texto : {"", "31/02/2024", "1'; DROP TABLE x; --", "mañana"}) {
        try {
            f.FechaSQL(rt::Variant(texto));
            ADD_FAILURE() << texto;
        } catch (const rt::Error &e) {
            EXPECT_EQ(e.number(), rt::errnum::TypeMismatch) << texto;
        }
    }
}

} // namespace
