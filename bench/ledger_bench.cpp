// One full ledger build on a large demo ledger, timed, with its totals
// checked against sums over MV_ASIENTOS computed here, line by line in whole
// cents (never through the builder, its views or the dialect). Not a test:
// it prints figures for docs/performance.md.
//
//     ledger_bench [--tipo N] [--desde CODE] [--hasta CODE] [--lines N] [--folder DIR] [--trace 1]
//                  [--origen VENTAS|COMPRAS] [--vendedor CODE] [--unidad CODE] [--restricted 1]
//
// --tipo: the builder kind (default 2). --desde: the first account (default
// the customers' title account 110301; another code makes the range partial),
// --hasta: the last account (default none: open). --trace 1 prints each
// statement's time. --origen: customers (default) or suppliers; --vendedor:
// one seller (both bounds); --unidad: one business unit. --restricted 1: the
// build for a user who is not an administrator.
// --folder: where DEMO.db is, or is generated with --lines ledger lines
// (default 1,000,000) when missing. --check 0: the build alone, for timing
// as a whole process (bench/ledger_table.sh): no count before it, no check after.
// --map 1: the file read through its memory map whatever the range (the
// builder maps it for a large range only), to measure the choice.
#include "demo_session.h"

#include "data/date_literal.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "demo_database.h"
#include "ledger_data/genera_auxiliar_mayores.h"
#include "platform/adodb/connection.h"
#include "platform/runtime/variant.h"
#include "platform/tsql/executor.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "services/settings.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char *Puesto = "BENCH|LEDGER";

double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A plain connection for the independent sums.
class Lector
{
public:
    explicit Lector(const std::string &file)
    {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file);
        tsql::installFunctions(db_);
    }
    ~Lector() { sqlite3_close(db_); }
    void filas(const std::string &sql, const std::function<void(sqlite3_stmt *)> &fila) const
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        while (sqlite3_step(st) == SQLITE_ROW)
            fila(st);
        sqlite3_finalize(st);
    }
    long long entero(const std::string &sql) const
    {
        long long v = 0;
        filas(sql, [&](sqlite3_stmt *st) { v = sqlite3_column_int64(st, 0); });
        return v;
    }

private:
    sqlite3 *db_ = nullptr;
};

long long centavos(sqlite3_stmt *st, int col)
{
    return std::llround(sqlite3_column_double(st, col) * 100.0);
}

std::string texto(sqlite3_stmt *st, int col)
{
    const auto *t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char *>(t) : "";
}

struct Resultado
{
    bool bien = true;
    std::string detalle;
};

// Balances: the rows' SALDO_ACTUAL against debits minus credits up to the end date.
Resultado compruebaSaldos(const Lector &l, const std::string &hastaIso, const std::string &desde,
                          const std::string &hasta)
{
    std::map<std::string, long long> esperado;
    l.filas("SELECT CODIGO FROM MA_CUENTAS WHERE TITULO = 0 AND CODIGO >= '" + desde + "' AND CODIGO <= '" + hasta +
                "'",
            [&](sqlite3_stmt *st) { esperado[texto(st, 0)] = 0; });
    l.filas("SELECT CUENTA, [DEBE-HABER], IMPORTE, FECHA FROM MV_ASIENTOS WHERE ESRESUMEN = 0", [&](sqlite3_stmt *st) {
        const auto it = esperado.find(texto(st, 0));
        if (it == esperado.end() || texto(st, 3) > hastaIso)
            return;
        it->second += texto(st, 1) == "D" ? centavos(st, 2) : -centavos(st, 2);
    });
    std::map<std::string, bool> conLineas;
    l.filas("SELECT DISTINCT CUENTA FROM MV_ASIENTOS WHERE ESRESUMEN = 0",
            [&](sqlite3_stmt *st) { conLineas[texto(st, 0)] = true; });
    long long total = 0;
    long long cuentasConLineas = 0;
    for (const auto &[c, v] : esperado) {
        total += v;
        cuentasConLineas += conLineas.count(c) ? 1 : 0;
    }
    long long construido = 0;
    long long filas = 0;
    l.filas(std::string("SELECT SUM(SALDO_ACTUAL * 100), COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '") + Puesto +
                "' AND TC IS NULL",
            [&](sqlite3_stmt *st) {
                construido = std::llround(sqlite3_column_double(st, 0));
                filas = sqlite3_column_int64(st, 1);
            });
    Resultado r;
    // The ledger path gives every account of the range a row; the current-balance
    // path only the accounts the balance view holds (those with lines).
    const bool libro = filas == static_cast<long long>(esperado.size());
    r.bien = construido == total && (libro || filas == cuentasConLineas);
    r.detalle = std::string(libro ? "ledger path" : "current-balance path") + ", balance rows " +
                std::to_string(filas) + " of " + std::to_string(libro ? esperado.size() : cuentasConLineas) +
                ", total " + std::to_string(construido) + " cents against " + std::to_string(total);
    return r;
}

// Open items (kinds 1, 3, 17): every voucher of the origin's accounts in the
// range rebuilt from its lines and applications, those still open and the
// credits not used up, dated in the period (and of the one seller), against
// the built voucher rows: their count, the pending balances and the amounts.
Resultado compruebaPartidas(const Lector &l, bool compras, int tipo, const std::string &desdeIso,
                            const std::string &hastaIso, const std::string &desde, const std::string &hasta,
                            const std::string &vendedor)
{
    using Clave = std::string; // account, type, point of sale, number and letter, joined
    struct Cpte
    {
        long long debe = 0, haber = 0, aplicadoA = 0, aplicadoPor = 0;
        std::string fecha, vendedor;
    };
    std::map<std::string, bool> cuentas;
    l.filas(std::string("SELECT CODIGO FROM MA_CUENTAS WHERE tipovista IN ") +
                (compras ? "('PR', 'PE')" : "('CL', 'CM', 'CB')") + " AND CODIGO >= '" + desde + "' AND CODIGO <= '" +
                hasta + "'",
            [&](sqlite3_stmt *st) { cuentas[texto(st, 0)] = true; });
    const auto clave = [](sqlite3_stmt *st, int c) {
        return texto(st, c) + "|" + texto(st, c + 1) + "|" + texto(st, c + 2) + "|" + texto(st, c + 3) + "|" +
               texto(st, c + 4);
    };
    std::map<Clave, Cpte> cptes;
    l.filas("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, FECHA, IFNULL(IdVendedor, '') FROM "
            "MV_ASIENTOS WHERE ESRESUMEN = 0 AND ES_SALDO_APERTURA = 0 AND IFNULL(EsCierre, 0) = 0 AND TC IS NOT NULL",
            [&](sqlite3_stmt *st) {
                if (!cuentas.count(texto(st, 0)))
                    return;
                Cpte &c = cptes[clave(st, 0)];
                (texto(st, 5) == "D" ? c.debe : c.haber) += centavos(st, 6);
                const std::string f = texto(st, 7), v = texto(st, 8);
                if (c.fecha.empty() || f < c.fecha)
                    c.fecha = f;
                if (v > c.vendedor)
                    c.vendedor = v;
            });
    l.filas("SELECT CUENTA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE FROM MV_APLICACION",
            [&](sqlite3_stmt *st) {
                const auto it = cptes.find(clave(st, 0));
                if (it != cptes.end())
                    it->second.aplicadoA += centavos(st, 5);
            });
    l.filas("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE FROM MV_APLICACION WHERE TCO_ORIGEN <> 'RM'",
            [&](sqlite3_stmt *st) {
                const auto it = cptes.find(clave(st, 0));
                if (it != cptes.end())
                    it->second.aplicadoPor += centavos(st, 5);
            });
    long long abiertos = 0, creditos = 0, importes = 0, pendientes = 0;
    for (const auto &[k, c] : cptes) {
        if (c.fecha < desdeIso || c.fecha > hastaIso || (!vendedor.empty() && c.vendedor != vendedor))
            continue;
        const long long importe = compras ? c.haber - c.debe : c.debe - c.haber;
        const long long pago = c.aplicadoA - c.aplicadoPor;
        if (importe > 0 && std::llabs(importe - pago) >= 1) {
            ++abiertos;
            importes += importe;
            pendientes += importe - pago;
        } else if (importe < 0 && pago - importe >= 1) {
            ++creditos;
            // Kind 3 writes no pending balance for a supplier's credit.
            if (!(compras && tipo == 3))
                pendientes -= pago - importe;
        }
    }
    const std::string columnaImporte = compras ? "[IMPORTE-HABER]" : "[IMPORTE-DEBE]";
    long long filas = 0, conImporte = 0, importe = 0, pendiente = 0;
    l.filas("SELECT COUNT(*), COUNT(" + columnaImporte + "), SUM(" + columnaImporte +
                " * 100), SUM(SALDO_PARCIAL * "
                "100) FROM AUX_MAYORES WHERE USUARIO = '" +
                Puesto + "' AND TC IS NOT NULL",
            [&](sqlite3_stmt *st) {
                filas = sqlite3_column_int64(st, 0);
                conImporte = sqlite3_column_int64(st, 1);
                importe = std::llround(sqlite3_column_double(st, 2));
                pendiente = std::llround(sqlite3_column_double(st, 3));
            });
    Resultado r;
    r.bien = conImporte == abiertos && filas == abiertos + creditos && importe == importes && pendiente == pendientes;
    r.detalle = "open vouchers " + std::to_string(conImporte) + " of " + std::to_string(abiertos) + ", credits " +
                std::to_string(filas - conImporte) + " of " + std::to_string(creditos) + ", amounts " +
                std::to_string(importe) + "/" + std::to_string(importes) + ", pending " + std::to_string(pendiente) +
                "/" + std::to_string(pendientes) + " cents";
    return r;
}

// Movements: the voucher rows' debit and credit sums against the lines of the range.
Resultado compruebaMovimientos(const Lector &l, const std::string &desdeIso, const std::string &hastaIso,
                               const std::string &desde, const std::string &hasta)
{
    long long debe = 0, haber = 0, lineas = 0;
    std::map<std::string, bool> cuentas;
    l.filas("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO >= '" + desde + "' AND CODIGO <= '" + hasta + "'",
            [&](sqlite3_stmt *st) { cuentas[texto(st, 0)] = true; });
    // An opening line is listed by what it adds beyond the closing it re-opens, and not at all when it puts
    // back the same amount (the view that works it out).
    l.filas("SELECT m.CUENTA, IFNULL(o.[DEBE-HABER], m.[DEBE-HABER]), IFNULL(o.IMPORTE, m.IMPORTE), m.FECHA, "
            "m.ESRESUMEN, IFNULL(o.INCLUIDA, 1), IFNULL(m.EsCierre, 0) FROM MV_ASIENTOS m LEFT JOIN VE_APERTURACTA o "
            "ON o.ID = m.ID",
            [&](sqlite3_stmt *st) {
                if (!cuentas.count(texto(st, 0)) || sqlite3_column_int(st, 4) != 0 || sqlite3_column_int(st, 5) == 0 ||
                    sqlite3_column_int(st, 6) != 0)
                    return;
                const std::string f = texto(st, 3);
                if (f < desdeIso || f > hastaIso)
                    return;
                ++lineas;
                (texto(st, 1) == "D" ? debe : haber) += centavos(st, 2);
            });
    long long d = 0, h = 0, filas = 0;
    l.filas(std::string("SELECT SUM([IMPORTE-DEBE] * 100), SUM([IMPORTE-HABER] * 100), COUNT(*) FROM AUX_MAYORES "
                        "WHERE USUARIO = '") +
                Puesto + "' AND TC IS NOT NULL",
            [&](sqlite3_stmt *st) {
                d = std::llround(sqlite3_column_double(st, 0));
                h = std::llround(sqlite3_column_double(st, 1));
                filas = sqlite3_column_int64(st, 2);
            });
    Resultado r;
    r.bien = d == debe && h == haber && filas == lineas;
    r.detalle = "voucher rows " + std::to_string(filas) + " of " + std::to_string(lineas) + " lines, debit " +
                std::to_string(d) + "/" + std::to_string(debe) + ", credit " + std::to_string(h) + "/" +
                std::to_string(haber) + " cents";
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    int tipo = 2;
    std::string cuentaInicial = "110301";
    std::string cuentaFinal;
    int traza = 0;
    bool restringido = false, comprueba = true, mapa = false;
    long long lineas = 1000000;
    std::string origenPedido = "VENTAS", vendedorPedido, unidadPedida;
    std::string carpeta = (std::filesystem::temp_directory_path() / "trelvox-ledger-bench").string();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--tipo")
            tipo = std::atoi(argv[i + 1]);
        else if (a == "--lines")
            lineas = std::atoll(argv[i + 1]);
        else if (a == "--desde")
            cuentaInicial = argv[i + 1];
        else if (a == "--hasta")
            cuentaFinal = argv[i + 1];
        else if (a == "--trace")
            traza = std::atoi(argv[i + 1]);
        else if (a == "--folder")
            carpeta = argv[i + 1];
        else if (a == "--origen")
            origenPedido = argv[i + 1];
        else if (a == "--vendedor")
            vendedorPedido = argv[i + 1];
        else if (a == "--unidad")
            unidadPedida = argv[i + 1];
        else if (a == "--restricted")
            restringido = std::atoi(argv[i + 1]) != 0;
        else if (a == "--check")
            comprueba = std::atoi(argv[i + 1]) != 0;
        else if (a == "--map")
            mapa = std::atoi(argv[i + 1]) != 0;
    }
    const std::string archivo = carpeta + "/DEMO.db";
    return bench::informado([&] {
        if (!bench::abreDemo(carpeta, lineas, Puesto))
            return 1;
        DB_Dll &db = DB_Dll::shared();
        // --restricted 1: a user who is not an administrator, whose statements go through the restricted views.
        if (restringido)
            db.gEsAdmin = false;
        Lector lector(archivo);
        if (comprueba)
            std::printf("SQLite %s, ledger %lld lines, Tipo %d\n", sqlite3_libversion(),
                        lector.entero("SELECT COUNT(*) FROM MV_ASIENTOS"), tipo);

        // The whole ledger: every customer and supplier from the customers' title on, three years.
        std::string desde = "01/01/2024", hasta = "31/12/2026", cuentaDesde = cuentaInicial, cuentaHasta = cuentaFinal,
                    condicion;
        std::string origen = origenPedido, vendDesde = vendedorPedido, vendHasta = vendedorPedido,
                    unidad = unidadPedida;
        std::int16_t kind = static_cast<std::int16_t>(tipo), proforma = 1;
        bool remitos = false, articulos = false, cobranzas = false, avance = true, huboError = false,
             porVencimiento = false;
        rt::Variant atrasos(true);

        // --trace 1: the time each statement took, printed when the next one starts.
        auto previa = Clock::now();
        std::string anterior;
        if (traza)
            db.setStatementObserver([&](const std::string &sql) {
                if (!anterior.empty())
                    std::printf("  %8.2f s  %.*s\n", since(previa), traza > 1 ? 100000 : 110, anterior.c_str());
                anterior = sql;
                previa = Clock::now();
            });
        std::optional<adodb::MappedReads> mapeo;
        if (mapa)
            mapeo.emplace(db.gCnn);
        const auto t0 = Clock::now();
        ModGlobal::GeneraAuxiliarMayores(desde, hasta, cuentaDesde, cuentaHasta, condicion, kind, remitos, articulos,
                                         cobranzas, origen, avance, vendDesde, vendHasta, proforma, huboError,
                                         porVencimiento, atrasos, unidad);
        const double segundos = since(t0);
        if (traza && !anterior.empty())
            std::printf("  %8.2f s  %.*s\n", since(previa), traza > 1 ? 100000 : 110, anterior.c_str());

        if (!comprueba) {
            std::printf("build: %.3f s%s\n", segundos, huboError ? " (FAILED)" : "");
            DB_Dll::releaseShared();
            return huboError ? 1 : 0;
        }
        const long long filas =
            lector.entero(std::string("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '") + Puesto + "'");
        const long long lista =
            lector.entero(std::string("SELECT COUNT(*) FROM AUX_TMP WHERE USUARIO = '") + Puesto + "'");
        std::printf("build: %.3f s, %lld AUX_MAYORES rows, %lld AUX_TMP rows%s\n", segundos, filas, lista,
                    huboError ? " (FAILED)" : "");

        const std::string tope = cuentaFinal.empty() ? std::string("999999999999999") : cuentaFinal;
        Resultado r;
        const long long listaEsperada = lector.entero("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO >= '" +
                                                      cuentaInicial + "' AND CODIGO <= '" + tope + "'");
        r.bien = lista == listaEsperada;
        r.detalle = "account list " + std::to_string(lista) + " of " + std::to_string(listaEsperada);
        std::printf("check: %s %s\n", r.bien ? "ok" : "MISMATCH", r.detalle.c_str());
        bool bien = r.bien && !huboError;
        if (tipo == 2) {
            r = compruebaMovimientos(lector, "2024-01-01", "2026-12-31", cuentaInicial, tope);
            std::printf("check: %s %s\n", r.bien ? "ok" : "MISMATCH", r.detalle.c_str());
            bien = bien && r.bien;
        }
        if (tipo == 1 || tipo == 3 || tipo == 17) {
            r = compruebaPartidas(lector, origen == "COMPRAS", tipo, "2024-01-01", "2026-12-31", cuentaInicial, tope,
                                  vendedorPedido.empty() ? "" : Dll_Funciones().NormalizaCodigo(vendedorPedido, 4));
            std::printf("check: %s %s\n", r.bien ? "ok" : "MISMATCH", r.detalle.c_str());
            bien = bien && r.bien;
        }
        if (!vendedorPedido.empty() || !unidadPedida.empty()) {
            // One seller's or one unit's balances are sums the check below does not make.
            std::printf("check: balances of one seller or unit not checked\n");
        } else if (tipo == 2 || tipo == 1 || tipo == 3 || tipo == 17 || tipo == 4 || tipo == 41 || tipo == 42) {
            r = compruebaSaldos(lector, "2026-12-31", cuentaInicial, tope);
            std::printf("check: %s %s\n", r.bien ? "ok" : "MISMATCH", r.detalle.c_str());
            bien = bien && r.bien;
        }
        DB_Dll::releaseShared();
        return bien ? 0 : 1;
    });
}
