// The definitions of the account and ledger kinds: every file the request can
// run for these kinds loads from the program folder, and each runs on the
// demo database with the options that lead to it, its grand total matching a
// sum computed here over the same rows.
#include "ledger_reports_fixture.h"
#include "ledger_runs.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/report/definition.h"

#include <map>

namespace reportstest {
namespace {

using Foto = report_form::FotoFormulario;

// Every file of these kinds runs from its options to a saved report whose
// grand total is the test's own sum over the same rows.
TEST_F(LedgerReportsTest, EveryFileRunsAndTotalsItsRows)
{
    for (const Corrida &r : corridas()) {
        const Caso &c = r.caso;
        SCOPED_TRACE(c.archivo + (c.compras ? " (compras)" : " (ventas)"));
        prepara(c);
        dialogs->clearShown();
        dialogs->alwaysAnswerFor("Aviso al operador", vb::Abort);
        const report::RenderedDocument &doc = ejecuta();
        EXPECT_EQ(doc.reportName, c.archivo + ".rpt");
        for (const auto &box : dialogs->shown())
            EXPECT_EQ(box.title, "Atención") << box.prompt;
        // A report that draws nothing is a failed run, not one to pass over.
        ASSERT_FALSE(doc.layouts.empty()) << "the report drew nothing";

        // A summarised file prints its groups' totals alone.
        EXPECT_FALSE(lineas(doc, report::LineKind::Detail).empty() &&
                     lineas(doc, report::LineKind::GroupFooter).empty());
        const std::int64_t esperado = sql().scalar(r.suma).cents();
        EXPECT_NE(esperado, 0) << r.suma;
        EXPECT_EQ(totalGeneral(doc, columna(doc, r.columna)), esperado) << r.suma;
    }
}

} // namespace
} // namespace reportstest

namespace reportstest {
namespace {

// With every option box and filter field that adds to the selection, the
// cut, the order or the formulas, each file still finds every name it is
// given: no run fails, and the options do not change the file.
TEST_F(LedgerReportsTest, EveryOptionNamesOnlyWhatTheFileHas)
{
    for (const Corrida &r : corridas()) {
        const Caso &c = r.caso;
        SCOPED_TRACE(c.archivo + (c.compras ? " (compras)" : " (ventas)"));
        prepara(c);
        foto.ChkSaldoCero = 1;
        foto.ChkNoMostrarAnuladas = 1;
        foto.ChkOrden = 1;
        foto.ChkCorte = 1;
        foto.chkIncluirNCPE = 1;
        foto.chkExcluirNCPEConc = 1;
        for (const char *campo : {"ZONA_DESDE", "PCIA_DESDE", "CPRAVTA_DESDE"})
            foto.setTexto(campo, " ");
        foto.setTexto("ZONA_HASTA", "Z*");
        foto.setTexto("PCIA_HASTA", "ZZ");
        foto.setTexto("CPRAVTA_HASTA", "ZZ");
        foto.setTexto("SUCURSALCUENTA", "0");
        dialogs->clearShown();
        dialogs->alwaysAnswerFor("Aviso al operador", vb::Abort);
        dialogs->alwaysAnswerFor("Aviso al Operador!", vb::OK);
        const report::RenderedDocument &doc = ejecuta();
        EXPECT_EQ(doc.reportName, c.archivo + ".rpt");
        for (const auto &box : dialogs->shown())
            EXPECT_NE(box.title, "Aviso al operador") << box.prompt;
    }
}

// Every report file and subreport of these kinds resolves from the program
// folder to a definition that loads; the subreports each main file places
// are those files.
TEST_F(LedgerReportsTest, EveryNameLoads)
{
    const char *const archivos[] = {
        "RP_CTACTE2", "RP_CTACTE2S", "RP_CTACTE2UNEG", "RP_CTACTE2UNEGS", "RP_CTACTE2a", "RP_CTACTE2aS", "RP_CTACTE2ac",
        "RP_CTACTE", "RP_CTACTEDET", "RP_AnaliticoCtaCteKV", "RP_AnaliticoCtaCtecKV", "RP_CtaCteSaldos02a",
        "RP_CtaCteSaldos02b", "RP_CtaCteSaldos02b_SP", "RP_CtaCteSaldos02bcc", "RP_CtaCteSaldos02bcc_SP",
        "RP_CtaCteSaldos02br", "RP_CtaCteSaldos02br_SP", "RP_CtaCteSaldos02b_UNEG", "RP_CtaCteSaldos02b_SPUNEG",
        "RP_CtaCteSaldos02c", "RP_CtaCteResumidoKV", "RP_CtaCteResumidoKV_UNEG", "RP_CtaCteSaldos01", "RP_AtrasoCBs",
        "RP_DeudaClienteKV", "RP_DeudaCliente2KV", "RP_NCPE",
        // subreports
        "RP_RM", "RP_RMC", "RP_MPAGOS", "RP_CPTEINS", "RP_CPTESER", "RP_CPTEOBS", "CHCARTERAS"};
    std::map<std::string, int> subreportes;
    for (const char *nombre : archivos) {
        SCOPED_TRACE(nombre);
        try {
            const report::Definition d = report::loadDefinition(carpeta() + "/" + nombre + ".rpt");
            for (const report::Subreport &s : d.subreports) {
                ++subreportes[s.name];
                EXPECT_NO_THROW(report::loadDefinition(carpeta() + "/" + s.file)) << s.name;
            }
        } catch (const rt::Error &e) {
            ADD_FAILURE() << e.number() << " " << e.description();
        }
    }
    for (const char *nombre :
         {"RP_RM", "RP_MPAGOS", "RP_CPTEINS", "RP_CPTESER", "RP_CPTEOBS", "CHCARTERAS", "RP_CtaCte2.RPT"})
        EXPECT_GT(subreportes[nombre], 0) << nombre;
}

// The debt columns by days past due: with due days 7, 15 and 30 a voucher
// ten days past due stands in the second column alone.
TEST_F(LedgerReportsTest, DebtColumnsByDaysPastDue)
{
    const demotest::Row v = sql().rows(
        "SELECT v.CUENTA, v.TC, v.SUCURSAL, v.NUMERO, v.LETRA, v.SALDO FROM VE_CPTES_SALDOS_VENTASV v "
        "JOIN VE_SALDOSCTA s ON s.CUENTA = v.CUENTA WHERE v.TC = 'FC' AND v.SALDO > 100 AND ABS(s.SALDO) > 1 "
        "ORDER BY v.FECHA DESC LIMIT 1")[0];
    sql().exec("UPDATE MV_ASIENTOS SET VENCIMIENTO = date('now', 'localtime', '-10 days') WHERE CUENTA = '" +
               v[0].text + "' AND TC = 'FC' AND SUCURSAL = '" + v[2].text + "' AND NUMERO = '" + v[3].text +
               "' AND LETRA = '" + v[4].text + "'");
    for (int n : {1, 2, 3})
        sql().exec("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'RP_VTAS_Deuda_JUAN_Venc_" +
                   std::to_string(n) + "', '" +
                   std::to_string(n == 1   ? 7
                                  : n == 2 ? 15
                                           : 30) +
                   "')");
    prepara({"", 13, false, false, {}});
    const report::RenderedDocument &doc = ejecuta();
    const std::string comprobante = "FC " + v[2].text + "-" + v[3].text + v[4].text;
    const std::size_t cpte = columna(doc, "Comprobante");
    const std::size_t primera = columna(doc, "Hasta 1er. venc.");
    int vistas = 0;
    for (const report::Line *l : lineas(doc, report::LineKind::Detail)) {
        if (l->texts.at(cpte) != comprobante)
            continue;
        ++vistas;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(centavos(l->values.at(primera + i)), i == 1 ? v[5].cents() : 0) << "column " << i;
    }
    EXPECT_EQ(vistas, 1);
}

// The summarised debt detail is one line per customer, holding what the
// detailed one totals for that customer in each column.
TEST_F(LedgerReportsTest, SummarisedDebtDetailSumsEachCustomer)
{
    auto porCliente = [&](int kind, int &detalles) {
        prepara({"", kind, false, false, {}});
        const report::RenderedDocument &doc = ejecuta();
        std::map<std::string, std::vector<std::int64_t>> out;
        detalles = int(lineas(doc, report::LineKind::Detail).size());
        const std::size_t primera = columna(doc, "Hasta 1er. venc.");
        for (const report::Line *l : lineas(doc, report::LineKind::GroupFooter)) {
            std::string cliente = l->texts.at(0);
            if (cliente.rfind("Total ", 0) == 0)
                cliente.erase(0, 6);
            for (std::size_t i = 0; i < 5; ++i)
                out[cliente].push_back(centavos(l->values.at(primera + i)));
        }
        return out;
    };
    int detalles = 0, sinDetalle = 0;
    const auto detallado = porCliente(13, detalles);
    const auto resumido = porCliente(14, sinDetalle);
    EXPECT_GT(detalles, int(detallado.size()));
    EXPECT_EQ(sinDetalle, 0);
    EXPECT_FALSE(resumido.empty());
    EXPECT_EQ(resumido, detallado);
}

// "OcultaAnulado = 1" hides the zero-amount lines of the account statement;
// without the box they show.
TEST_F(LedgerReportsTest, HiddenZeroAmountLines)
{
    sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, SUCURSAL, "
               "NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE) SELECT PERIODO, MES_OPERATIVO, 9999, 1, FECHA, "
               "'FC', '0009', '99999999', 'A', CUENTA, 'D', 0, 'Anulada' FROM MV_ASIENTOS WHERE TC = 'FC' "
               "AND CUENTA LIKE '110301%' ORDER BY ID LIMIT 1");
    for (int oculta : {0, 1}) {
        SCOPED_TRACE(oculta);
        prepara({"RP_CTACTE2", 0, false, false, [oculta](Foto &f) {
                     f.ChkTipo0 = 1;
                     f.ChkNoMostrarAnuladas = oculta;
                 }});
        const report::RenderedDocument &doc = ejecuta();
        EXPECT_EQ(doc.reportName, "RP_CTACTE2.rpt");
        const std::size_t debe = columna(doc, "Debe"), haber = columna(doc, "Haber");
        int ceros = 0;
        for (const report::Line *l : lineas(doc, report::LineKind::Detail))
            if (centavos(l->values.at(debe)) == 0 && centavos(l->values.at(haber)) == 0)
                ++ceros;
        EXPECT_EQ(ceros, oculta ? 0 : 1);
    }
}

// The summary at the foot: under each account the count of its unpaid
// vouchers, read from VE_CPTES_IMPAGOS.
TEST_F(LedgerReportsTest, UnpaidVoucherCountsPerAccount)
{
    prepara({"RP_CTACTEDET", 0, false, false, [](Foto &f) {
                 f.ChkResumenPie = 1;
                 f.ChkResumenPieEnabled = true;
             }});
    const report::RenderedDocument &doc = ejecuta();
    ASSERT_EQ(doc.reportName, "RP_CTACTEDET.rpt");
    std::map<std::string, std::int64_t> esperado;
    for (const demotest::Row &r : sql().rows("SELECT CUENTA, COUNT(*) FROM VE_CPTES_IMPAGOS GROUP BY CUENTA"))
        esperado[r[0].text] = std::int64_t(r[1].number);
    std::map<std::string, std::int64_t> mostrado;
    std::string cuenta;
    for (const report::Line *l : report::test::allLines(doc)) {
        if (l->kind == report::LineKind::GroupHeader && l->layout == 0)
            cuenta = l->values.at(0).toString();
        else if (l->kind == report::LineKind::ReportFooter && l->layout != 0)
            mostrado[cuenta] = l->values.at(0).toLong();
    }
    ASSERT_FALSE(mostrado.empty());
    int conImpagos = 0;
    for (const auto &[c, n] : mostrado) {
        EXPECT_EQ(n, esperado.count(c) ? esperado[c] : 0) << c;
        conImpagos += n > 0;
    }
    EXPECT_GT(conImpagos, 0);
}

} // namespace
} // namespace reportstest

namespace reportstest {
namespace {

// On a database whose date texts mix (another program's, an export's), the
// open items list a day's lines by their instants: a voucher at the day's
// midnight written '...T00:00:00' before one at its 23:59:59.999 written with
// a blank, though as texts the blank sorts first, and though the later one
// went into the work table first. The open items one line each (builder kind
// 1) and with each voucher's detail (kind 3).
TEST_F(LedgerReportsTest, OpenItemsListADaysLinesByTheirInstantsWhateverTheirTexts)
{
    const struct
    {
        Caso caso;
        const char *columna;
    } casos[] = {{{"RP_CtaCteResumidoKV", 4, false, false, {}}, "Pendiente"},
                 {{"RP_AnaliticoCtaCteKV", 1, false, false, {}}, "Importe"}};
    // Two unpaid vouchers of one account in the latest fiscal year, each of an
    // amount no other voucher has, so that its line is found by its amount.
    const std::vector<demotest::Row> unicos = sql().rows(
        "SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, substr(FECHA, 1, 10) FROM VE_CPTES_SALDOS_UNEG s "
        "WHERE IMPORTE > 0 AND PAGO = 0 AND FECHA BETWEEN (SELECT [Fecha Desde] FROM MV_EJERCICIOS WHERE PERIODO = " +
        std::to_string(latestYear()) +
        ") AND (SELECT [fecha hasta] FROM MV_EJERCICIOS WHERE PERIODO = " + std::to_string(latestYear()) +
        ") AND (SELECT COUNT(*) FROM VE_CPTES_SALDOS_UNEG t WHERE t.IMPORTE = s.IMPORTE "
        "OR t.SALDO = s.IMPORTE OR t.IMPORTE = -s.IMPORTE) = 1 "
        "ORDER BY CUENTA, TC, SUCURSAL, NUMERO, LETRA");
    std::size_t a = 0;
    while (a + 1 < unicos.size() && unicos[a][0].text != unicos[a + 1][0].text)
        ++a;
    ASSERT_LT(a + 1, unicos.size()) << "no account with two such vouchers";
    const demotest::Row &tarde = unicos[a], &medianoche = unicos[a + 1];
    const std::string dia = tarde[6].text;
    const auto fecha = [&](const demotest::Row &v, const std::string &texto) {
        sql().exec("UPDATE MV_ASIENTOS SET FECHA = '" + texto + "' WHERE CUENTA = '" + v[0].text + "' AND TC = '" +
                   v[1].text + "' AND SUCURSAL = '" + v[2].text + "' AND NUMERO = '" + v[3].text + "' AND LETRA = '" +
                   v[4].text + "'");
    };
    // The one put in first (the build inserts by voucher) is the later one.
    fecha(tarde, dia + " 23:59:59.999");
    fecha(medianoche, dia + "T00:00:00");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso.archivo);
        prepara(c.caso);
        dialogs->alwaysAnswerFor("Aviso al operador", vb::Abort);
        const report::RenderedDocument &doc = ejecuta();
        const std::size_t col = columna(doc, c.columna);
        int enTarde = -1, enMedianoche = -1, n = 0;
        for (const report::Line *l : lineas(doc, report::LineKind::Detail)) {
            const std::int64_t importe = centavos(l->values.at(col));
            if (importe == tarde[5].cents())
                enTarde = n;
            else if (importe == medianoche[5].cents())
                enMedianoche = n;
            ++n;
        }
        ASSERT_GE(enTarde, 0) << "the 23:59:59.999 voucher is not listed";
        ASSERT_GE(enMedianoche, 0) << "the midnight voucher is not listed";
        EXPECT_LT(enMedianoche, enTarde) << "the day's midnight line comes after its 23:59:59.999 line";
    }
}

} // namespace
} // namespace reportstest
