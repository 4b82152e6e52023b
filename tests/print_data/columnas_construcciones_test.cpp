// The columns the program's builders read are ones trelvox-db-objects looks
// for. Every statement SQLite runs during ledger builds of every kind (sales
// and purchases, with their options) and receipt builds (the demo's
// collections and payments, and one paid with every means of payment) is
// taken as SQLite ran it; each is prepared again on the same file with an
// authorizer, which hears every column the statement itself reads (not what
// a view it names reads inside: the suite's views are the suite's, and the
// program's own are checked as objects). Each column of a suite table or
// view so read must be in data::columnasLeidas().
#include "recibo_fixture.h"

#include "data/objetos_propios.h"
#include "platform/tsql/executor.h"
#include "print_data/imp_recibos.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace recibotest {
namespace {

std::string mayusculas(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// Every statement SQLite runs on any connection opened in this process while
// `capturando` holds, as it was prepared.
std::mutex candado;
bool capturando = false;
std::set<std::string> &capturadas()
{
    static std::set<std::string> todas;
    return todas;
}

int alCorrer(unsigned, void *, void *sentencia, void *)
{
    const std::lock_guard lock(candado);
    const char *texto = sqlite3_sql(static_cast<sqlite3_stmt *>(sentencia));
    if (capturando && texto)
        capturadas().insert(texto);
    return 0;
}

int alAbrir(sqlite3 *db, char **, const void *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, alCorrer, nullptr);
    return SQLITE_OK;
}

const bool registrado = [] {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&alAbrir));
    return true;
}();

struct Leidas
{
    std::map<std::string, std::set<std::string>> porTabla; // table, columns as SQLite names them
};

int oye(void *datos, int accion, const char *tabla, const char *columna, const char *base, const char *dentroDe)
{
    // What the statement reads itself: not inside a view or trigger, not of a
    // temporary table, not of the catalog, and a column (a count reads none).
    if (accion == SQLITE_READ && tabla && columna && *columna && !dentroDe && base && std::string(base) == "main" &&
        std::string(tabla).rfind("sqlite_", 0) != 0)
        static_cast<Leidas *>(datos)->porTabla[tabla].insert(columna);
    return SQLITE_OK;
}

class ColumnasDeLasConstrucciones : public ReciboTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registrado);
        ReciboTest::SetUp();
        const std::lock_guard lock(candado);
        capturadas().clear();
        capturando = true;
    }

    void TearDown() override
    {
        {
            const std::lock_guard lock(candado);
            capturando = false;
        }
        ReciboTest::TearDown();
    }

    // Prepares each captured statement on the test's file, hearing what it reads.
    Leidas loQueLeen(std::string &fallidas)
    {
        std::set<std::string> sentencias;
        {
            const std::lock_guard lock(candado);
            capturando = false;
            sentencias = capturadas();
        }
        Leidas leidas;
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open_v2((folder_ + "/DEMO.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        tsql::installFunctions(db);
        sqlite3_set_authorizer(db, oye, &leidas);
        for (const std::string &s : sentencias) {
            if (s.rfind("--", 0) == 0) // a trigger's own statements, named by SQLite
                continue;
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, s.c_str(), -1, &st, nullptr) != SQLITE_OK)
                fallidas += std::string(sqlite3_errmsg(db)) + ": " + s.substr(0, 200) + "\n";
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        EXPECT_GT(sentencias.size(), 50u);
        return leidas;
    }
};

TEST_F(ColumnasDeLasConstrucciones, EveryColumnTheBuildersReadIsChecked)
{
    // The ledger builder: every kind, sales and purchases, with the options that add statements.
    using ledger::TipoMayores;
    for (TipoMayores tipo :
         {TipoMayores::SoloCuentas, TipoMayores::PartidasResumidas, TipoMayores::Movimientos,
          TipoMayores::PartidasAnaliticas, TipoMayores::Saldos, TipoMayores::EstadoAnalitico,
          TipoMayores::ComprobantesIva, TipoMayores::CobranzasPagos, TipoMayores::NotasCreditoPendientes,
          TipoMayores::ListadoCobranzas, TipoMayores::SaldosPorVendedor, TipoMayores::SaldosControlCredito})
        for (const char *origen : {"VENTAS", "COMPRAS"})
            for (bool opciones : {false, true}) {
                ledger::PedidoMayores p = ledgertest::nuevoPedido();
                p.Tipo = tipo;
                p.Origen = origen;
                p.FechaDesde = "01/01/2024";
                p.FechaHasta = "31/12/2025";
                p.ConRemitos = p.ConDetalleArticulos = p.ConDetalleCobranzas = opciones;
                p.IncluirProforma = p.PorVencimiento = opciones;
                p.MostrarAvance = false;
                if (opciones) {
                    p.VendedorDesde = "1";
                    p.VendedorHasta = "9999";
                }
                ledgertest::genera(p);
            }
    // The receipt builder: the demo's first collection and first payment, and
    // one of ours paid with every means of payment.
    for (const char *tc : {"CB", "PG"}) {
        const auto filas =
            sql().rows(std::string("SELECT TC, SUCURSAL, NUMERO, LETRA, CUENTA FROM MV_ASIENTOS WHERE TC = '") + tc +
                       "' AND SECUENCIA = 1 ORDER BY ID LIMIT 1");
        ASSERT_EQ(filas.size(), 1u) << tc;
        std::string t = filas[0][0].text, suc = filas[0][1].text, num = filas[0][2].text, letra = filas[0][3].text,
                    cuenta = filas[0][4].text;
        std::int32_t copias = 1, items = -1;
        EXPECT_TRUE(
            IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(t, suc, num, letra, cuenta, formulas_, copias, items))
            << tc;
    }
    cuentasDePago();
    comprobante("FC", "009800001234A", "V", "CLI", "2024-03-05", "1234.5");
    aplicacion("FC", "0098", "00001234", "A", "CLI", "100");
    lineaMP("CLI", "H", "1100");
    for (const char *medio : {"MP-EF", "MP-CH", "MP-BC", "MP-DB", "MP-TJ", "MP-DC", "MP-RI", "MP-RB", "MP-RG", "MP-RO1",
                              "MP-RO2", "MP-DESC"})
        lineaMP(medio, "D", "100");
    EXPECT_TRUE(genera("CB", "CLI"));

    std::string fallidas;
    const Leidas leidas = loQueLeen(fallidas);
    EXPECT_EQ(fallidas, "") << "statements SQLite ran that do not prepare again";

    std::set<std::string> propios, listadas, tablas;
    for (const data::ObjetoPropio &o : data::objetosPropios())
        propios.insert(mayusculas(o.nombre));
    for (const data::ColumnasLeidas &t : data::columnasLeidas())
        for (const std::string &c : t.columnas)
            listadas.insert(mayusculas(t.tabla + "." + c));
    // The suite's tables and views (the file's own catalog).
    for (const demotest::Row &r : sql().rows("SELECT upper(name) FROM sqlite_master WHERE type IN ('table', 'view')"))
        tablas.insert(r[0].text);
    std::string faltan;
    std::size_t vistas = 0;
    for (const auto &[tabla, columnas] : leidas.porTabla) {
        // The dialect's own helper tables exist on SQLite alone (never on the server).
        if (propios.contains(mayusculas(tabla)) || !tablas.contains(mayusculas(tabla)) ||
            mayusculas(tabla).rfind("TSQL_", 0) == 0)
            continue;
        for (const std::string &c : columnas) {
            ++vistas;
            if (!listadas.contains(mayusculas(tabla + "." + c)))
                faltan += tabla + "." + c + "\n";
        }
    }
    EXPECT_EQ(faltan, "") << "read by the builders and not looked for by trelvox-db-objects";
    EXPECT_GT(vistas, 100u);
}

} // namespace
} // namespace recibotest
