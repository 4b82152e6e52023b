// The filters a page shows are the filters applied: the collection
// projections and the collection list, asked for the first half of a year
// with the proforma question answered No, list only that half's vouchers and
// no proforma voucher.
#include "ledger_reports_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "services/settings.h"

#include <map>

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

namespace reportstest {
namespace {

// With proformas in use, the balance kinds that never ask about them
// ("Saldos (Por Vendedor)", "Saldos (Control de Credito)") leave them out,
// as "Saldos" does when the question is answered No: all three owe the same.
TEST_F(LedgerReportsTest, BalanceKindsAgreeWithoutProformas)
{
    ASSERT_GT(
        sql().scalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA LIKE '110301%' AND TC IN " + Proformas).number, 0);
    struct Caso
    {
        const char *archivo;
        int tipo;
    };
    std::map<std::string, std::int64_t> totales;
    for (const Caso &c :
         {Caso{"RP_CtaCteSaldos02b_SP", 2}, Caso{"RP_CtaCteSaldos02c", 3}, Caso{"RP_CtaCteSaldos01", 5}}) {
        SCOPED_TRACE(c.archivo);
        prepara({c.archivo, c.tipo, false, false, [](Foto &f) {
                     f.setTexto("CUENTA_DESDE", "110301001");
                     f.setTexto("CUENTA_HASTA", "110301999");
                 }});
        ModGlobal::gUsaFacturaProforma = true;
        dialogs->alwaysAnswerFor("Atención", vb::No);
        const report::RenderedDocument &doc = ejecuta();
        ASSERT_EQ(doc.reportName, std::string(c.archivo) + ".rpt");
        totales[c.archivo] = totalGeneral(doc, columna(doc, "Saldo"));
    }
    const std::int64_t esperado =
        sql()
            .scalar("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) FROM MV_ASIENTOS "
                    "WHERE ESRESUMEN = 0 AND CUENTA LIKE '110301%' AND TC NOT IN " +
                    Proformas)
            .cents();
    for (const auto &[archivo, total] : totales)
        EXPECT_EQ(total, esperado) << archivo;
}

} // namespace
} // namespace reportstest

namespace reportstest {
namespace {

// The collections summary lists a customer once per business unit and
// seller, and says which unit and seller each line is.
TEST_F(LedgerReportsTest, CollectionsSummaryShowsTheUnitOfEachLine)
{
    prepara({"RP_CobPagResumen", 11, false, false, [](Foto &f) {
                 f.setTexto("CUENTA_DESDE", "110301001");
                 f.setTexto("CUENTA_HASTA", "110301999");
             }});
    dialogs->alwaysAnswerFor("Atención", vb::No);
    const report::RenderedDocument &doc = ejecuta();
    ASSERT_EQ(doc.reportName, "RP_CobPagResumen.rpt");
    const std::size_t cuenta = columna(doc, "Cuenta"), unidad = columna(doc, "Unidad"),
                      vendedor = columna(doc, "Vendedor");
    std::map<std::string, int> vistas, unidades;
    for (const report::Line *l : lineas(doc, report::LineKind::Detail)) {
        EXPECT_FALSE(l->texts.at(unidad).empty());
        EXPECT_EQ(++vistas[l->texts.at(cuenta) + "|" + l->texts.at(unidad) + "|" + l->texts.at(vendedor)], 1)
            << l->texts.at(cuenta);
        ++unidades[l->texts.at(cuenta)];
    }
    // The demo's customers pay in more than one unit: the case the column is for.
    int enVarias = 0;
    for (const auto &[c, n] : unidades)
        enVarias += n > 1;
    EXPECT_GT(enVarias, 0);
}

} // namespace
} // namespace reportstest

namespace reportstest {
namespace {

// The sales detail by seller names each seller, not only its code.
TEST_F(LedgerReportsTest, SalesBySellerNameEachSeller)
{
    prepara({"RP_Trelvox2_Ven", 7, false, false, [](Foto &f) { f.chkVendedor = 1; }});
    dialogs->alwaysAnswerFor("Atención", vb::No);
    const report::RenderedDocument &doc = ejecuta();
    ASSERT_EQ(doc.reportName, "RP_Trelvox2_Ven.rpt");
    std::map<std::string, std::string> nombres;
    for (const demotest::Row &r : sql().rows("SELECT IDVENDEDOR, DESCRIPCION FROM TA_VENDEDORES"))
        nombres[r[0].text] = r[1].text;
    int con = 0;
    for (const report::Line *l : lineas(doc, report::LineKind::GroupHeader)) {
        const std::string &t = l->texts.at(0);
        const std::string codigo = l->values.at(0).toString();
        if (!nombres.count(codigo))
            continue;
        EXPECT_EQ(t, "Vendedor " + codigo + " " + nombres[codigo]);
        ++con;
    }
    EXPECT_GT(con, 0);
}

} // namespace
} // namespace reportstest
