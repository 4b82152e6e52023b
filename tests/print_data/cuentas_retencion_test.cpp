// Retention and discount accounts of collections and payments, one table of
// TA_CUENTASIVA contents and settings, and the routine's error dialog.
#include "recibo_fixture.h"

#include "case_name.h"
#include "platform/errors/msgbox_codes.h"
#include "print_data/cuentas_retencion.h"

#include <gtest/gtest.h>

#include <array>

namespace recibotest {
namespace {

struct CasoCuentas
{
    const char *caso;
    const char *fila; // VALUES of (CB_RETIVA, CB_RETIB, CB_RETGAN, CB_DESCUENTO, PG_..., CFI_RETPERC, CFI_RETIBTOS,
                      // CFI_RETIGAN); "" for an empty table
    bool conSettings; // "CuentaDesCuentosOtorgados" OTO and "CuentaDesCuentosObtenidos" OBT
    long cobranza;
    std::array<const char *, 4> esperado;
};

void PrintTo(const CasoCuentas &c, std::ostream *os)
{
    testsupport::printCase(c.caso, os);
}

class RetentionAccounts : public ReciboTest, public ::testing::WithParamInterface<CasoCuentas>
{
};

TEST_P(RetentionAccounts, SideColumnsFallBackToCommonColumnsAndSettings)
{
    const CasoCuentas &c = GetParam();
    // Clears the table and both discount settings, which the LIKE pattern matches, so each case
    // sees only the row and settings it adds itself.
    sql().exec("DELETE FROM TA_CUENTASIVA; DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'CuentaDesCuentos%'");
    // An empty fila leaves TA_CUENTASIVA with no rows at all.
    if (*c.fila)
        sql().exec(std::string("INSERT INTO TA_CUENTASIVA (CB_RETIVA, CB_RETIB, CB_RETGAN, CB_DESCUENTO, PG_RETIVA, "
                               "PG_RETIB, PG_RETGAN, PG_DESCUENTO, CFI_RETPERC, CFI_RETIBTOS, CFI_RETIGAN) VALUES ") +
                   c.fila);
    if (c.conSettings) {
        setting("CuentaDesCuentosOtorgados", "OTO");
        setting("CuentaDesCuentosObtenidos", "OBT");
    }
    // Every output starts as "x", so each case can tell the routine overwrote it, even with an
    // empty string.
    std::string iva = "x", ib = "x", gan = "x", desc = "x";

    ast::CuentasRetencion(iva, ib, gan, desc, c.cobranza);

    EXPECT_EQ(iva, c.esperado[0]);
    EXPECT_EQ(ib, c.esperado[1]);
    EXPECT_EQ(gan, c.esperado[2]);
    EXPECT_EQ(desc, c.esperado[3]);
    // No case raises a box: an empty table or missing setting is not an error.
    EXPECT_TRUE(dialogs_->shown().empty());
}

// Worked case four: CB_RETIVA '  ' is blank, so iva falls back to CFI_RETPERC ' ci ', trimmed to
// "ci". CB_DESCUENTO is '' with settings present and cobranza -1, so desc takes OTO. Without
// settings, the last case gets a single blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetentionAccounts,
    ::testing::Values(
        CasoCuentas{"empty table takes the payments setting even for collections", "", true, -1, {"", "", "", "OBT"}},
        CasoCuentas{"collections read CB columns trimmed",
                    "(' i1 ', 'b1', 'g1', 'd1', 'i2', 'b2', 'g2', 'd2', 'ci', 'cb', 'cg')",
                    true,
                    1,
                    {"i1", "b1", "g1", "d1"}},
        CasoCuentas{"payments read PG columns",
                    "('i1', 'b1', 'g1', 'd1', 'i2', 'b2', 'g2', 'd2', 'ci', 'cb', 'cg')",
                    true,
                    0,
                    {"i2", "b2", "g2", "d2"}},
        CasoCuentas{"blank or null side columns fall back",
                    "('  ', NULL, '', '', 'i2', 'b2', 'g2', 'd2', ' ci ', 'cb', 'cg')",
                    true,
                    -1,
                    {"ci", "cb", "cg", "OTO"}},
        CasoCuentas{"both empty give empty; missing setting gives a blank",
                    "('', '', '', NULL, '', '', '', '', NULL, '', '  ')",
                    false,
                    0,
                    {"", "", "", " "}}),
    [](const auto &info) { return nombreDeCaso(info.param.caso); });

TEST_F(ReciboTest, RetentionAccountsErrorAsksUnderItsOwnNameAndAbortKeepsTheOutputs)
{
    // Dropping the table makes every statement against it fail.
    sql().exec("DROP TABLE TA_CUENTASIVA");
    // The data-access object asks first about the statement itself; going
    // on from there, the first read fails inside the routine.
    dialogs_->answer(vb::Ignore).answer(vb::Abort);
    // Non-empty inputs show that Abort leaves each output exactly as passed in.
    std::string iva = "ENTRADA", ib = "b", gan = "g", desc = "d";

    ast::CuentasRetencion(iva, ib, gan, desc, -1);

    // Exactly two boxes are expected: the statement's own, then the routine's, whose title carries
    // CuentaIVADF.
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_NE(dialogs_->shown()[1].title.find("CuentaIVADF"), std::string::npos) << dialogs_->shown()[1].title;
    EXPECT_EQ(iva, "ENTRADA");
    EXPECT_EQ(ib, "b");
    EXPECT_EQ(gan, "g");
    EXPECT_EQ(desc, "d");
}

} // namespace
} // namespace recibotest
