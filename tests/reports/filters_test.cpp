// The filters a page shows are the filters applied: the collection
// projections and the collection list, asked for the first half of a year
// with the proforma question answered No, list only that half's vouchers and
// no proforma voucher.
#include "ledger_reports_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "services/settings.h"

namespace reportstest {
namespace {

using Foto = report_form::FotoFormulario;

const std::string Proformas = "('FP', 'NCFP', 'CBFP', 'FPC', 'NCCP', 'PGFP')";

TEST_F(LedgerReportsTest, OpenItemKindsListOnlyThePeriodShownAndNoProformasWhenAnsweredNo)
{
    // The demo holds open vouchers after the period and open proformas, so
    // that both rules have something to leave out.
    ASSERT_GT(sql().scalar("SELECT COUNT(*) FROM VE_CPTES_SALDOS_UNEG WHERE FECHA > '2025-06-30'").number, 0);
    ASSERT_GT(sql().scalar("SELECT COUNT(*) FROM VE_CPTES_SALDOS_UNEG WHERE TC IN " + Proformas).number, 0);
    // The projections place a voucher by its due date, the list by its date.
    struct Caso
    {
        const char *archivo;
        int tipo;
        const char *campo, *columna;
    };
    const Caso casos[] = {{"RP_CtaCteProyeccion", 8, "VENCIMIENTO", "Vencimiento"},
                          {"RP_CtaCteProyeccionResumido", 9, "VENCIMIENTO", nullptr},
                          {"RP_CtaCteListadoCobranzas", 17, "FECHA", "Fecha"}};
    for (const auto &[archivo, tipo, campo, titulo] : casos) {
        SCOPED_TRACE(archivo);
        prepara({archivo, tipo, false, false, [](Foto &f) {
                     f.setTexto("FECHA_DESDE", "01/01/2025");
                     f.setTexto("FECHA_HASTA", "30/06/2025");
                     f.setTexto("CUENTA_DESDE", "110301001");
                     f.setTexto("CUENTA_HASTA", "110301999");
                 }});
        ModGlobal::gUsaFacturaProforma = true;
        dialogs->alwaysAnswerFor("Atención", vb::No);
        const report::RenderedDocument &doc = ejecuta();
        ASSERT_EQ(doc.reportName, std::string(archivo) + ".rpt");
        EXPECT_NE(doc.filter.find("30/06/2025"), std::string::npos) << doc.filter;

        const std::string filas = "FROM AUX_MAYORES WHERE USUARIO = 'PC01|JUAN' AND FECHA IS NOT NULL";
        EXPECT_GT(sql().scalar("SELECT COUNT(*) " + filas).number, 0);
        const std::string fuera = std::string(" AND (") + campo + " < '2025-01-01' OR " + campo + " >= '2025-07-01')";
        EXPECT_EQ(sql().scalar("SELECT COUNT(*) " + filas + fuera).number, 0);
        EXPECT_EQ(sql().scalar("SELECT COUNT(*) " + filas + " AND TC IN " + Proformas).number, 0);
        if (!titulo)
            continue; // one line per account and month: no voucher dates on the page
        const std::size_t fecha = columna(doc, titulo);
        int vistas = 0;
        for (const report::Line *l : lineas(doc, report::LineKind::Detail)) {
            const rt::Variant &v = l->values.at(fecha);
            ++vistas;
            EXPECT_GE(v.toDate(), rt::DateTime::fromYmd(2025, 1, 1)) << l->texts.at(fecha);
            EXPECT_LT(v.toDate(), rt::DateTime::fromYmd(2025, 7, 1)) << l->texts.at(fecha);
        }
        EXPECT_GT(vistas, 0);
    }
}

} // namespace
} // namespace reportstest
