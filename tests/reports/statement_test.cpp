// The account statement over a period on the default demo ledger: each
// account's section opens with its balance brought forward ("Saldo
// anterior"), the running balance ends on the account's balance at the end
// date, and the year's closing and opening entries are not listed.
#include "ledger_reports_fixture.h"

#include "db/demo_fixture.h"
#include "platform/errors/msgbox_codes.h"

namespace reportstest {
namespace {

using Foto = report_form::FotoFormulario;

const bool demoPorDefecto = (demotest::setDemoOptions(20000), true);

const char *const Cuenta = "110301001";

struct Seccion
{
    std::int64_t anterior = 0;
    std::int64_t movimientos = 0; // debits less credits of the listed lines
    std::int64_t ultimo = 0;      // the last "Saldo" shown
    int lineas = 0;
    bool conAnterior = false;
    std::vector<std::string> detalles;
};

class EstadoDeCuenta : public LedgerReportsTest
{
protected:
    Seccion seccion(const report::RenderedDocument &doc)
    {
        nombre_ = sql().scalar(std::string("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '") + Cuenta + "'").text;
        Seccion s;
        const std::size_t debe = columna(doc, "Debe"), haber = columna(doc, "Haber"), saldo = columna(doc, "Saldo"),
                          detalle = columna(doc, "Detalle");
        bool dentro = false;
        for (const report::Line *l : report::test::allLines(doc)) {
            if (l->layout != 0)
                continue;
            if (l->kind == report::LineKind::GroupHeader) {
                dentro = l->values.at(0).toString() == Cuenta;
                // Code and name apart, though the request joins them without a blank.
                if (dentro && l->texts.at(0).find("(continuación)") == std::string::npos) {
                    EXPECT_EQ(l->texts.at(0), std::string(Cuenta) + " " + nombre_);
                }
            } else if (dentro && l->kind == report::LineKind::BroughtForward) {
                EXPECT_FALSE(s.conAnterior) << "one balance brought forward per section";
                EXPECT_EQ(l->texts.at(0), "Saldo anterior");
                s.conAnterior = true;
                s.anterior = s.ultimo = centavos(l->values.at(saldo));
            } else if (dentro && l->kind == report::LineKind::Detail) {
                EXPECT_TRUE(s.conAnterior) << "the balance brought forward comes first";
                s.movimientos += centavos(l->values.at(debe)) - centavos(l->values.at(haber));
                s.ultimo = centavos(l->values.at(saldo));
                s.detalles.push_back(l->texts.at(detalle));
                ++s.lineas;
            }
        }
        return s;
    }

    // The account's balance at the end of `dia` over every ledger line, as
    // the books have it; `propios`: over its own movements only, without the
    // year's closing and opening entries.
    std::string nombre_;

    std::int64_t saldoAl(const std::string &dia, bool proformas, bool propios = false)
    {
        return sql()
            .scalar(std::string("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) FROM "
                                "MV_ASIENTOS WHERE ESRESUMEN = 0 AND CUENTA = '") +
                    Cuenta + "' AND FECHA <= '" + dia + "'" +
                    (proformas ? "" : " AND TC NOT IN ('FP', 'NCFP', 'CBFP')") +
                    (propios ? " AND ES_SALDO_APERTURA = 0 AND COALESCE(EsCierre, 0) = 0" : ""))
            .cents();
    }
};

// For the period, for a period of one day (as the user whose dates are locked
// sees it) and for a whole year, in the statement read from the ledger and in
// the one built on the work table: brought forward plus the period's
// movements is the last balance. Within a year that is the account's balance
// in the books at the end date; across the year's end the statement follows
// the account's own movements, leaving the closing and opening entries out.
TEST_F(EstadoDeCuenta, OpensWithTheBalanceBroughtForwardAndEndsOnTheBalanceAtTheEndDate)
{
    ASSERT_TRUE(demoPorDefecto);
    struct Caso
    {
        std::string archivo;
        bool imputacion;
        std::string desde, hasta, hastaIso, diaAnteriorIso;
        bool proformasEnElSaldo; // the work table's balance counts every voucher
        bool dentroDelAnio;
    };
    // The one-day period: the account's last day with a movement in the period.
    const std::string dia =
        sql()
            .scalar(std::string("SELECT MAX(FECHA) FROM MV_ASIENTOS WHERE CUENTA = '") + Cuenta +
                    "' AND FECHA BETWEEN '2025-03-01' AND '2025-09-30' AND TC NOT IN ('FP', 'NCFP', 'CBFP')")
            .text.substr(0, 10);
    ASSERT_EQ(dia.size(), 10u);
    const std::string diaTexto = dia.substr(8, 2) + "/" + dia.substr(5, 2) + "/" + dia.substr(0, 4);
    const std::string anterior = sql().scalar("SELECT date('" + dia + "', '-1 day')").text;
    const Caso casos[] = {
        {"RP_CTACTE2S", false, "01/03/2025", "30/09/2025", "2025-09-30", "2025-02-28", false, true},
        {"RP_CTACTE2S", false, diaTexto, diaTexto, dia, anterior, false, true},
        {"RP_CTACTE2S", false, "01/01/2025", "31/12/2025", "2025-12-31", "2024-12-31", false, false},
        {"RP_CTACTE", true, "01/03/2025", "30/09/2025", "2025-09-30", "2025-02-28", true, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.archivo + " " + c.desde + " - " + c.hasta);
        prepara({c.archivo, 0, false, false, [&c](Foto &f) {
                     f.ChkImputacion = c.imputacion ? 1 : 0;
                     f.setTexto("FECHA_DESDE", c.desde);
                     f.setTexto("FECHA_HASTA", c.hasta);
                     f.setTexto("CUENTA_DESDE", Cuenta);
                     f.setTexto("CUENTA_HASTA", Cuenta);
                 }});
        dialogs->alwaysAnswerFor("Atención", vb::No);
        const report::RenderedDocument &doc = ejecuta();
        ASSERT_EQ(doc.reportName, c.archivo + ".rpt");
        const Seccion s = seccion(doc);
        ASSERT_TRUE(s.conAnterior);
        EXPECT_EQ(s.anterior + s.movimientos, s.ultimo);
        if (c.dentroDelAnio) {
            EXPECT_EQ(s.ultimo, saldoAl(c.hastaIso, c.proformasEnElSaldo));
        }
        if (!c.imputacion) {
            EXPECT_EQ(s.ultimo, saldoAl(c.hastaIso, false, true));
            EXPECT_EQ(s.anterior, saldoAl(c.diaAnteriorIso, false, true));
        }
        for (const std::string &d : s.detalles)
            EXPECT_EQ(d.find("Asiento de"), std::string::npos) << d;
    }
}

} // namespace
} // namespace reportstest
