// Several workstations on one database file, each a program of its own
// (puesto_remoto.cpp): a box one of them waits on holds no lock that another
// one's receipt or ledger waits for, and a build that meets a lock held past
// its time-out, a disk that fills or a commit that fails says so (a box and a
// failure) instead of handing on an earlier receipt's rows as its own.
#include "recibo_fixture.h"

#include "platform/adodb/constants.h"
#include "platform/errors/msgbox_codes.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace recibotest {
namespace {

// A hang is a failure too, not a wait: no build here takes a fraction of it.
constexpr int EsperaMaximaMs = 120000;

// One workstation program, spoken to through its standard input and output.
class Puesto
{
public:
    Puesto(const std::string &carpeta, const std::string &clave, int tiempo, const std::vector<std::string> &trabajo,
           const std::map<std::string, std::string> &entorno = {})
        : clave_(clave)
    {
        int entrada[2], salida[2];
        if (pipe(entrada) != 0 || pipe(salida) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(entrada[0], 0);
            dup2(salida[1], 1);
            close(entrada[1]);
            close(salida[0]);
            for (const auto &[nombre, valor] : entorno)
                setenv(nombre.c_str(), valor.c_str(), 1);
            std::vector<std::string> args{PUESTO_REMOTO, carpeta, clave, std::to_string(tiempo)};
            args.insert(args.end(), trabajo.begin(), trabajo.end());
            std::vector<char *> argv;
            for (std::string &a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(entrada[0]);
        close(salida[1]);
        escribe_ = entrada[1];
        lee_ = salida[0];
    }
    ~Puesto()
    {
        if (escribe_ >= 0)
            close(escribe_);
        if (lee_ >= 0)
            close(lee_);
        if (pid_ > 0) {
            if (!terminado_)
                kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Puesto(const Puesto &) = delete;
    Puesto &operator=(const Puesto &) = delete;

    const std::string &clave() const { return clave_; }
    int descriptor() const { return lee_; }

    // The next whole line the program wrote, waiting for it; empty when it
    // ended (or hung past the guard).
    std::string linea()
    {
        for (;;) {
            const std::size_t fin = pendiente_.find('\n');
            if (fin != std::string::npos) {
                std::string l = pendiente_.substr(0, fin);
                pendiente_.erase(0, fin + 1);
                anota(l);
                return l;
            }
            pollfd p{lee_, POLLIN, 0};
            if (poll(&p, 1, EsperaMaximaMs) <= 0)
                return {};
            char buf[512];
            const ssize_t n = read(lee_, buf, sizeof buf);
            if (n <= 0)
                return {};
            pendiente_.append(buf, std::size_t(n));
        }
    }
    // Lines until the next box or the end: true at a box.
    bool hastaCajaOFin()
    {
        for (;;) {
            const std::string l = linea();
            if (l.empty() || l.rfind("FIN ", 0) == 0)
                return false;
            if (std::getenv("TRAZA_PRUEBA"))
                std::fprintf(stderr, "%s: %s\n", clave_.c_str(), l.substr(0, 150).c_str());
            if (l.rfind("CAJA ", 0) == 0)
                return true;
        }
    }
    void responde(int codigo)
    {
        const std::string l = std::to_string(codigo) + "\n";
        (void)!write(escribe_, l.data(), l.size());
        respuestas_.push_back(codigo);
    }
    // Answers every further box with `codigo` until the end; the outcome.
    std::string termina(int codigo)
    {
        while (hastaCajaOFin())
            responde(codigo);
        return resultado();
    }

    // "1" whole, "0" failed, "" not ended.
    std::string resultado() const { return resultado_; }
    const std::vector<std::string> &cajas() const { return cajas_; }
    const std::vector<int> &respuestas() const { return respuestas_; }

private:
    void anota(const std::string &l)
    {
        if (l.rfind("CAJA ", 0) == 0)
            cajas_.push_back(l.substr(5));
        if (l.rfind("FIN ", 0) == 0) {
            resultado_ = l.substr(4);
            terminado_ = true;
        }
    }

    std::string clave_;
    pid_t pid_ = -1;
    int escribe_ = -1;
    int lee_ = -1;
    bool terminado_ = false;
    std::string pendiente_;
    std::string resultado_;
    std::vector<std::string> cajas_;
    std::vector<int> respuestas_;
};

std::string lista(const std::vector<std::string> &v)
{
    std::string out;
    for (const std::string &s : v)
        out += "\n    " + s;
    return out;
}

enum class Trabajo { Recibo, ReciboEnPaginas, Mayor };

const char *nombre(Trabajo t)
{
    return t == Trabajo::Recibo            ? "receipt"
           : t == Trabajo::ReciboEnPaginas ? "receipt, 2 copies of 20 lines"
                                           : "ledger";
}

std::vector<std::string> argumentos(Trabajo t)
{
    if (t == Trabajo::Mayor)
        return {"mayor"};
    const bool paginas = t == Trabajo::ReciboEnPaginas;
    return {"recibo", "CB", Sucursal, Numero, Letra, paginas ? "2" : "1", paginas ? "20" : "-1"};
}

bool esRecibo(Trabajo t)
{
    return t != Trabajo::Mayor;
}

class FallasContadas : public ReciboTest
{
protected:
    void SetUp() override
    {
        ReciboTest::SetUp();
        cuentasDePago();
        aplicados(1, 6);
        lineaMP("CLI", "H", "60");
        lineaMP("MP-EF", "D", "40");
        lineaMP("MP-CH", "D", "20");
        // The row a planted failure collides with, one per workstation.
        sql().exec("CREATE TABLE falla_unica (clave TEXT PRIMARY KEY)");
    }

    // Invoices `desde` to `hasta`, each of 10 and applied whole by the receipt.
    void aplicados(int desde, int hasta)
    {
        for (int i = desde; i <= hasta; ++i) {
            std::string num = std::to_string(i);
            num.insert(0, 8 - num.size(), '0');
            comprobante("FC", "0098" + num + "A", "V", "110301001", "2024-03-01", "10");
            aplicacion("FC", "0098", num, "A", "110301001", "10");
        }
    }

    // What the workstation `clave` holds in the work table of `t`, its key
    // left out, in the order written.
    std::vector<std::string> filasDe(Trabajo t, const std::string &clave)
    {
        std::vector<std::string> out;
        if (esRecibo(t)) {
            for (Fila &f : filas(clave)) {
                f.erase("USUARIO");
                std::string l;
                for (const auto &[c, v] : f)
                    l += c + "=" + v + " ";
                out.push_back(l);
            }
            return out;
        }
        for (const char *consulta :
             {"SELECT Cuenta, Fecha, TC, Sucursal, Numero, Letra, [IMPORTE-HABER], [IMPORTE-DEBE], SALDO_PARCIAL, "
              "SALDO_ACTUAL, IdVendedor, Vencimiento, Detalle, unegocio, Adicional6 FROM AUX_MAYORES WHERE USUARIO = ",
              "SELECT Cuenta FROM AUX_TMP WHERE USUARIO = "})
            for (const demotest::Row &r : sql().rows(std::string(consulta) + q(clave) + " ORDER BY rowid")) {
                std::string l;
                for (const demotest::Cell &c : r)
                    l += (c.null ? std::string(Nulo) : c.text) + "|";
                out.push_back(l);
            }
        return out;
    }

    // Rows of an earlier build of `clave`, which every build of it replaces.
    void anteriores(const std::string &clave)
    {
        sql().exec("DELETE FROM AUX_MV_CPTE WHERE USUARIO = " + q(clave) +
                   "; INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO, COLUMNA1) VALUES (" + q(clave) +
                   ", 'CB', " + q(Id) + ", 1, 'anterior'); DELETE FROM AUX_MAYORES WHERE USUARIO = " + q(clave) +
                   "; INSERT INTO AUX_MAYORES (USUARIO, CUENTA, SALDO_ACTUAL) VALUES (" + q(clave) +
                   ", 'ANTERIOR', 1); DELETE FROM AUX_TMP WHERE USUARIO = " + q(clave) +
                   "; INSERT INTO AUX_TMP (USUARIO, Cuenta) VALUES (" + q(clave) + ", 'ANTERIOR')");
    }

    // Makes the `fila`-th row `clave` writes into the work table of `t` fail
    // with a duplicate key (a box, not a refused statement) until quitaFalla.
    void plantaFalla(Trabajo t, const std::string &clave, int fila)
    {
        const std::string nombreDisparador = "falla_" + std::to_string(++disparadores_);
        const std::string clausula = "INSERT INTO falla_unica VALUES (" + q(clave) + ")";
        const std::string presente = " AND EXISTS (SELECT 1 FROM falla_unica WHERE clave = " + q(clave) + ")";
        sql().exec("INSERT OR IGNORE INTO falla_unica VALUES (" + q(clave) + ")");
        if (esRecibo(t))
            sql().exec("CREATE TRIGGER " + nombreDisparador + " BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.USUARIO = " +
                       q(clave) + presente + " AND (SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = " + q(clave) +
                       ") >= " + std::to_string(fila - 1) + " BEGIN " + clausula + "; END");
        else
            // The payment delays are written by update, in batches, after the rows went in.
            sql().exec("CREATE TRIGGER " + nombreDisparador +
                       " BEFORE UPDATE OF Adicional6 ON AUX_MAYORES WHEN "
                       "NEW.USUARIO = " +
                       q(clave) + presente + " AND NEW.ID >= (SELECT MIN(ID) FROM AUX_MAYORES WHERE USUARIO = " +
                       q(clave) + ") + " + std::to_string(fila - 1) + " BEGIN " + clausula + "; END");
    }
    void quitaFalla(const std::string &clave) { sql().exec("DELETE FROM falla_unica WHERE clave = " + q(clave)); }

    // The rows a build of `t` leaves when nothing disturbs it.
    std::vector<std::string> quieta(Trabajo t)
    {
        Puesto p(folder_, "QUIETO", 30, argumentos(t));
        EXPECT_EQ(p.termina(vb::Abort), "1") << nombre(t);
        EXPECT_TRUE(p.cajas().empty()) << nombre(t) << ":" << lista(p.cajas());
        const std::vector<std::string> filas = filasDe(t, "QUIETO");
        EXPECT_FALSE(filas.empty()) << nombre(t);
        return filas;
    }

    int disparadores_ = 0;
};

// Two workstations stop at an error box and hold it while a third builds a
// receipt and a fourth a ledger, each with a time-out of two seconds; those
// two end whole, without a box, and the first two end as the operator's Abort
// leaves them.
TEST_F(FallasContadas, AReceiptAndALedgerBuiltBesideOtherWorkstationsErrorBoxesEndWhole)
{
    const std::vector<std::string> recibo = quieta(Trabajo::Recibo);
    const std::vector<std::string> mayor = quieta(Trabajo::Mayor);
    for (const char *clave : {"P1", "P2", "P3", "P4"})
        anteriores(clave);

    plantaFalla(Trabajo::Recibo, "P1", 3);
    plantaFalla(Trabajo::Mayor, "P4", 2);
    Puesto p1(folder_, "P1", 2, argumentos(Trabajo::Recibo));
    Puesto p4(folder_, "P4", 2, argumentos(Trabajo::Mayor));
    ASSERT_TRUE(p1.hastaCajaOFin()) << "the receipt's planted failure showed no box";
    ASSERT_TRUE(p4.hastaCajaOFin()) << "the ledger's planted failure showed no box";

    Puesto p2(folder_, "P2", 2, argumentos(Trabajo::Recibo));
    Puesto p3(folder_, "P3", 2, argumentos(Trabajo::Mayor));
    EXPECT_EQ(p2.termina(vb::Abort), "1");
    EXPECT_EQ(p3.termina(vb::Abort), "1");
    EXPECT_TRUE(p2.cajas().empty()) << lista(p2.cajas());
    EXPECT_TRUE(p3.cajas().empty()) << lista(p3.cajas());
    EXPECT_EQ(filasDe(Trabajo::Recibo, "P2"), recibo);
    EXPECT_EQ(filasDe(Trabajo::Mayor, "P3"), mayor);

    // Abort keeps the receipt's rows stored before the failure and tells of
    // a failure; the ledger leaves none.
    p1.responde(vb::Abort);
    p4.responde(vb::Abort);
    EXPECT_EQ(p1.termina(vb::Abort), "0");
    EXPECT_EQ(p4.termina(vb::Abort), "0");
    EXPECT_EQ(filasDe(Trabajo::Recibo, "P1"), std::vector<std::string>(recibo.begin(), recibo.begin() + 2));
    EXPECT_TRUE(filasDe(Trabajo::Mayor, "P4").empty());
}

// Another program holds a write transaction past the builds' time-out: each
// build tells it in a box. Abort ends it as a failure with the earlier rows
// left alone; Retry, once the other program is done, builds it whole.
TEST_F(FallasContadas, AWriteTransactionHeldPastTheTimeOutIsToldAndARetryAfterItBuildsWhole)
{
    const std::map<Trabajo, std::vector<std::string>> quietas{{Trabajo::Recibo, quieta(Trabajo::Recibo)},
                                                              {Trabajo::Mayor, quieta(Trabajo::Mayor)}};
    struct Caso
    {
        Trabajo trabajo;
        int respuesta;
        const char *resultado;
    };
    // Ignore goes on without a transaction of its own, the lock free by then.
    // The ledger's box for a failed statement has OK alone: the build ends there.
    for (const Caso &c : {Caso{Trabajo::Recibo, vb::Abort, "0"}, Caso{Trabajo::Recibo, vb::Retry, "1"},
                          Caso{Trabajo::Recibo, vb::Ignore, "1"}, Caso{Trabajo::Mayor, vb::OK, "0"}}) {
        SCOPED_TRACE(std::string(nombre(c.trabajo)) + ", answered " + std::to_string(c.respuesta));
        anteriores("P2");
        const std::vector<std::string> antes = filasDe(c.trabajo, "P2");
        sql().exec("BEGIN IMMEDIATE");
        Puesto p(folder_, "P2", 1, argumentos(c.trabajo));
        const bool caja = p.hastaCajaOFin();
        sql().exec("COMMIT");
        ASSERT_TRUE(caja) << "no box while the lock was held";
        EXPECT_NE(p.cajas().front().find("locked"), std::string::npos) << p.cajas().front();
        p.responde(c.respuesta);
        EXPECT_EQ(p.termina(c.respuesta), c.resultado) << lista(p.cajas());
        if (std::string(c.resultado) == "1") {
            EXPECT_EQ(filasDe(c.trabajo, "P2"), quietas.at(c.trabajo));
        } else if (esRecibo(c.trabajo)) {
            EXPECT_EQ(filasDe(c.trabajo, "P2"), antes);
        }
    }
}

// The disk fills in the middle of a receipt (the file may not grow past its
// pages), and, apart, the commit of a receipt fails (no file of the program
// may grow past a few kilobytes, so the log of the transaction cannot be
// written): each tells it and ends as a failure, never with the earlier
// receipt's rows called its own.
TEST_F(FallasContadas, AReceiptOnAFullDiskOrWhoseCommitFailsEndsInABoxAndAFailure)
{
    aplicados(7, 120);
    const auto paginas = [&] { return std::stol(sql().scalar("PRAGMA page_count").text); };
    sql().exec("VACUUM");
    const long antesDeQuieta = paginas();
    const std::vector<std::string> quietas = quieta(Trabajo::ReciboEnPaginas);
    // The pages a whole build adds to the file.
    const long crecimiento = paginas() - antesDeQuieta;
    ASSERT_GE(crecimiento, 4);

    for (const int respuesta : {vb::Abort, vb::Ignore, vb::Retry}) {
        SCOPED_TRACE("disk full, answered " + std::to_string(respuesta));
        anteriores("P2");
        const std::vector<std::string> antes = filasDe(Trabajo::ReciboEnPaginas, "P2");
        // Room for half of the build.
        sql().exec("VACUUM");
        const std::string tope = std::to_string(paginas() + crecimiento / 2);
        Puesto p(folder_, "P2", 2, argumentos(Trabajo::ReciboEnPaginas), {{"TRELVOX_TOPE_PAGINAS", tope}});
        ASSERT_TRUE(p.hastaCajaOFin()) << "the full disk showed no box";
        EXPECT_NE(p.cajas().front().find("(" + std::to_string(adodb::errnum::MediumFull) + ")"), std::string::npos)
            << p.cajas().front();
        // Retry meets the same full disk: the operator gives up at the next box.
        p.responde(respuesta);
        EXPECT_EQ(p.termina(vb::Abort), "0");
        // What is left is part of this receipt, or the earlier one whole
        // when the database dropped the build's writes; never both.
        const std::vector<std::string> quedan = filasDe(Trabajo::ReciboEnPaginas, "P2");
        if (quedan != antes) {
            EXPECT_LT(quedan.size(), quietas.size());
            const std::set<std::string> propias(quietas.begin(), quietas.end());
            for (const std::string &fila : quedan)
                EXPECT_TRUE(propias.count(fila)) << fila << lista(p.cajas());
        }
    }

    for (const int respuesta : {vb::Abort, vb::Retry, vb::Ignore}) {
        SCOPED_TRACE("commit failed, answered " + std::to_string(respuesta));
        anteriores("P2");
        const std::vector<std::string> antes = filasDe(Trabajo::ReciboEnPaginas, "P2");
        sql().scalar("PRAGMA wal_checkpoint(TRUNCATE)");
        Puesto p(folder_, "P2", 2, argumentos(Trabajo::ReciboEnPaginas), {{"TRELVOX_TOPE_ARCHIVO", "6000"}});
        ASSERT_TRUE(p.hastaCajaOFin()) << "the failed commit showed no box";
        p.responde(respuesta);
        EXPECT_EQ(p.termina(vb::Abort), "0");
        EXPECT_EQ(filasDe(Trabajo::ReciboEnPaginas, "P2"), antes);
    }
}

// Rounds of four workstations, each building a receipt (two shapes) or a
// ledger, some meeting a planted failure answered Retry, Ignore or Abort,
// some rounds under another program's write transaction held past their
// time-out. Every build that says it ended whole holds what its quiet run
// holds; every other one showed a box; and a build nothing happened to ends
// whole without a box while the others' boxes wait.
TEST_F(FallasContadas, ARandomScheduleOfFourWorkstationsAndFailuresMatchesTheQuietRuns)
{
    const std::vector<Trabajo> trabajos{Trabajo::Recibo, Trabajo::ReciboEnPaginas, Trabajo::Mayor};
    std::map<Trabajo, std::vector<std::string>> quietas;
    for (Trabajo t : trabajos)
        quietas[t] = quieta(t);

    std::mt19937 azar(102);
    const int rondas = 8;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        struct Plan
        {
            std::string clave;
            Trabajo trabajo;
            int fila = 0;      // the planted failure's row, 0: none
            int respuesta = 0; // the answer to its box
        };
        const bool bloqueo = azar() % 4 == 0;
        std::vector<Plan> planes;
        std::ostringstream descripcion;
        descripcion << "round " << ronda << (bloqueo ? ", a write transaction held" : "") << ":";
        for (int i = 1; i <= 4; ++i) {
            Plan p{"P" + std::to_string(i), trabajos[azar() % trabajos.size()]};
            if (!bloqueo && azar() % 2 == 0) {
                p.fila = 1 + int(azar() % 4);
                const std::vector<int> respuestas = esRecibo(p.trabajo)
                                                        ? std::vector<int>{vb::Retry, vb::Ignore, vb::Abort}
                                                        : std::vector<int>{vb::Retry, vb::Abort};
                p.respuesta = respuestas[azar() % respuestas.size()];
            } else if (bloqueo) {
                p.respuesta = esRecibo(p.trabajo) && azar() % 2 == 0 ? vb::Retry : vb::Abort;
            }
            descripcion << " " << p.clave << " " << nombre(p.trabajo);
            if (p.fila)
                descripcion << " failing at row " << p.fila;
            if (p.respuesta)
                descripcion << " answered " << p.respuesta;
            descripcion << ";";
            planes.push_back(p);
        }
        SCOPED_TRACE(descripcion.str());

        for (const Plan &p : planes) {
            anteriores(p.clave);
            if (p.fila)
                plantaFalla(p.trabajo, p.clave, p.fila);
        }
        if (bloqueo)
            sql().exec("BEGIN IMMEDIATE");
        std::vector<std::unique_ptr<Puesto>> puestos;
        for (const Plan &p : planes)
            puestos.push_back(std::make_unique<Puesto>(folder_, p.clave, 1, argumentos(p.trabajo)));

        // Those without a failure of their own end first, whole, while every
        // other box waits (a planted failure may not be met: a ledger with
        // fewer rows than its failing row).
        std::vector<bool> enCaja(planes.size(), false);
        for (std::size_t i = 0; i < planes.size(); ++i)
            enCaja[i] = puestos[i]->hastaCajaOFin();
        if (bloqueo)
            sql().exec("COMMIT");
        for (std::size_t i = 0; i < planes.size(); ++i) {
            if (!enCaja[i])
                continue;
            const Plan &p = planes[i];
            if (!p.fila && !bloqueo) {
                ADD_FAILURE() << p.clave << " showed a box of no failure of its own:" << lista(puestos[i]->cajas());
                puestos[i]->responde(vb::Abort);
                continue;
            }
            if (p.respuesta == vb::Retry && p.fila)
                quitaFalla(p.clave);
            puestos[i]->responde(p.respuesta);
        }
        for (std::size_t i = 0; i < planes.size(); ++i) {
            const Plan &p = planes[i];
            Puesto &puesto = *puestos[i];
            const std::string resultado = enCaja[i] ? puesto.termina(vb::Abort) : puesto.resultado();
            SCOPED_TRACE(p.clave + " ended " + resultado + " after the boxes:" + lista(puesto.cajas()));
            ASSERT_TRUE(resultado == "0" || resultado == "1") << p.clave << " did not end";
            if (resultado == "1") {
                EXPECT_EQ(filasDe(p.trabajo, p.clave), quietas[p.trabajo]) << p.clave;
            } else {
                EXPECT_FALSE(puesto.cajas().empty()) << p.clave << " failed without telling";
            }
            EXPECT_EQ(resultado, !enCaja[i] || p.respuesta == vb::Retry ? "1" : "0") << p.clave;
        }
        for (const Plan &p : planes)
            quitaFalla(p.clave);
    }
}

} // namespace
} // namespace recibotest
