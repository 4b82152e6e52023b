// "Ignorar los saldos en un rango de:" through the real request, work-table
// fill, driver and engine on the small demo: the accounts a range leaves out
// are those whose balance, worked out here over the ledger under the same
// proforma answer as the report, lies within it, and they are not printed at
// all; the collection list prints each voucher's own amount and balance; a
// condition the engine cannot apply stops the report.
#include "ledger_reports_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/report/rendered_document.h"
#include "services/settings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;

namespace reportstest {
namespace {

using Foto = report_form::FotoFormulario;
using report::LineKind;

const std::string Proformas = "('FP', 'NCFP', 'CBFP', 'FPC', 'NCCP', 'PGFP')";

// An amount in cents as the range field takes it ("1234,56").
std::string rango(std::int64_t centavos)
{
    std::ostringstream s;
    s << centavos / 100 << ',' << (centavos % 100 < 10 ? "0" : "") << centavos % 100;
    return s.str();
}

class RangoSaldos : public LedgerReportsTest
{
protected:
    // Each account's balance over the ledger's own lines (no summary lines),
    // proforma vouchers left out unless `conProformas`.
    // With `porUnidad`, the balance of each of its business units whose
    // balance lies farthest from zero (the kinds that list an account once per
    // unit judge each unit's line).
    std::map<std::string, std::int64_t> saldos(const std::string &prefijo, bool conProformas, bool porUnidad = false)
    {
        std::map<std::string, std::int64_t> out;
        for (const demotest::Row &r :
             sql().rows("SELECT CUENTA, SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) FROM "
                        "MV_ASIENTOS WHERE ESRESUMEN = 0 AND CUENTA LIKE '" +
                        prefijo + "%'" + (conProformas ? "" : " AND TC NOT IN " + Proformas) + " GROUP BY CUENTA" +
                        (porUnidad ? ", UNEGOCIO" : ""))) {
            auto [it, nueva] = out.emplace(r[0].text, r[1].cents());
            if (!nueva && std::llabs(r[1].cents()) > std::llabs(it->second))
                it->second = r[1].cents();
        }
        return out;
    }

    // The accounts of `cuentas` that the document prints anywhere in its
    // main table: a heading, a line or a total naming the account.
    static std::set<std::string> impresas(const report::RenderedDocument &doc,
                                          const std::map<std::string, std::int64_t> &cuentas)
    {
        std::set<std::string> out;
        for (const report::Line *l : report::test::allLines(doc)) {
            if (l->layout != 0 || l->kind == LineKind::PageHeader || l->kind == LineKind::Headings)
                continue;
            for (const rt::Variant &v : l->values)
                if (!v.isNull() && !v.isEmpty() && cuentas.count(v.toString()))
                    out.insert(v.toString());
            for (const std::string &t : l->texts)
                for (const auto &[c, s] : cuentas)
                    if (t.find(c) != std::string::npos)
                        out.insert(c);
        }
        return out;
    }

    // Calls `f` with each line of the main table and the account of the
    // group it stands in.
    template <class F> static void recorre(const report::RenderedDocument &doc, F f)
    {
        std::string cuenta;
        for (const report::Line *l : report::test::allLines(doc)) {
            if (l->layout != 0)
                continue;
            if (l->kind == LineKind::GroupHeader)
                cuenta = l->values.at(0).toString();
            f(cuenta, *l);
        }
    }

    // Runs the request prepared by `prepara`, answering the proforma
    // question as `conProformas` says.
    const report::RenderedDocument &corre(bool conProformas)
    {
        ModGlobal::gUsaFacturaProforma = true;
        dialogs->alwaysAnswerFor("Atención", conProformas ? vb::Yes : vb::No);
        dialogs->alwaysAnswerFor("Aviso al Operador!", vb::OK);
        return ejecuta();
    }
};

// The customer debt reports judge each customer by its balance under the
// report's own proforma answer: one within the range is not printed at all
// (no heading, no total), one outside it whole, with every open voucher and
// its balance as the ledger gives it. The ranges are chosen between one
// customer's balance with and without proformas, and at random among the
// customers' balances (fixed seed).
TEST_F(RangoSaldos, DebtReportsJudgeEachCustomerByTheBalanceOfTheirAnswer)
{
    const auto sin = saldos("110301", false), con = saldos("110301", true);
    // A customer whose balance with proformas and without them lie on either
    // side of a range: the case the answer decides.
    std::int64_t entre = 0;
    std::string cliente;
    for (const auto &[c, s] : sin) {
        const std::int64_t a = std::llabs(s), b = std::llabs(con.count(c) ? con.at(c) : 0);
        if (std::max(a, b) - std::min(a, b) > 200) {
            entre = (a + b) / 2;
            cliente = c;
            break;
        }
    }
    ASSERT_FALSE(cliente.empty()) << "the demo has no customer whose proformas change its balance";
    std::mt19937 azar(120);
    std::vector<std::int64_t> absolutos;
    for (const auto &[c, s] : sin)
        absolutos.push_back(std::llabs(s));
    std::vector<std::int64_t> rangos{entre};
    for (int i = 0; i < 2; ++i)
        rangos.push_back(absolutos[azar() % absolutos.size()] + 1);

    for (int tipo : {13, 14})
        for (bool conProformas : {false, true})
            for (std::size_t i = 0; i < rangos.size(); ++i) {
                const std::int64_t v = rangos[i];
                // The box "Ignorar los saldos..." also drops each voucher
                // whose own balance lies within the range.
                const bool casilla = i == 2;
                SCOPED_TRACE("kind " + std::to_string(tipo) + (conProformas ? ", with" : ", without") +
                             " proformas, range " + rango(v) + (casilla ? ", box ticked" : ""));
                prepara({"", tipo, false, conProformas, [&](Foto &f) {
                             f.setTexto("CUENTA_DESDE", "110301001");
                             f.setTexto("CUENTA_HASTA", "110301999");
                             f.setTexto("RANGO", rango(v));
                             f.ChkSaldoCero = casilla ? 1 : 0;
                         }});
                const report::RenderedDocument &doc = corre(conProformas);
                ASSERT_EQ(doc.reportName, tipo == 13 ? "RP_DeudaClienteKV.rpt" : "RP_DeudaCliente2KV.rpt");

                // The test's own open vouchers of each customer under the answer.
                std::map<std::string, std::pair<int, std::int64_t>> abiertos; // lines, balance
                for (const demotest::Row &r :
                     sql().rows("SELECT CUENTA, SALDO FROM VE_CPTES_SALDOS_VENTASV WHERE CUENTA LIKE '110301%'" +
                                (conProformas ? std::string() : " AND TC NOT IN " + Proformas))) {
                    if (casilla && std::llabs(r[1].cents()) <= v)
                        continue;
                    ++abiertos[r[0].text].first;
                    abiertos[r[0].text].second += r[1].cents();
                }
                const auto &libro = conProformas ? con : sin;
                std::map<std::string, std::pair<int, std::int64_t>> esperados;
                for (const auto &[c, a] : abiertos) {
                    // Without the voucher range the balance the page shows is the ledger's.
                    if (!casilla) {
                        EXPECT_EQ(a.second, libro.count(c) ? libro.at(c) : 0) << c;
                    }
                    if (std::llabs(a.second) > v)
                        esperados[c] = a;
                }
                if (i == 0) {
                    // The customer between its two balances is in exactly one of the answers.
                    const std::int64_t suyo = std::llabs(libro.at(cliente));
                    EXPECT_EQ(esperados.count(cliente) == 1, suyo > v) << cliente;
                }

                const std::size_t saldo = columna(doc, "Saldo");
                std::map<std::string, std::pair<int, std::int64_t>> vistos;
                recorre(doc, [&](const std::string &actual, const report::Line &l) {
                    if (l.kind == LineKind::Detail)
                        ++vistos[actual].first;
                    else if (l.kind == LineKind::GroupFooter) {
                        const std::string c = l.values.at(0).toString();
                        EXPECT_FALSE(vistos.count(c) && vistos[c].second != 0) << "two totals of " << c;
                        vistos[c].second = centavos(l.values.at(saldo));
                        if (tipo == 14)
                            vistos[c].first = esperados.count(c) ? esperados[c].first : -1;
                    }
                });
                EXPECT_EQ(vistos, esperados);
                std::int64_t total = 0;
                for (const auto &[c, a] : esperados)
                    total += a.second;
                if (!esperados.empty()) {
                    EXPECT_EQ(totalGeneral(doc, saldo), total);
                }
            }
}

// The balance range on every kind that offers it leaves out exactly the
// accounts whose balance (worked out here over the ledger under the
// report's proforma answer) lies within it: each run with the range prints
// the accounts the same run without it prints, less those.
TEST_F(RangoSaldos, EveryKindWithTheRangeLeavesOutTheAccountsWithinIt)
{
    struct Caso
    {
        int tipo;
        bool compras;
        bool conProformas; // the answer, where the kind asks; kinds 3 and 5 never count proformas
        bool porUnidad;    // "Saldos" lists an account once per business unit and judges each line
    };
    const Caso casos[] = {{0, false, false, false},  {0, false, true, false},  {2, false, false, true},
                          {2, false, true, true},    {3, false, false, false}, {5, false, false, false},
                          {17, false, false, false}, {17, false, true, false}, {0, true, false, false},
                          {2, true, true, true},     {17, true, false, false}, {17, true, true, false}};
    std::mt19937 azar(4113);
    for (const Caso &c : casos) {
        const std::string prefijo = c.compras ? "210101" : "110301";
        const auto saldo = saldos(prefijo, c.conProformas, c.porUnidad);
        const auto opciones = [&](Foto &f) {
            f.setTexto("CUENTA_DESDE", prefijo + "001");
            f.setTexto("CUENTA_HASTA", prefijo + "999");
        };
        prepara({"", c.tipo, c.compras, c.conProformas, opciones});
        const report::RenderedDocument &sinRango = corre(c.conProformas);
        const std::string archivo = sinRango.reportName;
        const std::set<std::string> todas = impresas(sinRango, saldo);
        ASSERT_GT(todas.size(), 3u) << archivo;
        // A range among the printed accounts' balances, so that it leaves some out and keeps others.
        std::vector<std::int64_t> absolutos;
        for (const std::string &cuenta : todas)
            absolutos.push_back(std::llabs(saldo.at(cuenta)));
        std::sort(absolutos.begin(), absolutos.end());
        const std::int64_t v = absolutos[absolutos.size() / 4 + azar() % (absolutos.size() / 2)];
        SCOPED_TRACE(archivo + (c.compras ? " (compras)" : " (ventas)") + (c.conProformas ? ", with" : ", without") +
                     " proformas, range " + rango(v));

        prepara({"", c.tipo, c.compras, c.conProformas, [&](Foto &f) {
                     opciones(f);
                     f.ChkSaldoCero = 1;
                     f.setTexto("RANGO", rango(v));
                 }});
        const report::RenderedDocument &doc = corre(c.conProformas);
        EXPECT_EQ(doc.reportName, archivo);
        std::set<std::string> esperadas;
        for (const std::string &cuenta : todas)
            if (std::llabs(saldo.at(cuenta)) > v)
                esperadas.insert(cuenta);
        EXPECT_LT(esperadas.size(), todas.size());
        EXPECT_FALSE(esperadas.empty());
        EXPECT_EQ(impresas(doc, saldo), esperadas);
    }
}

// The summarised and analytic statements judge each voucher by its own
// pending balance: with the range they print the lines the same run without
// it prints whose pending amount lies outside it, under both answers.
TEST_F(RangoSaldos, StatementsLeaveOutTheVouchersWithinTheRange)
{
    std::mt19937 azar(4114);
    for (int tipo : {1, 4})
        for (bool conProformas : {false, true}) {
            const auto opciones = [](Foto &f) {
                f.setTexto("CUENTA_DESDE", "110301001");
                f.setTexto("CUENTA_HASTA", "110301999");
            };
            // account | voucher | pending, in cents
            const auto lineasDe = [&](const report::RenderedDocument &doc) {
                std::multiset<std::tuple<std::string, std::string, std::int64_t>> out;
                const std::size_t comprobante = columna(doc, "Comprobante"), pendiente = columna(doc, "Pendiente");
                recorre(doc, [&](const std::string &cuenta, const report::Line &l) {
                    if (l.kind == LineKind::Detail)
                        out.emplace(cuenta, l.texts.at(comprobante), centavos(l.values.at(pendiente)));
                });
                return out;
            };
            prepara({"", tipo, false, conProformas, opciones});
            const auto todas = lineasDe(corre(conProformas));
            ASSERT_GT(todas.size(), 10u);
            std::vector<std::int64_t> absolutos;
            for (const auto &[c, v, p] : todas)
                absolutos.push_back(std::llabs(p));
            std::sort(absolutos.begin(), absolutos.end());
            const std::int64_t v = absolutos[absolutos.size() / 4 + azar() % (absolutos.size() / 2)];
            SCOPED_TRACE("kind " + std::to_string(tipo) + (conProformas ? ", with" : ", without") +
                         " proformas, range " + rango(v));
            prepara({"", tipo, false, conProformas, [&](Foto &f) {
                         opciones(f);
                         f.ChkSaldoCero = 1;
                         f.setTexto("RANGO", rango(v));
                     }});
            std::multiset<std::tuple<std::string, std::string, std::int64_t>> esperadas;
            for (const auto &l : todas)
                if (std::llabs(std::get<2>(l)) > v)
                    esperadas.insert(l);
            EXPECT_LT(esperadas.size(), todas.size());
            EXPECT_EQ(lineasDe(corre(conProformas)), esperadas);
        }
}

// "Listado de Cobranzas" prints each open voucher's own amount and its
// balance, in both modes: a supplier's invoice its amount (the suppliers'
// vouchers carry it on the other side of the work table), a pending credit no
// amount and its balance with the sign of a credit; the totals are the
// vouchers' sums. Checked voucher by voucher against the open-item views.
TEST_F(RangoSaldos, CollectionListPrintsEachVouchersAmountAndBalance)
{
    for (bool compras : {true, false}) {
        SCOPED_TRACE(compras ? "compras" : "ventas");
        const std::string prefijo = compras ? "210101" : "110301";
        prepara({"RP_CtaCteListadoCobranzas", 17, compras, true, [&](Foto &f) {
                     f.setTexto("CUENTA_DESDE", prefijo + "001");
                     f.setTexto("CUENTA_HASTA", prefijo + "999");
                 }});
        const report::RenderedDocument &doc = corre(true);
        ASSERT_EQ(doc.reportName, "RP_CtaCteListadoCobranzas.rpt");

        // account | voucher -> amount, balance
        std::map<std::string, std::pair<std::int64_t, std::int64_t>> esperados, vistos;
        const std::string vista = compras ? "CO_CPTES_SALDOS_UNEG" : "VE_CPTES_SALDOS_UNEG";
        const std::string creditos =
            compras ? "CO_CPTES_CREDITOS_PENDIENTES" : "VE_CPTES_CREDITOS_PENDIENTES_SINREMITOS";
        const std::string clave = "CUENTA || '|' || TC || ' ' || SUCURSAL || '-' || NUMERO || LETRA";
        for (const demotest::Row &r : sql().rows("SELECT " + clave + ", IMPORTE, SALDO FROM " + vista +
                                                 " WHERE IMPORTE > 0 AND CUENTA LIKE '" + prefijo + "%'")) {
            esperados[r[0].text].first += r[1].cents();
            esperados[r[0].text].second += r[2].cents();
        }
        for (const demotest::Row &r :
             sql().rows("SELECT " + clave + ", SALDO FROM " + creditos + " WHERE CUENTA LIKE '" + prefijo + "%'"))
            esperados[r[0].text].second -= r[1].cents();
        ASSERT_FALSE(esperados.empty());

        const std::size_t comprobante = columna(doc, "Comprobante"), importe = columna(doc, "Importe"),
                          saldo = columna(doc, "Saldo");
        std::int64_t totalImporte = 0, totalSaldo = 0;
        recorre(doc, [&](const std::string &cuenta, const report::Line &l) {
            if (l.kind != LineKind::Detail)
                return;
            auto &v = vistos[cuenta + "|" + l.texts.at(comprobante)];
            v.first += centavos(l.values.at(importe));
            v.second += centavos(l.values.at(saldo));
        });
        for (const auto &[k, v] : esperados) {
            totalImporte += v.first;
            totalSaldo += v.second;
        }
        EXPECT_EQ(vistos, esperados);
        EXPECT_EQ(totalGeneral(doc, importe), totalImporte);
        EXPECT_EQ(totalGeneral(doc, saldo), totalSaldo);
    }
}

// A condition the engine cannot apply stops the report with the engine's
// message: the balance range on a definition that lacks the balance it
// names prints nothing, rather than the accounts as if the range held.
TEST_F(RangoSaldos, ARangeTheDefinitionCannotApplyStopsTheReport)
{
    const fs::path archivo = fs::path(carpeta()) / "RP_CtaCteListadoCobranzas.rpt";
    std::ifstream in(archivo);
    std::stringstream texto;
    texto << in.rdbuf();
    in.close();
    std::string sinSaldo = texto.str();
    const std::string columna = "\"SALDO_ACTUAL\": \"number\",";
    ASSERT_NE(sinSaldo.find(columna), std::string::npos);
    sinSaldo.erase(sinSaldo.find(columna), columna.size());
    std::ofstream(archivo) << sinSaldo;

    prepara({"RP_CtaCteListadoCobranzas", 17, false, false, [](Foto &f) {
                 f.ChkSaldoCero = 1;
                 f.setTexto("RANGO", "1000");
             }});
    dialogs->clearShown();
    ModGlobal::gUsaFacturaProforma = true;
    dialogs->alwaysAnswerFor("Atención", vb::No);
    dialogs->alwaysAnswerFor("Aviso al operador", vb::Abort);
    EXPECT_FALSE(intenta().has_value()) << "a report printed without the range";
    bool dicho = false;
    for (const auto &box : dialogs->shown())
        dicho = dicho || box.prompt.find("SALDO_ACTUAL") != std::string::npos;
    EXPECT_TRUE(dicho) << "no box named the balance the range could not read";
}

} // namespace
} // namespace reportstest
