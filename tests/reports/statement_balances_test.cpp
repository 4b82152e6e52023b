// The two account statements, the one read from the ledger and the one built
// on the work table, against sums over MV_ASIENTOS worked out here line by
// line: for customers, a supplier, the cash and the bank account, over
// periods that end on the fiscal year's closing day, cross it, or start with
// the ledger. A statement counts every line but summary and closing lines and
// the opening lines that put back what a closing of their account took out;
// an opening line with no closing of its account before it (the books' first
// opening entry) brings a balance from before the ledger and counts.
#include "ledger_reports_fixture.h"

#include "db/demo_fixture.h"
#include "platform/errors/msgbox_codes.h"

#include <algorithm>
#include <map>
#include <optional>

namespace reportstest {
namespace {

using Foto = report_form::FotoFormulario;

const bool demoPorDefecto = (demotest::setDemoOptions(20000), true);

// One line of a statement: its date as printed and debits less credits.
using Movimiento = std::pair<std::string, std::int64_t>;

struct Seccion
{
    bool existe = false;
    bool conAnterior = false;
    std::int64_t anterior = 0;
    std::int64_t ultimo = 0; // the last "Saldo" shown: the statement's closing balance
    std::vector<Movimiento> lineas;
};

// What the ledger says of one account over one period, by the rule above.
struct Esperado
{
    std::int64_t anterior = 0;
    std::int64_t final = 0;
    std::vector<Movimiento> lineas;
};

std::string fechaIso(const std::string &ddmmyyyy)
{
    return ddmmyyyy.substr(6, 4) + "-" + ddmmyyyy.substr(3, 2) + "-" + ddmmyyyy.substr(0, 2);
}

class SaldosDelEstado : public LedgerReportsTest
{
protected:
    // `compras`: a supplier's statement, which leaves out its pending credit
    // notes unless they are asked for.
    Esperado esperado(const std::string &cuenta, bool compras, const std::string &desde, const std::string &hasta)
    {
        const auto filas = sql().rows("SELECT substr(FECHA, 1, 10), [DEBE-HABER], IMPORTE, ESRESUMEN, "
                                      "ES_SALDO_APERTURA, COALESCE(EsCierre, 0), TC FROM MV_ASIENTOS WHERE CUENTA = '" +
                                      cuenta + "'");
        std::optional<std::string> primerCierre;
        for (const demotest::Row &f : filas)
            if (f[3].number == 0 && f[5].number == 1 && (!primerCierre || f[0].text < *primerCierre))
                primerCierre = f[0].text;
        const std::string d = fechaIso(desde), h = fechaIso(hasta);
        Esperado e;
        for (const demotest::Row &f : filas) {
            const bool resumen = f[3].number != 0, apertura = f[4].number != 0, cierre = f[5].number != 0;
            const bool reponeCierre = apertura && primerCierre && *primerCierre < f[0].text;
            if (resumen || cierre || reponeCierre || f[0].text > h || (compras && f[6].text == "NCPE"))
                continue;
            const std::int64_t importe = f[2].cents() * (f[1].text == "D" ? 1 : -1);
            if (importe == 0)
                continue;
            if (f[0].text < d) {
                e.anterior += importe;
            } else {
                const std::string &iso = f[0].text;
                e.lineas.emplace_back(iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4), importe);
            }
            e.final += importe;
        }
        std::sort(e.lineas.begin(), e.lineas.end());
        return e;
    }

    // The account's section: its balance brought forward, its lines with the
    // running balance checked line by line, and the last balance shown.
    Seccion seccion(const report::RenderedDocument &doc, const std::string &cuenta)
    {
        const std::size_t fecha = columna(doc, "Fecha"), debe = columna(doc, "Debe"), haber = columna(doc, "Haber"),
                          saldo = columna(doc, "Saldo");
        Seccion s;
        bool dentro = false;
        for (const report::Line *l : report::test::allLines(doc)) {
            if (l->layout != 0)
                continue;
            if (l->kind == report::LineKind::GroupHeader) {
                dentro = l->values.at(0).toString() == cuenta;
                s.existe = s.existe || dentro;
            } else if (dentro && l->kind == report::LineKind::BroughtForward) {
                EXPECT_FALSE(s.conAnterior) << "one balance brought forward per section";
                EXPECT_EQ(l->texts.at(0), "Saldo anterior");
                s.conAnterior = true;
                s.anterior = s.ultimo = centavos(l->values.at(saldo));
            } else if (dentro && l->kind == report::LineKind::Detail) {
                EXPECT_TRUE(s.conAnterior) << "the balance brought forward comes first";
                const std::int64_t movimiento = centavos(l->values.at(debe)) - centavos(l->values.at(haber));
                EXPECT_EQ(centavos(l->values.at(saldo)), s.ultimo + movimiento)
                    << "running balance on the line of " << l->texts.at(fecha);
                s.ultimo = centavos(l->values.at(saldo));
                // The applications' lines (what settled a voucher) move nothing.
                if (movimiento != 0)
                    s.lineas.emplace_back(l->texts.at(fecha), movimiento);
            }
        }
        std::sort(s.lineas.begin(), s.lineas.end());
        return s;
    }

    Seccion corre(const std::string &archivo, bool imputacion, bool compras, const std::string &cuenta,
                  const std::string &desde, const std::string &hasta)
    {
        prepara({archivo, 0, compras, true, [&](Foto &f) {
                     f.ChkImputacion = imputacion ? 1 : 0;
                     f.setTexto("FECHA_DESDE", desde);
                     f.setTexto("FECHA_HASTA", hasta);
                     f.setTexto("CUENTA_DESDE", cuenta);
                     f.setTexto("CUENTA_HASTA", cuenta);
                 }});
        const report::RenderedDocument &doc = ejecuta();
        EXPECT_EQ(doc.reportName, archivo + ".rpt");
        return seccion(doc, cuenta);
    }
};

struct Cuenta
{
    std::string codigo;
    bool compras;
    const char *quien;
    // The statement read from the ledger lists customers' accounts (or
    // suppliers', in purchases) alone; the one on the work table any account.
    bool enElLibro = true;
};

struct Periodo
{
    const char *nombre;
    std::string desde, hasta;
};

// Every account of the table over every period, in both statements: the
// opening, each line with its running balance, and the closing equal the
// sums worked out above, and the two statements agree with each other.
TEST_F(SaldosDelEstado, BothStatementsFollowTheLedgerAcrossTheYearEnd)
{
    ASSERT_TRUE(demoPorDefecto);
    const Cuenta cuentas[] = {
        {"110301001", false, "customer"},
        {"110301002", false, "customer"},
        {"110301003", false, "customer"},
        {"110301004", false, "customer"},
        {"210101001", true, "supplier"},
        {"110101001", false, "cash account", false},
        {"110102001", false, "bank account", false},
    };
    const Periodo periodos[] = {
        {"one day on the closing day", "31/12/2025", "31/12/2025"},
        {"December", "01/12/2025", "31/12/2025"},
        {"the calendar year", "01/01/2025", "31/12/2025"},
        {"a year across the year end", "01/07/2024", "30/06/2025"},
        {"the first month of the ledger", "01/01/2024", "31/01/2024"},
    };
    for (const Cuenta &c : cuentas) {
        for (const Periodo &p : periodos) {
            SCOPED_TRACE(std::string(c.quien) + " " + c.codigo + ", " + p.nombre);
            const Esperado e = esperado(c.codigo, c.compras, p.desde, p.hasta);
            const Seccion libro = corre("RP_CTACTE2", false, c.compras, c.codigo, p.desde, p.hasta);
            const Seccion trabajo = corre("RP_CTACTE", true, c.compras, c.codigo, p.desde, p.hasta);
            if (!c.enElLibro) {
                EXPECT_FALSE(libro.existe);
            }
            for (const Seccion *s : {&libro, &trabajo}) {
                if (s == &libro && !c.enElLibro)
                    continue;
                SCOPED_TRACE(s == &libro ? "RP_CTACTE2" : "RP_CTACTE");
                if (e.final == 0 && e.lineas.empty()) {
                    EXPECT_FALSE(s->existe) << "nothing owed and nothing moved: no section";
                    continue;
                }
                EXPECT_TRUE(s->existe && s->conAnterior) << "a section opening with the balance brought forward";
                if (!s->existe)
                    continue;
                EXPECT_EQ(s->anterior, e.anterior);
                EXPECT_EQ(s->lineas, e.lineas);
                EXPECT_EQ(s->ultimo, e.final);
            }
            if (c.enElLibro) {
                EXPECT_EQ(libro.anterior, trabajo.anterior);
                EXPECT_EQ(libro.ultimo, trabajo.ultimo);
            }
        }
    }
}

// Over a range of customers and a month in which most of them moved
// nothing, both statements show every account that owes something or moved,
// in account order, each ending on its balance; the others have no section.
TEST_F(SaldosDelEstado, AnAccountThatOwesAndDidNotMoveKeepsItsSection)
{
    ASSERT_TRUE(demoPorDefecto);
    const std::string desde = "01/03/2025", hasta = "31/03/2025";
    std::vector<std::string> esperadas;
    std::map<std::string, Esperado> porCuenta;
    for (const demotest::Row &r : sql().rows("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO BETWEEN '110301001' AND "
                                             "'110301030' AND TITULO = 0 AND tipovista IN ('CL', 'CM', 'CB') "
                                             "ORDER BY CODIGO")) {
        Esperado e = esperado(r[0].text, false, desde, hasta);
        if (e.final == 0 && e.lineas.empty())
            continue;
        esperadas.push_back(r[0].text);
        porCuenta[r[0].text] = std::move(e);
    }
    std::size_t quietas = 0;
    for (const auto &[cuenta, e] : porCuenta)
        quietas += e.lineas.empty() ? 1 : 0;
    ASSERT_GE(quietas, 3u) << "the month leaves several accounts without movement";
    for (bool imputacion : {false, true}) {
        const std::string archivo = imputacion ? "RP_CTACTE" : "RP_CTACTE2";
        SCOPED_TRACE(archivo);
        prepara({archivo, 0, false, true, [&](Foto &f) {
                     f.ChkImputacion = imputacion ? 1 : 0;
                     f.setTexto("FECHA_DESDE", desde);
                     f.setTexto("FECHA_HASTA", hasta);
                     f.setTexto("CUENTA_DESDE", "110301001");
                     f.setTexto("CUENTA_HASTA", "110301030");
                 }});
        const report::RenderedDocument &doc = ejecuta();
        std::vector<std::string> mostradas;
        for (const report::Line *l : lineas(doc, report::LineKind::GroupHeader))
            if (l->texts.at(0).find("(continuación)") == std::string::npos)
                mostradas.push_back(l->values.at(0).toString());
        EXPECT_EQ(mostradas, esperadas);
        for (const std::string &cuenta : esperadas) {
            SCOPED_TRACE(cuenta);
            const Seccion s = seccion(doc, cuenta);
            EXPECT_TRUE(s.conAnterior);
            EXPECT_EQ(s.anterior, porCuenta[cuenta].anterior);
            EXPECT_EQ(s.ultimo, porCuenta[cuenta].final);
        }
    }
}

// The sales and purchases detail and the balances with their lines, whose
// request gives no order of its own, list the lines of each group by date,
// then voucher: never 24/05 before 05/03 on one page.
TEST_F(SaldosDelEstado, DetailAndBalanceLinesRunByDateThenVoucher)
{
    ASSERT_TRUE(demoPorDefecto);
    const auto desdeEnero = [](Foto &f) { f.setTexto("FECHA_DESDE", "01/01/2025"); };
    const Caso casos[] = {
        {"RP_Trelvox2", 7, false, false, {}},
        {"RP_Trelvox2_Ven", 7, false, false, [](Foto &f) { f.chkVendedor = 1; }},
        {"RP_COMPRAS2", 7, true, false, {}},
        {"RP_CtaCteSaldos02a", 2, false, false, desdeEnero},
        {"RP_CtaCteSaldos02c", 3, false, false, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.archivo);
        prepara(c);
        const report::RenderedDocument &doc = ejecuta(true);
        ASSERT_EQ(doc.reportName, c.archivo + ".rpt");
        const std::size_t fecha = columna(doc, "Fecha"), comprobante = columna(doc, "Comprobante");
        std::pair<std::string, std::string> anterior;
        std::size_t lineasVistas = 0;
        for (const report::Line *l : report::test::allLines(doc)) {
            if (l->layout != 0)
                continue;
            if (l->kind != report::LineKind::Detail) {
                if (l->kind == report::LineKind::GroupHeader)
                    anterior = {};
                continue;
            }
            const std::string &f = l->texts.at(fecha);
            ASSERT_EQ(f.size(), 10u) << f;
            std::pair<std::string, std::string> clave{f.substr(6, 4) + f.substr(3, 2) + f.substr(0, 2),
                                                      l->texts.at(comprobante)};
            EXPECT_LE(anterior, clave) << f << " " << clave.second << " after " << anterior.second;
            anterior = std::move(clave);
            ++lineasVistas;
        }
        EXPECT_GT(lineasVistas, 20u);
    }
}

} // namespace
} // namespace reportstest
