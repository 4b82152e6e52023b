// Opening and closing entries counted by what they change. Small ledgers
// written here on customers' accounts of their own (each entry balanced
// against an account of its own), run through the account statements (the
// ones read from the ledger, the per-unit one and the one built on the work
// table) over several periods: the balance brought forward, every line with
// its running balance and the closing balance equal what the rule below
// gives, worked out here in whole cents from the lines read back from
// MV_ASIENTOS; and wherever the rule says the account holds what the books
// hold, the statement's balance equals the books' (every line but summary
// lines up to the date).
//
// The rule, per account as a whole and per account and business unit: summary
// lines do not count. The closing lines on the account on one day are one
// closing, and its opening lines of one day one opening, whatever the number
// of entries: their lines are summed. An opening re-opens the latest closing,
// dated on or before it, that no earlier opening re-opened (on one day the
// closing comes before the opening); it counts by its sum plus the closing's
// (debits less credits each): not at all when that is 0, the difference on
// its own date otherwise, and its whole sum when there is no closing to
// re-open. A closing never re-opened counts its sum at the end of its own day,
// after every other line of it: a period ending on that day ends before it,
// a period that holds that day and goes past it lists it as the day's last
// line, and a period starting after it brings it forward.
#include "ledger_reports_fixture.h"

#include "db/demo_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

namespace reportstest {
namespace {

using Foto = report_form::FotoFormulario;

const bool demoPorDefecto = (demotest::setDemoOptions(20000), true);

constexpr const char *Unidad1 = "   1";
constexpr const char *Unidad2 = "   2";

enum class Clase { Movimiento, Cierre, Apertura, Resumen };

// One line of an entry on an account under test: debits less credits, in a
// business unit.
struct Parte
{
    std::string cuenta;
    std::int64_t centavos;
    std::string unidad = Unidad1;
};

// One balanced entry: its lines on the accounts under test and, written by
// the fixture, the line that balances it on an account that is not checked.
struct Asiento
{
    std::string fecha; // ISO
    Clase clase;
    std::vector<Parte> partes;
    const char *tc = nullptr; // the voucher type; by default "AS" for entries, "ND" for movements
};

// A balance the ledger must show, worked out by hand: what the account owes
// at the end of the day.
struct Control
{
    std::string cuenta;
    std::string fecha;
    std::int64_t centavos;
    std::string unidad = {}; // empty: the account as a whole
};

// A line as the statements count it.
struct Contado
{
    std::string fecha; // ISO
    std::int64_t centavos;
    bool alCierre = false;     // at the end of its day: a closing never re-opened
    std::string comprobante{}; // as printed, for an opening or closing
};

// A line as a statement prints it, in its order.
struct Impresa
{
    std::string fecha; // printed
    std::string comprobante;
    std::string detalle;
    std::int64_t mueve;
};

struct Seccion
{
    bool conAnterior = false;
    std::int64_t anterior = 0;
    std::int64_t ultimo = 0;
    std::vector<std::pair<std::string, std::int64_t>> lineas; // printed date, movement
    std::vector<Impresa> orden;                               // every line as printed, in order
    std::map<std::string, std::int64_t> alDia;                // ISO date, balance at the end of it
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
    bool porUnidad = false; // one section per unit and account
};

const std::vector<Estado> ambos = {{"RP_CTACTE2"}, {"RP_CTACTE", true}};
const Estado porUnidad{"RP_CTACTE2UNEG", false, true, false, true};

// The day before an ISO date.
std::string diaAnterior(const std::string &fechaIso)
{
    using namespace std::chrono;
    const year_month_day d{sys_days{year_month_day{year{std::stoi(fechaIso.substr(0, 4))},
                                                   month{unsigned(std::stoi(fechaIso.substr(5, 2)))},
                                                   day{unsigned(std::stoi(fechaIso.substr(8, 2)))}}} -
                           days{1}};
    char t[16];
    std::snprintf(t, sizeof t, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
    return t;
}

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
        ASSERT_EQ(
            sql().scalar("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO BETWEEN '110301900' AND '110301999'").number, 0)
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
        const std::string tc = a.tc ? a.tc : cierre || apertura || a.clase == Clase::Resumen ? "AS" : "ND";
        std::int64_t total = 0;
        int secuencia = 0;
        const std::string detalle = cierre ? "Cierre " : apertura ? "Apertura " : "Prueba ";
        auto linea = [&](const std::string &cuenta, std::int64_t c, const std::string &unidad) {
            const std::int64_t importe = c < 0 ? -c : c;
            sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, "
                       "SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, UNEGOCIO, ESRESUMEN, "
                       "ES_SALDO_APERTURA, EsCierre) VALUES (" +
                       a.fecha.substr(0, 4) + ", " + std::to_string(std::stoi(a.fecha.substr(5, 2))) + ", " +
                       std::to_string(900000 + numero_) + ", " + std::to_string(++secuencia) + ", '" + a.fecha +
                       "', '" + tc + "', '0009', '" + std::to_string(10000000 + numero_) + "', 'X', '" + cuenta +
                       "', '" + (c < 0 ? "H" : "D") + "', " + pesos(importe) + ", '" + detalle +
                       std::to_string(numero_) + "', '" + unidad + "', " + (a.clase == Clase::Resumen ? "1" : "0") +
                       ", " + (apertura ? "1" : "0") + ", " + (cierre ? "1" : "0") + ")");
        };
        for (const Parte &p : a.partes) {
            linea(p.cuenta, p.centavos, p.unidad);
            total += p.centavos;
        }
        linea(Contrapartida, -total, Unidad1);
    }

    // The rule worked out for one account, as a whole (`unidad` empty) or in
    // one business unit, from MV_ASIENTOS: what counts, by the date it counts
    // on; each closing re-opened with the date of its re-opening, and the
    // dates of the closings never re-opened.
    struct Regla
    {
        std::vector<Contado> contados;
        std::vector<std::pair<std::string, std::string>> reabiertos; // closing date, re-opening date
        std::vector<std::string> sinReabrir;                         // closing dates
    };

    Regla regla(const std::string &cuenta, const std::string &unidad = {})
    {
        struct Entrada
        {
            std::string fecha;
            Clase clase;
            std::int64_t centavos = 0;
            std::int64_t primera = 0; // its first line's ID
            std::string comprobante;  // its first line's voucher
        };
        std::map<std::string, Entrada> entradas; // per date and kind
        Regla out;
        for (const demotest::Row &r : sql().rows(
                 "SELECT substr(FECHA, 1, 10), ESRESUMEN, ES_SALDO_APERTURA, COALESCE(EsCierre, 0), [DEBE-HABER], "
                 "IMPORTE, ID, TC || ' ' || SUCURSAL || '-' || NUMERO || LETRA FROM MV_ASIENTOS WHERE CUENTA = '" +
                 cuenta + "'" + (unidad.empty() ? std::string() : " AND UNEGOCIO = '" + unidad + "'"))) {
            const Clase clase = r[1].number != 0   ? Clase::Resumen
                                : r[3].number != 0 ? Clase::Cierre
                                : r[2].number != 0 ? Clase::Apertura
                                                   : Clase::Movimiento;
            const std::int64_t centavos = r[5].cents() * (r[4].text == "D" ? 1 : -1);
            const std::int64_t id = std::int64_t(r[6].number);
            if (clase == Clase::Movimiento)
                out.contados.push_back({r[0].text, centavos});
            if (clase != Clase::Cierre && clase != Clase::Apertura)
                continue;
            Entrada &e = entradas[r[0].text + (clase == Clase::Cierre ? "C" : "A")];
            if (e.primera == 0 || id < e.primera) {
                e.primera = id;
                e.comprobante = r[7].text;
            }
            e.fecha = r[0].text;
            e.clase = clase;
            e.centavos += centavos;
        }
        // By date, on one day the closing before the opening.
        std::vector<Entrada> orden;
        for (const auto &[clave, e] : entradas)
            orden.push_back(e);
        std::sort(orden.begin(), orden.end(), [](const Entrada &a, const Entrada &b) {
            const int ca = a.clase == Clase::Cierre ? 0 : 1, cb = b.clase == Clase::Cierre ? 0 : 1;
            return std::tie(a.fecha, ca) < std::tie(b.fecha, cb);
        });
        std::vector<Entrada> sinReabrir; // closings not yet re-opened, the latest last
        for (const Entrada &e : orden) {
            if (e.clase == Clase::Cierre) {
                sinReabrir.push_back(e);
            } else if (sinReabrir.empty()) {
                out.contados.push_back({e.fecha, e.centavos, false, e.comprobante});
            } else {
                out.contados.push_back({e.fecha, e.centavos + sinReabrir.back().centavos, false, e.comprobante});
                out.reabiertos.emplace_back(sinReabrir.back().fecha, e.fecha);
                sinReabrir.pop_back();
            }
        }
        for (const Entrada &c : sinReabrir) {
            out.contados.push_back({c.fecha, c.centavos, true, c.comprobante});
            out.sinReabrir.push_back(c.fecha);
        }
        return out;
    }

    // Whether a statement of the period [desde, hasta] holds what the line
    // counts: a closing never re-opened only when the period goes past its day.
    static bool enElPeriodo(const Contado &x, const std::string &desde, const std::string &hasta)
    {
        return desde <= x.fecha && (x.fecha < hasta || (x.fecha == hasta && !x.alCierre));
    }

    // The books' balance at the end of the day: every line but summary lines,
    // summed here apart from the rule.
    std::int64_t enLosLibros(const std::string &cuenta, const std::string &unidad, const std::string &fechaIso)
    {
        std::int64_t s = 0;
        for (const demotest::Row &r :
             sql().rows("SELECT [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE ESRESUMEN = 0 AND CUENTA = '" + cuenta +
                        "' AND substr(FECHA, 1, 10) <= '" + fechaIso + "'" +
                        (unidad.empty() ? std::string() : " AND UNEGOCIO = '" + unidad + "'")))
            s += r[1].cents() * (r[0].text == "D" ? 1 : -1);
        return s;
    }

    // Whether a statement's balance at the end of the day equals the books':
    // not from a closing's day to the day before its re-opening, nor on the
    // day of a closing never re-opened when the period ends on it (the
    // statement ends before the closing, the books after it).
    static bool comoLosLibros(const Regla &r, const std::string &fechaIso, const std::string &hastaIso)
    {
        for (const auto &[cierre, reapertura] : r.reabiertos)
            if (cierre <= fechaIso && fechaIso < reapertura)
                return false;
        for (const std::string &cierre : r.sinReabrir)
            if (cierre == fechaIso && fechaIso == hastaIso)
                return false;
        return true;
    }

    // Whether the balance brought forward into a period starting on the day
    // equals the books' at the end of the day before: not while a closing
    // before that day waits for a re-opening dated on it or later.
    static bool traeComoLosLibros(const Regla &r, const std::string &desdeIso)
    {
        for (const auto &[cierre, reapertura] : r.reabiertos)
            if (cierre < desdeIso && desdeIso <= reapertura)
                return false;
        return true;
    }

    std::vector<std::string> unidades(const std::string &cuenta)
    {
        std::vector<std::string> out;
        for (const demotest::Row &r :
             sql().rows("SELECT DISTINCT UNEGOCIO FROM MV_ASIENTOS WHERE CUENTA = '" + cuenta + "' ORDER BY 1"))
            out.push_back(r[0].text);
        return out;
    }

    // The balances without proformas count as the statements do (there are
    // no proformas here): what the rule gives up to the last line, whole and
    // per unit; both equal the books' once every closing is re-opened or
    // past its day.
    void compruebaSaldos()
    {
        auto saldo = [&](const std::string &sql) {
            const auto filas = this->sql().rows(sql);
            return filas.empty() || filas[0][0].null ? std::int64_t(0) : filas[0][0].cents();
        };
        auto suma = [](const Regla &r) {
            std::int64_t s = 0;
            for (const Contado &x : r.contados)
                s += x.centavos;
            return s;
        };
        for (const std::string &c : cuentas_) {
            SCOPED_TRACE(libro(c));
            EXPECT_EQ(pesos(saldo("SELECT SALDO FROM VE_SALDOSCTA_SPROFORMA WHERE CUENTA = '" + c + "'")),
                      pesos(suma(regla(c))));
            for (const std::string &u : unidades(c))
                EXPECT_EQ(pesos(saldo("SELECT SALDO FROM VE_SALDOSCTA_UNEG_SPROFORMA WHERE CUENTA = '" + c +
                                      "' AND UNEGOCIO = '" + u + "'")),
                          pesos(suma(regla(c, u))))
                    << "unit " << u;
            EXPECT_EQ(pesos(saldo("SELECT SALDO FROM VE_SALDOSCTA WHERE CUENTA = '" + c + "'")), pesos(suma(regla(c))));
        }
    }

    // The balance at the end of the day as a statement ending on it shows it.
    std::int64_t saldoAl(const std::string &cuenta, const std::string &fechaIso, const std::string &unidad = {})
    {
        std::int64_t s = 0;
        for (const Contado &c : regla(cuenta, unidad).contados)
            s += enElPeriodo(c, "", fechaIso) ? c.centavos : 0;
        return s;
    }

    // Every section of the statement (per unit and account, the unit empty
    // on a statement of whole accounts), its running balance checked line by
    // line; the balance at the end of each printed day kept.
    std::map<std::string, Seccion> secciones(const report::RenderedDocument &doc, bool porUnidad)
    {
        const std::size_t fecha = columna(doc, "Fecha"), debe = columna(doc, "Debe"), haber = columna(doc, "Haber"),
                          saldo = columna(doc, "Saldo"), comprobante = columna(doc, "Comprobante"),
                          detalle = columna(doc, "Detalle");
        std::map<std::string, Seccion> out;
        Seccion *actual = nullptr;
        std::string unidad;
        for (const report::Line *l : report::test::allLines(doc)) {
            if (l->layout != 0)
                continue;
            if (l->kind == report::LineKind::GroupHeader) {
                if (porUnidad && l->level == 0) {
                    unidad = l->values.at(0).toString();
                    actual = nullptr;
                } else {
                    actual = &out[unidad + "|" + l->values.at(0).toString()];
                }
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
                actual->alDia[iso(l->texts.at(fecha))] = actual->ultimo;
                actual->orden.push_back({l->texts.at(fecha), l->texts.at(comprobante), l->texts.at(detalle), mueve});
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
                     if (e.porUnidad) {
                         f.chkPorUnegocio = 1;
                         for (auto &item : f.LstUneg)
                             item.Selected = item.Text.rfind(Unidad1, 0) == 0 || item.Text.rfind(Unidad2, 0) == 0;
                     }
                 }});
        return ejecuta();
    }

    // The account's lines as written, for the message of a failure.
    std::string libro(const std::string &cuenta)
    {
        std::string out = "ledger of " + cuenta + " (date, summary, opening, closing, side, amount, unit, entry, ID):";
        for (const demotest::Row &r : sql().rows("SELECT substr(FECHA, 1, 10), ESRESUMEN, ES_SALDO_APERTURA, "
                                                 "COALESCE(EsCierre, 0), [DEBE-HABER], IMPORTE, UNEGOCIO, "
                                                 "[NUMERO ASIENTO], ID FROM MV_ASIENTOS WHERE CUENTA = '" +
                                                 cuenta + "' ORDER BY FECHA, ID"))
            out += "\n  " + r[0].text + " " + r[1].text + " " + r[2].text + " " + r[3].text + " " + r[4].text + " " +
                   pesos(r[5].cents()) + " [" + r[6].text + "] n" + r[7].text + " #" + r[8].text;
        return out;
    }

    // One section of a statement against the rule: the balance brought
    // forward, the lines and the closing balance, a closing never re-opened
    // as the last line of its day with its own voucher; and, at the start of
    // the period and at the end of each printed day and of the period where
    // the rule says so, against the books.
    void compruebaSeccion(const std::map<std::string, Seccion> &de, const std::string &cuenta,
                          const std::string &unidad, const Periodo &p)
    {
        const std::string d = iso(p.desde), h = iso(p.hasta);
        const Regla r = regla(cuenta, unidad);
        std::int64_t anterior = 0, final = 0;
        std::vector<std::pair<std::string, std::int64_t>> lineas;
        std::vector<const Contado *> alCierre;
        for (const Contado &x : r.contados) {
            if (x.fecha < d) {
                anterior += x.centavos;
                final += x.centavos;
            } else if (enElPeriodo(x, d, h)) {
                final += x.centavos;
                if (x.centavos != 0)
                    lineas.emplace_back(impresa(x.fecha), x.centavos);
                if (x.alCierre && x.centavos != 0)
                    alCierre.push_back(&x);
            }
        }
        std::sort(lineas.begin(), lineas.end());
        const auto it = de.find(unidad + "|" + cuenta);
        if (final == 0 && lineas.empty()) {
            EXPECT_TRUE(it == de.end()) << "nothing owed and nothing moved: no section";
            return;
        }
        ASSERT_TRUE(it != de.end()) << "no section for " << cuenta << " [" << unidad << "]";
        const Seccion &s = it->second;
        EXPECT_TRUE(s.conAnterior);
        EXPECT_EQ(pesos(s.anterior), pesos(anterior));
        EXPECT_EQ(s.lineas, lineas);
        EXPECT_EQ(pesos(s.ultimo), pesos(final));
        for (const Contado *x : alCierre) {
            const auto ultima = std::find_if(s.orden.rbegin(), s.orden.rend(),
                                             [&](const Impresa &l) { return l.fecha == impresa(x->fecha); });
            ASSERT_TRUE(ultima != s.orden.rend());
            EXPECT_EQ(ultima->mueve, x->centavos) << "the closing is the last line of " << x->fecha;
            EXPECT_EQ(ultima->comprobante, x->comprobante) << "the closing's own voucher";
        }
        if (traeComoLosLibros(r, d)) {
            EXPECT_EQ(pesos(s.anterior), pesos(enLosLibros(cuenta, unidad, diaAnterior(d))))
                << "brought forward as the books hold it at the end of the day before " << d;
        }
        if (resultados_.count(cuenta) &&
            std::find(r.sinReabrir.begin(), r.sinReabrir.end(), diaAnterior(d)) != r.sinReabrir.end()) {
            EXPECT_EQ(pesos(s.anterior), "0.00") << "a result account opens the day after its closing at 0.00";
        }
        std::map<std::string, std::int64_t> alDia = s.alDia;
        alDia[h] = s.ultimo;
        for (const auto &[dia, saldo] : alDia) {
            if (comoLosLibros(r, dia, h)) {
                EXPECT_EQ(pesos(saldo), pesos(enLosLibros(cuenta, unidad, dia))) << "the books at the end of " << dia;
            }
        }
    }

    // The ledgers of a table written (the type is the table's, declared below).
    template <class Libros> void escribeLibros(const Libros &tabla)
    {
        for (const auto &caso : tabla) {
            for (const char *c : caso.cuentas)
                cuenta(c);
            for (const auto &a : caso.asientos)
                escribe(a);
        }
    }

    // The balances worked out by hand in a table against the rule.
    template <class Libros> void compruebaControles(const Libros &tabla)
    {
        for (const auto &caso : tabla) {
            SCOPED_TRACE(caso.nombre);
            for (const auto &k : caso.controles)
                EXPECT_EQ(pesos(saldoAl(k.cuenta, k.fecha, k.unidad)), pesos(k.centavos))
                    << k.cuenta << " [" << k.unidad << "] at the end of " << k.fecha;
        }
    }

    // The statements over every period against the rule, for every account
    // of the test (and every unit of it, on a statement per unit).
    void compruebaEstados(const std::vector<Periodo> &periodos, const std::vector<Estado> &estados)
    {
        for (const Periodo &p : periodos) {
            for (const Estado &e : estados) {
                SCOPED_TRACE(std::string(e.archivo) + " " + p.desde + "-" + p.hasta);
                const report::RenderedDocument &doc = estado(e, p);
                ASSERT_EQ(doc.reportName, std::string(e.archivo) + ".rpt");
                const std::map<std::string, Seccion> de = secciones(doc, e.porUnidad);
                for (const std::string &c : cuentas_) {
                    SCOPED_TRACE(libro(c));
                    if (!e.porUnidad) {
                        compruebaSeccion(de, c, {}, p);
                        continue;
                    }
                    for (const std::string &u : unidades(c)) {
                        SCOPED_TRACE("unit [" + u + "]");
                        compruebaSeccion(de, c, u, p);
                    }
                }
            }
        }
    }

    std::vector<std::string> cuentas_;
    std::set<std::string> resultados_; // result accounts: closed and never re-opened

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
constexpr const char *J = "110301910";
constexpr const char *L = "110301911";
constexpr const char *M = "110301912";
constexpr const char *N = "110301913";
constexpr const char *O = "110301914";
constexpr const char *P = "110301915";
constexpr const char *R = "110301916";
constexpr const char *S = "110301917";
constexpr const char *T = "110301918";
constexpr const char *V = "110301919";
constexpr const char *W = "110301920";
constexpr const char *X = "110301921";
constexpr const char *Y = "110301922";
constexpr const char *Z1 = "110301923";
constexpr const char *Z2 = "110301924";
constexpr const char *Z3 = "110301925";
constexpr const char *Z4 = "110301926";
constexpr const char *U1 = Unidad1;
constexpr const char *U2 = Unidad2;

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

// Closings that no opening re-opens, closings of one day re-opened together
// and openings of one day that together put back what was closed, whole and
// per unit.
std::vector<Libro> cierresDelDia()
{
    return {
        {"a sales account closed and never re-opened: 2,250.25 of 2025 sales, then 300.00 on 15/01/2026",
         {R},
         {{"2025-03-15", K::Movimiento, {{R, -150000}}},
          // Sales of the closing's day, of voucher types that sort before and after its own.
          {"2025-12-31", K::Movimiento, {{R, -50000}}, "ND"},
          {"2025-12-31", K::Movimiento, {{R, -25025}}, "AB"},
          {"2025-12-31", K::Cierre, {{R, 225025}}},
          {"2026-01-15", K::Movimiento, {{R, -30000}}}},
         {{R, "2025-12-31", -225025}, {R, "2026-01-01", 0}, {R, "2026-01-31", -30000}}},
        {"two closing entries (1,000.00 and 2,000.00) re-opened by one entry of 3,000.00",
         {S},
         {{"2025-06-01", K::Movimiento, {{S, 300000}}},
          {"2025-12-31", K::Cierre, {{S, -100000}}},
          {"2025-12-31", K::Cierre, {{S, -200000}}},
          {"2026-01-01", K::Apertura, {{S, 300000}}}},
         {{S, "2025-12-31", 300000}, {S, "2026-01-01", 300000}}},
        {"sales closed per unit (1,250.25 and 1,000.00) and never re-opened, then 300.00 in unit 2",
         {T},
         {{"2025-04-01", K::Movimiento, {{T, -125025, U1}}},
          {"2025-05-01", K::Movimiento, {{T, -100000, U2}}},
          {"2025-12-31", K::Cierre, {{T, 125025, U1}, {T, 100000, U2}}},
          {"2026-01-15", K::Movimiento, {{T, -30000, U2}}}},
         {{T, "2025-12-31", -225025},
          {T, "2026-01-01", 0},
          {T, "2025-12-31", -125025, U1},
          {T, "2026-01-01", 0, U1},
          {T, "2025-12-31", -100000, U2},
          {T, "2026-01-31", -30000, U2}}},
        {"two closing entries in two units re-opened by one entry in both",
         {V},
         {{"2025-05-01", K::Movimiento, {{V, 300000, U1}}},
          {"2025-06-01", K::Movimiento, {{V, 150000, U2}}},
          {"2025-12-31", K::Cierre, {{V, -100000, U1}, {V, -50000, U2}}},
          {"2025-12-31", K::Cierre, {{V, -200000, U1}, {V, -100000, U2}}},
          {"2026-01-01", K::Apertura, {{V, 300000, U1}, {V, 150000, U2}}}},
         {{V, "2025-12-31", 450000},
          {V, "2026-01-01", 450000},
          {V, "2026-01-01", 300000, U1},
          {V, "2026-01-01", 150000, U2}}},
        {"two opening entries of one day putting back what one closing took out (6,000.00 less 1,000.00)",
         {W},
         {{"2025-02-01", K::Movimiento, {{W, 500000}}},
          {"2025-12-31", K::Cierre, {{W, -500000}}},
          {"2026-01-01", K::Apertura, {{W, 600000}}},
          {"2026-01-01", K::Apertura, {{W, -100000}}}},
         {{W, "2025-12-31", 500000}, {W, "2026-01-01", 500000}}},
        {"two closing entries of one day (2,489.67 and -814.48), one re-opened that day, more put back the next",
         {X},
         {{"2025-03-03", K::Movimiento, {{X, 248967}}},
          {"2025-12-31", K::Cierre, {{X, -248967}}},
          {"2025-12-31", K::Cierre, {{X, 81448}}},
          {"2025-12-31", K::Apertura, {{X, -81448}}},
          {"2026-01-01", K::Apertura, {{X, 330283}}}},
         {{X, "2025-12-31", 0}, {X, "2026-01-01", 330283}}},
        {"the same closing entries keyed the other way round",
         {Y},
         {{"2025-03-03", K::Movimiento, {{Y, 248967}}},
          {"2025-12-31", K::Cierre, {{Y, 81448}}},
          {"2025-12-31", K::Cierre, {{Y, -248967}}},
          {"2025-12-31", K::Apertura, {{Y, -81448}}},
          {"2026-01-01", K::Apertura, {{Y, 330283}}}},
         {{Y, "2025-12-31", 0}, {Y, "2026-01-01", 330283}}},
        // A server's datetime column may carry a time of day: a day is a day whatever its hour.
        {"closings of one day at 17:00 (700.00) and 18:00 (500.00) re-opened by one entry of 1,200.00",
         {Z1},
         {{"2025-06-01", K::Movimiento, {{Z1, 120000}}},
          {"2025-12-31 17:00:00", K::Cierre, {{Z1, -70000}}},
          {"2025-12-31 18:00:00", K::Cierre, {{Z1, -50000}}},
          {"2026-01-01", K::Apertura, {{Z1, 120000}}}},
         {{Z1, "2025-12-31", 120000}, {Z1, "2026-01-01", 120000}}},
        {"a re-opening of 1,200.00 timed at 09:00 before its closing at 18:00 the same day",
         {Z2},
         {{"2025-06-01", K::Movimiento, {{Z2, 120000}}},
          {"2025-12-31 09:00:00", K::Apertura, {{Z2, 120000}}},
          {"2025-12-31 18:00:00", K::Cierre, {{Z2, -120000}}},
          {"2026-01-15", K::Movimiento, {{Z2, -20000}}}},
         {{Z2, "2025-12-31", 120000}, {Z2, "2026-01-01", 120000}, {Z2, "2026-01-31", 100000}}},
        {"sales closed at 17:00 and never re-opened, with sales of the closing's day",
         {Z3},
         {{"2025-03-15", K::Movimiento, {{Z3, -150000}}},
          {"2025-12-31", K::Movimiento, {{Z3, -50000}}},
          {"2025-12-31 17:00:00", K::Cierre, {{Z3, 200000}}},
          {"2026-01-15", K::Movimiento, {{Z3, -30000}}}},
         {{Z3, "2025-12-31", -200000}, {Z3, "2026-01-01", 0}, {Z3, "2026-01-31", -30000}}},
    };
}

std::vector<Libro> libros()
{
    std::vector<Libro> out = {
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
         {{B, "2025-06-30", 300000},
          {B, "2025-07-01", 800000},
          {C, "2025-07-01", 700000},
          {C, "2025-12-31", 750000},
          {B, "2026-12-31", 800000},
          {C, "2026-12-31", 750000}}},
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
        {"closed per unit (4,000.00 and 6,000.00) in one entry, re-opened by one line of 10,000.00",
         {J},
         {{"2025-03-10", K::Movimiento, {{J, 400000, U1}}},
          {"2025-04-10", K::Movimiento, {{J, 600000, U2}}},
          {"2025-12-31", K::Cierre, {{J, -400000, U1}, {J, -600000, U2}}},
          {"2026-01-01", K::Apertura, {{J, 1000000, U1}}}},
         {{J, "2025-12-31", 1000000},
          {J, "2026-01-01", 1000000},
          {J, "2026-12-31", 1000000},
          {J, "2025-12-31", 400000, U1},
          {J, "2025-12-31", 600000, U2},
          {J, "2026-01-01", 1000000, U1},
          {J, "2026-01-01", 0, U2}}},
        {"closed and re-opened per unit by the same amounts",
         {L},
         {{"2025-03-10", K::Movimiento, {{L, 400000, U1}}},
          {"2025-04-10", K::Movimiento, {{L, 600000, U2}}},
          {"2025-12-31", K::Cierre, {{L, -400000, U1}, {L, -600000, U2}}},
          {"2026-01-01", K::Apertura, {{L, 400000, U1}, {L, 600000, U2}}}},
         {{L, "2026-01-01", 1000000}, {L, "2026-01-01", 400000, U1}, {L, "2026-01-01", 600000, U2}}},
        {"a result account closed and never re-opened: 3,000.00 of sales, then 500.00 in January",
         {M},
         {{"2025-05-05", K::Movimiento, {{M, -300000}}},
          {"2025-12-31", K::Cierre, {{M, 300000}}},
          {"2026-01-20", K::Movimiento, {{M, -50000}}}},
         {{M, "2025-12-31", -300000}, {M, "2026-01-01", 0}, {M, "2026-01-31", -50000}}},
        {"a customer whose re-opening is missing",
         {N},
         {{"2025-06-01", K::Movimiento, {{N, 250000}}},
          {"2025-12-31", K::Cierre, {{N, -250000}}},
          {"2026-02-01", K::Movimiento, {{N, 10000}}}},
         {{N, "2025-12-31", 250000}, {N, "2026-01-01", 0}, {N, "2026-02-01", 10000}}},
        {"closed by three lines, re-opened by two adding 200.00",
         {O},
         {{"2025-02-02", K::Movimiento, {{O, 300000}}},
          {"2025-03-03", K::Movimiento, {{O, 200000}}},
          {"2025-12-31", K::Cierre, {{O, -100000}, {O, -150000}, {O, -250000}}},
          {"2026-01-01", K::Apertura, {{O, 300000}, {O, 220000}}}},
         {{O, "2025-12-31", 500000}, {O, "2026-01-01", 520000}}},
        {"closed in two units, re-opened in one",
         {P},
         {{"2025-03-10", K::Movimiento, {{P, 400000, U1}}},
          {"2025-04-10", K::Movimiento, {{P, 600000, U2}}},
          {"2025-12-31", K::Cierre, {{P, -400000, U1}, {P, -600000, U2}}},
          {"2026-01-01", K::Apertura, {{P, 400000, U1}}}},
         {{P, "2025-12-31", 1000000},
          {P, "2026-01-01", 400000},
          {P, "2026-01-01", 400000, U1},
          {P, "2025-12-31", 600000, U2},
          {P, "2026-01-01", 0, U2}}},
    };
    for (Libro &l : cierresDelDia())
        out.push_back(std::move(l));
    return out;
}

// Every ledger of the table in one demo copy: the hand-worked balances agree
// with the rule; both statements (and the one read from the ledger without
// proformas, the one with the summary footer and the one per unit, unit by
// unit) follow it over periods that end on a closing day, cross a year's end,
// start with the ledger or the day after a closing, or hold the day of a
// re-opening alone, and hold the books' balance wherever the rule says so; and
// so do the balances without proformas.
TEST_F(AperturasDelEstado, EachLedgerOfTheTableInTheStatementsAndBalances)
{
    ASSERT_TRUE(demoPorDefecto);
    const std::vector<Libro> tabla = libros();
    escribeLibros(tabla);
    compruebaControles(tabla);
    compruebaEstados({{"01/01/2024", "31/12/2024"},
                      {"31/12/2024", "31/12/2024"},
                      {"01/10/2024", "31/03/2025"},
                      {"01/01/2025", "31/12/2025"},
                      {"01/12/2025", "31/12/2025"},
                      {"31/12/2025", "31/12/2025"},
                      {"01/12/2025", "31/01/2026"},
                      {"01/07/2025", "28/02/2026"},
                      {"01/01/2026", "31/01/2026"},
                      {"01/01/2024", "31/12/2026"}},
                     {{"RP_CTACTE2"},
                      {"RP_CTACTE", true},
                      {"RP_CTACTE2S", false, false},
                      {"RP_CTACTEDET", false, true, true},
                      porUnidad});
    compruebaSaldos();
}

// A server's datetime keeps milliseconds: sales keyed in the last second of
// the day of a closing never re-opened (up to 23:59:59.997, the last instant
// of a day a server's datetime holds) still come before the closing, which is
// the day's last line of every statement over a period that goes past that
// day, whatever their voucher types.
// Periods ending on that day are left out here: the statement of the work
// table compares the date and time with the period's end, as the server does,
// and so leaves out any line of that day that carries a time.
TEST_F(AperturasDelEstado, ClosingAfterLinesTimedInItsDaysLastSecond)
{
    ASSERT_TRUE(demoPorDefecto);
    const std::vector<Libro> tabla = {
        {"sales closed at 17:00 and never re-opened, then sales timed in the day's last second",
         {Z4},
         {{"2025-03-15", K::Movimiento, {{Z4, -150000}}},
          {"2025-12-31 17:00:00", K::Cierre, {{Z4, 240000}}},
          {"2025-12-31 23:59:59", K::Movimiento, {{Z4, -20000}}, "AB"},
          {"2025-12-31 23:59:59.997", K::Movimiento, {{Z4, -40000}}, "ND"},
          {"2025-12-31 23:59:59.500", K::Movimiento, {{Z4, -30000}}, "FC"},
          {"2026-01-15", K::Movimiento, {{Z4, -30000}}}},
         {{Z4, "2026-01-01", 0}, {Z4, "2026-01-31", -30000}}},
    };
    escribeLibros(tabla);
    compruebaControles(tabla);
    compruebaEstados({{"01/12/2025", "31/01/2026"}, {"31/12/2025", "01/01/2026"}, {"01/01/2024", "31/12/2026"}},
                     {{"RP_CTACTE2"},
                      {"RP_CTACTE", true},
                      {"RP_CTACTE2S", false, false},
                      {"RP_CTACTEDET", false, true, true},
                      porUnidad});
}

// The statements of the ledgers of closings of one day as an accountant reads
// them, written out by hand: a sales account closed on 31/12/2025 and never
// re-opened opens January 2026 at 0.00 with no line on 01/01, is closed by the
// day's last line in a period that goes past 31/12, and ends the year before
// its closing; two closings re-opened together, and two openings of one day
// that together put back what was closed, print nothing; a day's closing
// entries keyed in either order print the same; and per unit. The same by
// day when FECHA carries a time of day: closings at two hours re-opened by
// one entry, a re-opening timed before its closing, and a closing never
// re-opened still its day's last line.
TEST_F(AperturasDelEstado, ClosingsOfOneDayAsWrittenByHand)
{
    ASSERT_TRUE(demoPorDefecto);
    escribeLibros(cierresDelDia());
    // A printed line: its date, what it is (by the detail of its entry's
    // first line), what it moves.
    enum Que { Mov, Ape, Cie };
    using Linea = std::tuple<std::string, int, std::int64_t>;
    using Lineas = std::vector<Linea>;
    // Each day's lines sorted (the statements order a day's vouchers each
    // their own way; a closing's place is checked apart).
    auto porDia = [](Lineas l) {
        for (std::size_t i = 0; i < l.size();) {
            std::size_t j = i;
            while (j < l.size() && std::get<0>(l[j]) == std::get<0>(l[i]))
                ++j;
            std::sort(l.begin() + std::ptrdiff_t(i), l.begin() + std::ptrdiff_t(j));
            i = j;
        }
        return l;
    };
    struct Esperado
    {
        std::string cuenta, unidad; // the unit empty: the account as a whole
        std::int64_t anterior;
        Lineas lineas;
        std::int64_t final;
    };
    struct PorPeriodo
    {
        Periodo periodo;
        std::vector<Esperado> esperados;
    };
    const Lineas enDiciembre = {{"31/12/2025", Ape, -248967}};
    const std::vector<PorPeriodo> tabla = {
        {{"01/01/2026", "31/01/2026"},
         {{R, "", 0, {{"15/01/2026", Mov, -30000}}, -30000},
          {S, "", 300000, {}, 300000},
          {T, "", 0, {{"15/01/2026", Mov, -30000}}, -30000},
          {T, U2, 0, {{"15/01/2026", Mov, -30000}}, -30000},
          {V, "", 450000, {}, 450000},
          {V, U1, 300000, {}, 300000},
          {V, U2, 150000, {}, 150000},
          {W, "", 500000, {}, 500000},
          {X, "", 0, {{"01/01/2026", Ape, 330283}}, 330283},
          {Y, "", 0, {{"01/01/2026", Ape, 330283}}, 330283},
          {Z1, "", 120000, {}, 120000},
          {Z2, "", 120000, {{"15/01/2026", Mov, -20000}}, 100000},
          {Z3, "", 0, {{"15/01/2026", Mov, -30000}}, -30000}}},
        {{"01/12/2025", "31/01/2026"},
         {{R,
           "",
           -150000,
           {{"31/12/2025", Mov, -50000},
            {"31/12/2025", Mov, -25025},
            {"31/12/2025", Cie, 225025},
            {"15/01/2026", Mov, -30000}},
           -30000},
          {S, "", 300000, {}, 300000},
          {T, "", -225025, {{"31/12/2025", Cie, 225025}, {"15/01/2026", Mov, -30000}}, -30000},
          {T, U1, -125025, {{"31/12/2025", Cie, 125025}}, 0},
          {T, U2, -100000, {{"31/12/2025", Cie, 100000}, {"15/01/2026", Mov, -30000}}, -30000},
          {V, "", 450000, {}, 450000},
          {V, U1, 300000, {}, 300000},
          {V, U2, 150000, {}, 150000},
          {W, "", 500000, {}, 500000},
          {X, "", 248967, {{"31/12/2025", Ape, -248967}, {"01/01/2026", Ape, 330283}}, 330283},
          {Y, "", 248967, {{"31/12/2025", Ape, -248967}, {"01/01/2026", Ape, 330283}}, 330283},
          {Z1, "", 120000, {}, 120000},
          {Z2, "", 120000, {{"15/01/2026", Mov, -20000}}, 100000},
          {Z3,
           "",
           -150000,
           {{"31/12/2025", Mov, -50000}, {"31/12/2025", Cie, 200000}, {"15/01/2026", Mov, -30000}},
           -30000}}},
        {{"01/12/2025", "31/12/2025"},
         {{R, "", -150000, {{"31/12/2025", Mov, -50000}, {"31/12/2025", Mov, -25025}}, -225025},
          {S, "", 300000, {}, 300000},
          {T, "", -225025, {}, -225025},
          {T, U1, -125025, {}, -125025},
          {T, U2, -100000, {}, -100000},
          {V, "", 450000, {}, 450000},
          {V, U1, 300000, {}, 300000},
          {V, U2, 150000, {}, 150000},
          {W, "", 500000, {}, 500000},
          {X, "", 248967, enDiciembre, 0},
          {Y, "", 248967, enDiciembre, 0},
          {Z1, "", 120000, {}, 120000},
          {Z2, "", 120000, {}, 120000},
          {Z3, "", -150000, {{"31/12/2025", Mov, -50000}}, -200000}}},
    };
    const std::vector<Estado> estados = {{"RP_CTACTE2"},
                                         {"RP_CTACTE", true},
                                         {"RP_CTACTE2S", false, false},
                                         {"RP_CTACTEDET", false, true, true},
                                         porUnidad,
                                         {"RP_CTACTE2UNEGS", false, false, false, true}};
    for (const PorPeriodo &p : tabla) {
        for (const Estado &e : estados) {
            SCOPED_TRACE(std::string(e.archivo) + " " + p.periodo.desde + "-" + p.periodo.hasta);
            const report::RenderedDocument &doc = estado(e, p.periodo);
            ASSERT_EQ(doc.reportName, std::string(e.archivo) + ".rpt");
            const std::map<std::string, Seccion> de = secciones(doc, e.porUnidad);
            for (const Esperado &x : p.esperados) {
                if (x.unidad.empty() == e.porUnidad)
                    continue;
                SCOPED_TRACE(x.cuenta + " [" + x.unidad + "]");
                const auto it = de.find(x.unidad + "|" + x.cuenta);
                ASSERT_TRUE(it != de.end());
                const Seccion &s = it->second;
                EXPECT_EQ(pesos(s.anterior), pesos(x.anterior)) << "Saldo anterior";
                Lineas impresas;
                for (const Impresa &l : s.orden) {
                    if (l.mueve == 0)
                        continue;
                    const int que = l.detalle.rfind("Cierre ", 0) == 0     ? Cie
                                    : l.detalle.rfind("Apertura ", 0) == 0 ? Ape
                                                                           : Mov;
                    if (que != Mov) {
                        EXPECT_EQ(l.comprobante.rfind("AS 0009-", 0), 0u) << "the entry's own voucher";
                    }
                    if (!impresas.empty() && std::get<0>(impresas.back()) == l.fecha) {
                        EXPECT_NE(std::get<1>(impresas.back()), Cie) << "a line after the closing on " << l.fecha;
                    }
                    impresas.emplace_back(l.fecha, que, l.mueve);
                }
                EXPECT_EQ(porDia(impresas), porDia(x.lineas));
                EXPECT_EQ(pesos(s.ultimo), pesos(x.final));
            }
        }
    }
}

// The random ledgers' amounts, days and periods, from a fixed seed.
class Azar
{
public:
    explicit Azar(unsigned semilla) : motor_(semilla) {}

    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(motor_); }

    std::string dia(int anio)
    {
        char t[16];
        std::snprintf(t, sizeof t, "%04d-%02d-%02d", anio, entre(1, 12), entre(1, 28));
        return t;
    }

    // The fixed periods and `n` random ones within the ledgers' years.
    std::vector<Periodo> periodos(std::vector<Periodo> fijos, int n)
    {
        for (int k = 0; k < n; ++k) {
            std::string a = dia(entre(2024, 2026)), b = dia(entre(2024, 2026));
            if (b < a)
                std::swap(a, b);
            fijos.push_back({impresa(a), impresa(b)});
        }
        return fijos;
    }

private:
    std::mt19937 motor_;
};

// What the seed made holds every case it is meant to, so that a change of it keeps them.
void hayDeCadaCaso(std::map<std::string, int> &visto, std::initializer_list<const char *> casos)
{
    for (const char *caso : casos)
        EXPECT_GT(visto[caso], 0) << "the random ledgers hold no case of " << caso;
}

// Random ledgers with corrections (fixed seed): movements, balances brought
// in during the year, closings of the books' balance at each year's end,
// sometimes repeated, re-opened the next day or on the closing day, by the
// same amount or corrected, or not at all; both statements over fixed and
// random periods and the balances follow the rule for every account.
TEST_F(AperturasDelEstado, RandomLedgersWithCorrectionsInBothStatementsAndBalances)
{
    ASSERT_TRUE(demoPorDefecto);
    Azar azar(93031);
    auto entre = [&](int a, int b) { return azar.entre(a, b); };
    auto dia = [&](int anio) { return azar.dia(anio); };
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
    hayDeCadaCaso(visto, {"balances brought in during a year", "a summary line", "closed at zero", "a year not closed",
                          "closed twice", "a closing never re-opened", "re-opened on the closing day",
                          "re-opened the next day", "a corrected re-opening", "a re-opening of the same amount"});
    compruebaEstados(azar.periodos({{"01/01/2024", "31/12/2024"},
                                    {"31/12/2024", "31/12/2024"},
                                    {"01/01/2025", "31/12/2025"},
                                    {"01/07/2025", "30/06/2026"},
                                    {"01/01/2024", "31/12/2026"}},
                                   4),
                     ambos);
    compruebaSaldos();
}

// Random ledgers of entries with several lines per account and unit (fixed
// seed): movements in two units; at each year's end a closing entry with the
// books' balance per unit, in one line or split in two; re-opened per unit by
// the same amounts or corrected, joined into one line of one unit, split in
// two lines, or not at all (a result account is never re-opened; a customer's
// re-opening is sometimes missing). Every statement, and the per-unit one unit
// by unit, follows the rule and holds the books' balance at every printed day
// and period end after each closing's re-opening, or after the day of a
// closing never re-opened.
TEST_F(AperturasDelEstado, RandomLedgersWithEntriesOfSeveralLinesAndUnits)
{
    ASSERT_TRUE(demoPorDefecto);
    Azar azar(51017);
    auto entre = [&](int a, int b) { return azar.entre(a, b); };
    auto dia = [&](int anio) { return azar.dia(anio); };
    const char *const unidadesDelLibro[] = {Unidad1, Unidad2};
    for (int n = 0; n < 12; ++n)
        cuenta(std::to_string(110301950 + n));
    std::map<std::string, int> visto;
    for (std::size_t n = 0; n < cuentas_.size(); ++n) {
        const std::string &c = cuentas_[n];
        const bool resultado = n % 4 == 3; // closed every year, never re-opened
        if (resultado)
            resultados_.insert(c);
        std::vector<Asiento> asientos;
        std::map<std::string, std::int64_t> libros; // per unit: every line but summary lines
        for (int anio = 2024; anio <= 2026; ++anio) {
            std::vector<Asiento> delAnio;
            for (int k = entre(1, 5); k > 0; --k)
                delAnio.push_back({dia(anio),
                                   Clase::Movimiento,
                                   {{c, std::int64_t(entre(-300000, 500000)), unidadesDelLibro[entre(0, 1)]}}});
            std::sort(delAnio.begin(), delAnio.end(),
                      [](const Asiento &a, const Asiento &b) { return a.fecha < b.fecha; });
            for (const Asiento &a : delAnio) {
                libros[a.partes[0].unidad] += a.partes[0].centavos;
                asientos.push_back(a);
            }
            if (anio == 2026)
                break;
            const std::string cierre = std::to_string(anio) + "-12-31";
            const std::string siguiente = std::to_string(anio + 1) + "-01-01";
            Asiento cerrado{cierre, Clase::Cierre, {}};
            std::int64_t total = 0;
            for (const auto &[u, saldo] : libros) {
                if (entre(0, 2) == 0) { // split in two lines
                    const std::int64_t parte = entre(-100000, 100000);
                    cerrado.partes.push_back({c, -saldo + parte, u});
                    cerrado.partes.push_back({c, -parte, u});
                    ++visto["a closing of two lines in one unit"];
                } else {
                    cerrado.partes.push_back({c, -saldo, u});
                }
                total += saldo;
            }
            asientos.push_back(cerrado);
            ++visto["a closing in two units"];
            if (resultado) {
                ++visto["a result account never re-opened"];
                libros.clear();
                continue;
            }
            const int suerte = entre(0, 9);
            if (suerte == 0) {
                ++visto["a re-opening missing"];
                libros.clear();
                continue;
            }
            Asiento abierto{siguiente, Clase::Apertura, {}};
            if (suerte <= 3) { // joined into one line of one unit
                const std::string u = unidadesDelLibro[entre(0, 1)];
                abierto.partes.push_back({c, total, u});
                libros.clear();
                libros[u] = total;
                ++visto["a re-opening joined into one line"];
            } else {
                for (auto &[u, saldo] : libros) {
                    const std::int64_t correccion = entre(0, 3) == 0 ? entre(-50000, 50000) : 0;
                    saldo += correccion;
                    if (entre(0, 2) == 0) {
                        const std::int64_t parte = entre(-100000, 100000);
                        abierto.partes.push_back({c, saldo - parte, u});
                        abierto.partes.push_back({c, parte, u});
                        ++visto["a re-opening split in two lines"];
                    } else {
                        abierto.partes.push_back({c, saldo, u});
                    }
                    ++visto[correccion != 0 ? "a corrected re-opening" : "a re-opening of the same amount"];
                }
            }
            asientos.push_back(abierto);
        }
        for (const Asiento &a : asientos)
            escribe(a);
    }
    hayDeCadaCaso(visto,
                  {"a closing of two lines in one unit", "a closing in two units", "a result account never re-opened",
                   "a re-opening missing", "a re-opening joined into one line", "a re-opening split in two lines",
                   "a corrected re-opening", "a re-opening of the same amount"});
    compruebaEstados(azar.periodos({{"01/01/2024", "31/12/2024"},
                                    {"01/01/2025", "31/12/2025"},
                                    {"01/01/2025", "31/01/2025"},
                                    {"02/01/2025", "30/06/2026"},
                                    {"01/01/2024", "31/12/2026"}},
                                   3),
                     {{"RP_CTACTE2"}, {"RP_CTACTE", true}, porUnidad});
    compruebaSaldos();
}

// Random ledgers whose opening and closing lines carry a time of day (fixed
// seed), as a server's datetime column may hold them: at each year's end one
// to three closing entries at distinct hours, re-opened the next day (by one
// or two entries, the same amount or corrected), on the closing day by an
// entry timed before the first closing (the same amount), or not at all.
// Paired by the day, whatever the hour, every statement follows the rule and
// holds the books' balance wherever it says so.
TEST_F(AperturasDelEstado, RandomLedgersWithClosingsAndOpeningsAtHoursOfTheDay)
{
    ASSERT_TRUE(demoPorDefecto);
    Azar azar(116);
    auto entre = [&](int a, int b) { return azar.entre(a, b); };
    auto dia = [&](int anio) { return azar.dia(anio); };
    auto hora = [&](int desde, int hasta) {
        char t[16];
        std::snprintf(t, sizeof t, " %02d:%02d:00", entre(desde, hasta), entre(0, 59));
        return std::string(t);
    };
    for (int n = 0; n < 12; ++n)
        cuenta(std::to_string(110301970 + n));
    std::map<std::string, int> visto;
    for (const std::string &c : cuentas_) {
        std::vector<Asiento> asientos;
        std::int64_t libros = 0; // every line but summary lines: what a closing takes out
        auto agrega = [&](const std::string &fecha, Clase clase, std::int64_t centavos) {
            asientos.push_back({fecha, clase, {{c, centavos}}});
            libros += centavos;
        };
        for (int anio = 2024; anio <= 2026; ++anio) {
            std::vector<std::pair<std::string, std::int64_t>> delAnio;
            for (int k = entre(1, 5); k > 0; --k)
                delAnio.emplace_back(dia(anio), std::int64_t(entre(-300000, 500000)));
            std::sort(delAnio.begin(), delAnio.end());
            for (const auto &[fecha, centavos] : delAnio)
                agrega(fecha, Clase::Movimiento, centavos);
            if (anio == 2026)
                break;
            // Closings at distinct hours from 09:00 on, in the order of their hours.
            const std::string cierre = std::to_string(anio) + "-12-31";
            const int cuantos = entre(1, 3);
            std::int64_t cerrado = 0;
            for (int k = 0; k < cuantos; ++k) {
                const std::int64_t x = k + 1 == cuantos ? -libros - cerrado : std::int64_t(entre(-300000, 300000));
                agrega(cierre + hora(9 + 4 * k, 12 + 4 * k), Clase::Cierre, x);
                cerrado += x;
            }
            ++visto[cuantos > 1 ? "closings of one day at several hours" : "one closing at an hour"];
            const int suerte = entre(0, 9);
            if (suerte == 0) {
                ++visto["a closing never re-opened"];
                continue;
            }
            if (suerte <= 3) {
                // Put back whole before the day's first closing: a line timed on
                // the day a period may end on is only listed when it moves nothing.
                agrega(cierre + hora(6, 8), Clase::Apertura, -cerrado);
                ++visto["a re-opening timed before its closings"];
                continue;
            }
            const std::string siguiente = std::to_string(anio + 1) + "-01-01";
            const std::int64_t correccion = entre(0, 2) == 0 ? entre(-200000, 200000) : 0;
            if (entre(0, 2) == 0) {
                const std::int64_t parte = entre(-100000, 100000);
                agrega(siguiente, Clase::Apertura, -cerrado + correccion - parte);
                agrega(siguiente, Clase::Apertura, parte);
                ++visto["a re-opening in two entries"];
            } else {
                agrega(siguiente, Clase::Apertura, -cerrado + correccion);
            }
            ++visto[correccion != 0 ? "a corrected re-opening" : "a re-opening of the same amount"];
        }
        for (const Asiento &a : asientos)
            escribe(a);
    }
    hayDeCadaCaso(visto, {"closings of one day at several hours", "one closing at an hour", "a closing never re-opened",
                          "a re-opening timed before its closings", "a re-opening in two entries",
                          "a corrected re-opening", "a re-opening of the same amount"});
    compruebaEstados(azar.periodos({{"01/01/2024", "31/12/2024"},
                                    {"31/12/2024", "31/12/2024"},
                                    {"01/01/2025", "31/12/2025"},
                                    {"01/12/2025", "31/01/2026"},
                                    {"01/01/2024", "31/12/2026"}},
                                   4),
                     {{"RP_CTACTE2"}, {"RP_CTACTE", true}, porUnidad});
    compruebaSaldos();
}

} // namespace
} // namespace reportstest
