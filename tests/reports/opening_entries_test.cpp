// Opening entries counted by what they add. Small ledgers written here on
// customers' accounts of their own (each entry balanced against an account
// of its own), run through both account statements (the one read from the
// ledger and the one built on the work table) over several periods: the
// balance brought forward, every line with its running balance and the
// closing balance equal what the rule below gives, worked out here in whole
// cents from the lines read back from MV_ASIENTOS.
//
// The rule: summary and closing lines do not count. An opening line re-opens
// the latest closing line of its account, dated on or before it, that no
// earlier opening line re-opened (on one day closings come before openings,
// then the lines go by ID); it counts by its amount plus the closing's
// (debits less credits each): not at all when that is 0, the difference on
// its own date otherwise, and its whole amount when there is no closing to
// re-open.
#include "ledger_reports_fixture.h"

#include "db/demo_fixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <tuple>

namespace reportstest {
namespace {

using Foto = report_form::FotoFormulario;

const bool demoPorDefecto = (demotest::setDemoOptions(20000), true);

enum class Clase
{
    Movimiento,
    Cierre,
    Apertura,
    Resumen
};

// One line of an entry on an account under test: debits less credits.
struct Parte
{
    std::string cuenta;
    std::int64_t centavos;
};

// One balanced entry: its lines on the accounts under test and, written by
// the fixture, the line that balances it on an account that is not checked.
struct Asiento
{
    std::string fecha; // ISO
    Clase clase;
    std::vector<Parte> partes;
};

// A balance the ledger must show, worked out by hand: what the account owes
// at the end of the day.
struct Control
{
    std::string cuenta;
    std::string fecha;
    std::int64_t centavos;
};

// A line as the statements count it.
struct Contado
{
    std::string fecha; // ISO
    std::int64_t centavos;
};

struct Seccion
{
    bool conAnterior = false;
    std::int64_t anterior = 0;
    std::int64_t ultimo = 0;
    std::vector<std::pair<std::string, std::int64_t>> lineas; // printed date, movement
};

struct Periodo
{
    std::string desde, hasta; // dd/mm/yyyy
};

// A statement as the request picks it: read from the ledger (with proformas,
// without them, with the summary footer) or built on the work table.
struct Estado
{
    const char *archivo;
    bool trabajo = false;
    bool conProforma = true;
    bool resumenPie = false;
};

const std::vector<Estado> ambos = {{"RP_CTACTE2"}, {"RP_CTACTE", true}};

std::string iso(const std::string &ddmmyyyy)
{
    return ddmmyyyy.substr(6, 4) + "-" + ddmmyyyy.substr(3, 2) + "-" + ddmmyyyy.substr(0, 2);
}

std::string impresa(const std::string &fechaIso)
{
    return fechaIso.substr(8, 2) + "/" + fechaIso.substr(5, 2) + "/" + fechaIso.substr(0, 4);
}

std::string pesos(std::int64_t c)
{
    std::ostringstream o;
    o << (c < 0 ? "-" : "") << (c < 0 ? -c : c) / 100 << "." << (c < 0 ? -c : c) % 100 / 10 << (c < 0 ? -c : c) % 10;
    return o.str();
}

class AperturasDelEstado : public LedgerReportsTest
{
protected:
    static constexpr const char *Contrapartida = "310201901";

    void SetUp() override
    {
        LedgerReportsTest::SetUp();
        ASSERT_EQ(sql().scalar("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO BETWEEN '110301900' AND '110301999'")
                      .number,
                  0)
            << "the accounts of the test are free in the demo";
        sql().exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, NIVEL, tipovista) VALUES ('" +
                   std::string(Contrapartida) + "', 'Contrapartida de la prueba', 0, 5, 'OT')");
    }

    void cuenta(const std::string &codigo)
    {
        sql().exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, NIVEL, tipovista) VALUES ('" + codigo +
                   "', 'Cliente de prueba " + codigo + "', 0, 5, 'CL')");
        sql().exec("INSERT INTO MA_CUENTASADIC (CODIGO, RAZON_SOCIAL) VALUES ('" + codigo + "', 'Cliente " + codigo +
                   "')");
        cuentas_.push_back(codigo);
    }

    // Writes the entry: its lines, then the balancing line with the same marks.
    void escribe(const Asiento &a)
    {
        ++numero_;
        const bool cierre = a.clase == Clase::Cierre, apertura = a.clase == Clase::Apertura;
        const std::string tc = cierre || apertura || a.clase == Clase::Resumen ? "AS" : "ND";
        std::int64_t total = 0;
        int secuencia = 0;
        auto linea = [&](const std::string &cuenta, std::int64_t c) {
            const std::int64_t importe = c < 0 ? -c : c;
            sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, "
                       "SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, ESRESUMEN, "
                       "ES_SALDO_APERTURA, EsCierre) VALUES (" +
                       a.fecha.substr(0, 4) + ", " + std::to_string(std::stoi(a.fecha.substr(5, 2))) + ", " +
                       std::to_string(900000 + numero_) + ", " + std::to_string(++secuencia) + ", '" + a.fecha +
                       "', '" + tc + "', '0009', '" + std::to_string(10000000 + numero_) + "', 'X', '" + cuenta +
                       "', '" + (c < 0 ? "H" : "D") + "', " + pesos(importe) + ", 'Prueba " +
                       std::to_string(numero_) + "', " + (a.clase == Clase::Resumen ? "1" : "0") + ", " +
                       (apertura ? "1" : "0") + ", " + (cierre ? "1" : "0") + ")");
        };
        for (const Parte &p : a.partes) {
            linea(p.cuenta, p.centavos);
            total += p.centavos;
        }
        linea(Contrapartida, -total);
    }

    // The lines of one account as the rule counts them, from MV_ASIENTOS;
    // in `cerrado` the closings that no opening re-opened (debits less credits).
    std::vector<Contado> contados(const std::string &cuenta, std::int64_t *cerrado = nullptr)
    {
        struct Leida
        {
            std::string fecha;
            Clase clase;
            std::int64_t centavos;
            std::int64_t id;
        };
        std::vector<Leida> leidas;
        for (const demotest::Row &r : sql().rows(
                 "SELECT substr(FECHA, 1, 10), ESRESUMEN, ES_SALDO_APERTURA, COALESCE(EsCierre, 0), [DEBE-HABER], "
                 "IMPORTE, ID FROM MV_ASIENTOS WHERE CUENTA = '" +
                 cuenta + "'")) {
            const Clase clase = r[1].number != 0   ? Clase::Resumen
                                : r[3].number != 0 ? Clase::Cierre
                                : r[2].number != 0 ? Clase::Apertura
                                                   : Clase::Movimiento;
            leidas.push_back({r[0].text, clase, r[5].cents() * (r[4].text == "D" ? 1 : -1),
                              std::int64_t(r[6].number)});
        }
        std::sort(leidas.begin(), leidas.end(), [](const Leida &a, const Leida &b) {
            const int ca = a.clase == Clase::Cierre ? 0 : 1, cb = b.clase == Clase::Cierre ? 0 : 1;
            return std::tie(a.fecha, ca, a.id) < std::tie(b.fecha, cb, b.id);
        });
        std::vector<std::int64_t> sinReabrir; // closings not yet re-opened, the latest last
        std::vector<Contado> out;
        for (const Leida &l : leidas) {
            switch (l.clase) {
            case Clase::Resumen:
                break;
            case Clase::Cierre:
                sinReabrir.push_back(l.centavos);
                break;
            case Clase::Apertura:
                if (sinReabrir.empty()) {
                    out.push_back({l.fecha, l.centavos});
                } else {
                    const std::int64_t agrega = l.centavos + sinReabrir.back();
                    sinReabrir.pop_back();
                    if (agrega != 0)
                        out.push_back({l.fecha, agrega});
                }
                break;
            case Clase::Movimiento:
                out.push_back({l.fecha, l.centavos});
                break;
            }
        }
        if (cerrado) {
            *cerrado = 0;
            for (std::int64_t c : sinReabrir)
                *cerrado += c;
        }
        return out;
    }

    // The balances without proformas count as the statements do (there are
    // no proformas here): what the rule gives up to the last line, whole and
    // per unit. The books' balance (the balance kinds', every line but summary
    // lines) differs from it by the closings not re-opened alone.
    void compruebaSaldos()
    {
        auto saldo = [&](const std::string &sql) {
            const auto filas = this->sql().rows(sql);
            return filas.empty() || filas[0][0].null ? std::int64_t(0) : filas[0][0].cents();
        };
        for (const std::string &c : cuentas_) {
            SCOPED_TRACE(libro(c));
            std::int64_t cerrado = 0, regla = 0;
            for (const Contado &x : contados(c, &cerrado))
                regla += x.centavos;
            EXPECT_EQ(pesos(saldo("SELECT SALDO FROM VE_SALDOSCTA_SPROFORMA WHERE CUENTA = '" + c + "'")),
                      pesos(regla));
            EXPECT_EQ(pesos(saldo("SELECT SUM(SALDO) FROM VE_SALDOSCTA_UNEG_SPROFORMA WHERE CUENTA = '" + c + "'")),
                      pesos(regla));
            EXPECT_EQ(pesos(saldo("SELECT SALDO FROM VE_SALDOSCTA WHERE CUENTA = '" + c + "'")),
                      pesos(regla + cerrado));
        }
    }

    std::int64_t saldoAl(const std::string &cuenta, const std::string &fechaIso)
    {
        std::int64_t s = 0;
        for (const Contado &c : contados(cuenta))
            s += c.fecha <= fechaIso ? c.centavos : 0;
        return s;
    }

    // Every account's section of the statement, its running balance checked
    // line by line.
    std::map<std::string, Seccion> secciones(const report::RenderedDocument &doc)
    {
        const std::size_t fecha = columna(doc, "Fecha"), debe = columna(doc, "Debe"), haber = columna(doc, "Haber"),
                          saldo = columna(doc, "Saldo");
        std::map<std::string, Seccion> out;
        Seccion *actual = nullptr;
        for (const report::Line *l : report::test::allLines(doc)) {
            if (l->layout != 0)
                continue;
            if (l->kind == report::LineKind::GroupHeader) {
                actual = &out[l->values.at(0).toString()];
                continue;
            }
            if (!actual)
                continue;
            if (l->kind == report::LineKind::BroughtForward) {
                EXPECT_FALSE(actual->conAnterior) << "one balance brought forward per section";
                actual->conAnterior = true;
                actual->anterior = actual->ultimo = centavos(l->values.at(saldo));
            } else if (l->kind == report::LineKind::Detail) {
                const std::int64_t mueve = centavos(l->values.at(debe)) - centavos(l->values.at(haber));
                EXPECT_EQ(centavos(l->values.at(saldo)), actual->ultimo + mueve)
                    << "running balance on the line of " << l->texts.at(fecha);
                actual->ultimo = centavos(l->values.at(saldo));
                if (mueve != 0)
                    actual->lineas.emplace_back(l->texts.at(fecha), mueve);
            }
        }
        for (auto &[c, s] : out)
            std::sort(s.lineas.begin(), s.lineas.end());
        return out;
    }

    const report::RenderedDocument &estado(const Estado &e, const Periodo &p)
    {
        prepara({e.archivo, 0, false, e.conProforma, [&](Foto &f) {
                     f.ChkImputacion = e.trabajo ? 1 : 0;
                     f.ChkResumenPieEnabled = e.resumenPie;
                     f.ChkResumenPie = e.resumenPie ? 1 : 0;
                     f.setTexto("FECHA_DESDE", p.desde);
                     f.setTexto("FECHA_HASTA", p.hasta);
                     f.setTexto("CUENTA_DESDE", "110301900");
                     f.setTexto("CUENTA_HASTA", "110301999");
                 }});
        return ejecuta();
    }

    // The account's lines as written, for the message of a failure.
    std::string libro(const std::string &cuenta)
    {
        std::string out = "ledger of " + cuenta + " (date, summary, opening, closing, side, amount, ID):";
        for (const demotest::Row &r : sql().rows("SELECT substr(FECHA, 1, 10), ESRESUMEN, ES_SALDO_APERTURA, "
                                                 "COALESCE(EsCierre, 0), [DEBE-HABER], IMPORTE, ID FROM MV_ASIENTOS "
                                                 "WHERE CUENTA = '" +
                                                 cuenta + "' ORDER BY FECHA, ID"))
            out += "\n  " + r[0].text + " " + r[1].text + " " + r[2].text + " " + r[3].text + " " + r[4].text + " " +
                   pesos(r[5].cents()) + " #" + r[6].text;
        return out;
    }

    // The statements over every period against the rule, for every account
    // of the test.
    void compruebaEstados(const std::vector<Periodo> &periodos, const std::vector<Estado> &estados)
    {
        for (const Periodo &p : periodos) {
            const std::string d = iso(p.desde), h = iso(p.hasta);
            std::vector<std::map<std::string, Seccion>> de;
            for (const Estado &e : estados) {
                SCOPED_TRACE(std::string(e.archivo) + " " + p.desde + "-" + p.hasta);
                const report::RenderedDocument &doc = estado(e, p);
                ASSERT_EQ(doc.reportName, std::string(e.archivo) + ".rpt");
                de.push_back(secciones(doc));
            }
            for (const std::string &c : cuentas_) {
                std::int64_t anterior = 0, final = 0;
                std::vector<std::pair<std::string, std::int64_t>> lineas;
                for (const Contado &x : contados(c)) {
                    if (x.fecha > h)
                        continue;
                    final += x.centavos;
                    if (x.fecha < d)
                        anterior += x.centavos;
                    else if (x.centavos != 0)
                        lineas.emplace_back(impresa(x.fecha), x.centavos);
                }
                std::sort(lineas.begin(), lineas.end());
                for (std::size_t t = 0; t < estados.size(); ++t) {
                    SCOPED_TRACE(std::string(estados[t].archivo) + " " + p.desde + "-" + p.hasta + "\n" + libro(c));
                    const auto it = de[t].find(c);
                    if (final == 0 && lineas.empty()) {
                        EXPECT_TRUE(it == de[t].end()) << "nothing owed and nothing moved: no section";
                        continue;
                    }
                    ASSERT_TRUE(it != de[t].end()) << "no section for " << c;
                    const Seccion &s = it->second;
                    EXPECT_TRUE(s.conAnterior);
                    EXPECT_EQ(pesos(s.anterior), pesos(anterior));
                    EXPECT_EQ(s.lineas, lineas);
                    EXPECT_EQ(pesos(s.ultimo), pesos(final));
                }
            }
        }
    }

    std::vector<std::string> cuentas_;

private:
    int numero_ = 0;
};

constexpr const char *A = "110301901";
constexpr const char *B = "110301902";
constexpr const char *C = "110301903";
constexpr const char *D = "110301904";
constexpr const char *E = "110301905";
constexpr const char *F = "110301906";
constexpr const char *G = "110301907";
constexpr const char *H = "110301908";
constexpr const char *I = "110301909";

// One ledger of the table: what happens to its accounts, and balances worked
// out by hand at some dates.
struct Libro
{
    const char *nombre;
    std::vector<const char *> cuentas;
    std::vector<Asiento> asientos;
    std::vector<Control> controles;
};

using K = Clase;

std::vector<Libro> libros()
{
    return {
        {"a re-opening corrected after the closing (+1,000.00)",
         {A},
         {{"2024-03-10", K::Movimiento, {{A, 1000000}}},
          {"2024-06-01", K::Movimiento, {{A, -250000}}},
          {"2024-12-31", K::Cierre, {{A, -750000}}},
          {"2025-01-01", K::Apertura, {{A, 850000}}},
          {"2025-05-05", K::Movimiento, {{A, 120000}}},
          {"2025-12-31", K::Cierre, {{A, -970000}}},
          {"2026-01-01", K::Apertura, {{A, 970000}}},
          {"2026-02-01", K::Movimiento, {{A, -70000}}}},
         {{A, "2024-12-31", 750000}, {A, "2025-01-01", 850000}, {A, "2025-12-31", 970000}, {A, "2026-12-31", 900000}}},
        {"a second opening entry in the year: a branch taken over",
         {B, C},
         {{"2024-04-04", K::Movimiento, {{B, 300000}}},
          {"2024-12-31", K::Cierre, {{B, -300000}}},
          {"2025-01-01", K::Apertura, {{B, 300000}}},
          {"2025-07-01", K::Apertura, {{B, 500000}, {C, 700000}}},
          {"2025-09-01", K::Movimiento, {{C, 50000}}},
          {"2025-12-31", K::Cierre, {{B, -800000}, {C, -750000}}},
          {"2026-01-01", K::Apertura, {{B, 800000}, {C, 750000}}}},
         {{B, "2025-06-30", 300000}, {B, "2025-07-01", 800000}, {C, "2025-07-01", 700000}, {C, "2025-12-31", 750000},
          {B, "2026-12-31", 800000}, {C, "2026-12-31", 750000}}},
        {"a re-opening dated on the closing day (written before the closing)",
         {D},
         {{"2025-04-01", K::Movimiento, {{D, 400000}}},
          {"2025-12-31", K::Apertura, {{D, 400000}}},
          {"2025-12-31", K::Cierre, {{D, -400000}}},
          {"2026-01-15", K::Movimiento, {{D, -100000}}}},
         {{D, "2025-12-31", 400000}, {D, "2026-12-31", 300000}}},
        {"a re-opening of the same amount",
         {E},
         {{"2024-02-01", K::Movimiento, {{E, 200000}}},
          {"2024-12-31", K::Cierre, {{E, -200000}}},
          {"2025-01-01", K::Apertura, {{E, 200000}}},
          {"2025-03-01", K::Movimiento, {{E, -50000}}}},
         {{E, "2024-12-31", 200000}, {E, "2025-01-01", 200000}, {E, "2026-12-31", 150000}}},
        {"an account first used after a closing",
         {F},
         {{"2025-02-10", K::Movimiento, {{F, 330000}}},
          {"2025-08-01", K::Movimiento, {{F, -30000}}},
          {"2025-12-31", K::Cierre, {{F, -300000}}},
          {"2026-01-01", K::Apertura, {{F, 300000}}}},
         {{F, "2024-12-31", 0}, {F, "2025-12-31", 300000}, {F, "2026-12-31", 300000}}},
        {"two closings and re-openings in a row, the second putting back 50.00 less",
         {G},
         {{"2024-05-05", K::Movimiento, {{G, 100000}}},
          {"2024-12-31", K::Cierre, {{G, -100000}}},
          {"2025-01-01", K::Apertura, {{G, 100000}}},
          {"2025-06-01", K::Movimiento, {{G, 60000}}},
          {"2025-12-31", K::Cierre, {{G, -160000}}},
          {"2026-01-01", K::Apertura, {{G, 155000}}}},
         {{G, "2025-01-01", 100000}, {G, "2025-12-31", 160000}, {G, "2026-01-01", 155000}}},
        {"an account closed at zero and re-opened",
         {H},
         {{"2024-05-01", K::Movimiento, {{H, 80000}}},
          {"2024-09-01", K::Movimiento, {{H, -80000}}},
          {"2024-12-31", K::Cierre, {{H, 0}}},
          {"2025-01-01", K::Apertura, {{H, 0}}},
          {"2025-03-01", K::Movimiento, {{H, 25000}}}},
         {{H, "2024-12-31", 0}, {H, "2025-01-01", 0}, {H, "2026-12-31", 25000}}},
        {"balances brought in on the books' first day, then closed and re-opened",
         {I},
         {{"2024-01-01", K::Apertura, {{I, 150000}}},
          {"2024-07-07", K::Movimiento, {{I, 20000}}},
          {"2024-12-31", K::Cierre, {{I, -170000}}},
          {"2025-01-01", K::Apertura, {{I, 170000}}},
          {"2025-03-03", K::Resumen, {{I, 999900}}}},
         {{I, "2024-01-01", 150000}, {I, "2024-12-31", 170000}, {I, "2026-12-31", 170000}}},
    };
}

// Every ledger of the table in one demo copy: the hand-worked balances agree
// with the rule; both statements (and the one read from the ledger without
// proformas and with the summary footer) follow it over periods that end on
// a closing day, cross a year's end, start with the ledger, or hold the day
// of a re-opening alone; and so do the balances without proformas.
TEST_F(AperturasDelEstado, EachLedgerOfTheTableInTheStatementsAndBalances)
{
    ASSERT_TRUE(demoPorDefecto);
    const std::vector<Libro> tabla = libros();
    for (const Libro &caso : tabla) {
        for (const char *c : caso.cuentas)
            cuenta(c);
        for (const Asiento &a : caso.asientos)
            escribe(a);
    }
    for (const Libro &caso : tabla) {
        SCOPED_TRACE(caso.nombre);
        for (const Control &k : caso.controles)
            EXPECT_EQ(pesos(saldoAl(k.cuenta, k.fecha)), pesos(k.centavos)) << k.cuenta << " at the end of " << k.fecha;
    }
    compruebaEstados({{"01/01/2024", "31/12/2024"},
                      {"31/12/2024", "31/12/2024"},
                      {"01/10/2024", "31/03/2025"},
                      {"01/01/2025", "31/12/2025"},
                      {"31/12/2025", "31/12/2025"},
                      {"01/07/2025", "28/02/2026"},
                      {"01/01/2024", "31/12/2026"}},
                     {{"RP_CTACTE2"},
                      {"RP_CTACTE", true},
                      {"RP_CTACTE2S", false, false},
                      {"RP_CTACTEDET", false, true, true}});
    compruebaSaldos();
}

// Random ledgers with corrections (fixed seed): movements, balances brought
// in during the year, closings of the books' balance at each year's end,
// sometimes repeated, re-opened the next day or on the closing day, by the
// same amount or corrected, or not at all; both statements over fixed and
// random periods and the balances follow the rule for every account.
TEST_F(AperturasDelEstado, RandomLedgersWithCorrectionsInBothStatementsAndBalances)
{
    ASSERT_TRUE(demoPorDefecto);
    std::mt19937 azar(93031);
    auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    auto dia = [&](int anio) {
        char t[16];
        std::snprintf(t, sizeof t, "%04d-%02d-%02d", anio, entre(1, 12), entre(1, 28));
        return std::string(t);
    };
    for (int n = 0; n < 16; ++n)
        cuenta(std::to_string(110301930 + n));
    std::map<std::string, int> visto; // what the seed made, so that a change of it keeps every case
    for (const std::string &c : cuentas_) {
        std::vector<Asiento> asientos;
        auto agrega = [&](const std::string &fecha, Clase clase, std::int64_t centavos) {
            asientos.push_back({fecha, clase, {{c, centavos}}});
        };
        for (int anio = 2024; anio <= 2026; ++anio) {
            std::vector<std::pair<std::string, std::int64_t>> delAnio;
            for (int k = entre(0, 6); k > 0; --k)
                delAnio.emplace_back(dia(anio), std::int64_t(entre(-300000, 500000)));
            std::sort(delAnio.begin(), delAnio.end());
            const bool traeSaldo = entre(0, 9) == 0;
            const std::string traidoEl = dia(anio);
            for (const auto &[fecha, centavos] : delAnio)
                agrega(fecha, Clase::Movimiento, centavos);
            if (traeSaldo) {
                agrega(traidoEl, Clase::Apertura, entre(1, 800000));
                ++visto["balances brought in during a year"];
            }
            if (entre(0, 9) == 0) {
                agrega(dia(anio), Clase::Resumen, entre(1, 800000));
                ++visto["a summary line"];
            }
            std::stable_sort(asientos.begin(), asientos.end(),
                             [](const Asiento &a, const Asiento &b) { return a.fecha < b.fecha; });
            if (anio == 2026)
                break;
            std::int64_t libros = 0; // every line but summary lines: what a closing takes out
            for (const Asiento &a : asientos)
                libros += a.clase == Clase::Resumen ? 0 : a.partes[0].centavos;
            if (entre(0, 9) == 0) { // settled before the year's end: closed at zero
                agrega(std::to_string(anio) + "-12-30", Clase::Movimiento, -libros);
                libros = 0;
                ++visto["closed at zero"];
            }
            if (entre(0, 9) == 0) {
                ++visto["a year not closed"];
                continue;
            }
            const std::string cierre = std::to_string(anio) + "-12-31";
            std::vector<std::int64_t> cerrados{-libros};
            if (entre(0, 6) == 0) {
                cerrados.push_back(std::int64_t(entre(-100000, 100000)));
                ++visto["closed twice"];
            }
            for (std::int64_t x : cerrados)
                agrega(cierre, Clase::Cierre, x);
            for (auto it = cerrados.rbegin(); it != cerrados.rend(); ++it) {
                const int suerte = entre(0, 19);
                if (suerte == 0) {
                    ++visto["a closing never re-opened"];
                    continue;
                }
                const std::string fecha = suerte <= 3 ? cierre : std::to_string(anio + 1) + "-01-01";
                const std::int64_t correccion = entre(0, 3) == 0 ? entre(-200000, 200000) : 0;
                agrega(fecha, Clase::Apertura, -*it + correccion);
                ++visto[suerte <= 3 ? "re-opened on the closing day" : "re-opened the next day"];
                ++visto[correccion != 0 ? "a corrected re-opening" : "a re-opening of the same amount"];
            }
        }
        for (const Asiento &a : asientos)
            escribe(a);
    }
    for (const char *caso :
         {"balances brought in during a year", "a summary line", "closed at zero", "a year not closed", "closed twice",
          "a closing never re-opened", "re-opened on the closing day", "re-opened the next day",
          "a corrected re-opening", "a re-opening of the same amount"})
        EXPECT_GT(visto[caso], 0) << "the random ledgers hold no case of " << caso;
    std::vector<Periodo> periodos{{"01/01/2024", "31/12/2024"}, {"31/12/2024", "31/12/2024"},
                                  {"01/01/2025", "31/12/2025"}, {"01/07/2025", "30/06/2026"},
                                  {"01/01/2024", "31/12/2026"}};
    for (int k = 0; k < 4; ++k) {
        std::string a = dia(entre(2024, 2026)), b = dia(entre(2024, 2026));
        if (b < a)
            std::swap(a, b);
        periodos.push_back({impresa(a), impresa(b)});
    }
    compruebaEstados(periodos, ambos);
    compruebaSaldos();
}

} // namespace
} // namespace reportstest
