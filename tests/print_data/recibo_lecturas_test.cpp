// A receipt reads its vouchers page by page into a small cache: the rows it
// writes are those of the same build through the memory map, and each
// balance and applied amount is what the ledger and the applications give,
// over a receipt generated at random (fixed seed) from the demo's vouchers:
// partly applied, applied by other receipts too, applied twice, vouchers
// found only in the ledger, and means of payment beside them.
#include "recibo_fixture.h"

#include "data/db_dll.h"
#include "platform/adodb/connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace recibotest {
namespace {

// A money text of the receipt in whole cents ("1234,50" gives 123450).
long long centavos(std::string texto)
{
    std::replace(texto.begin(), texto.end(), ',', '.');
    return std::llround(std::stod(texto) * 100);
}

std::string importe(long long cents)
{
    std::ostringstream out;
    out << (cents < 0 ? "-" : "") << std::llabs(cents) / 100 << '.' << (std::llabs(cents) % 100 < 10 ? "0" : "")
        << std::llabs(cents) % 100;
    return out.str();
}

std::string texto(const std::vector<Fila> &filas)
{
    std::ostringstream out;
    for (const Fila &f : filas) {
        for (const auto &[columna, valor] : f)
            out << columna << '=' << valor << ' ';
        out << '\n';
    }
    return out.str();
}

class LecturasRecibo : public ReciboTest
{
};

TEST_F(LecturasRecibo, RowsAreTheSameReadScatteredOrMappedAndShowTheLedgersBalances)
{
    std::mt19937 azar(9595);
    const auto entre = [&](int desde, int hasta) { return std::uniform_int_distribution<int>(desde, hasta)(azar); };
    std::vector<demotest::Row> candidatos =
        sql().rows("SELECT v.CUENTA, v.TC, v.SUCURSAL, v.NUMERO, v.LETRA FROM VX_CPTES_CTACTE_V v "
                   "ORDER BY v.TC, v.IDCOMPROBANTE");
    ASSERT_GT(candidatos.size(), 200u);
    std::shuffle(candidatos.begin(), candidatos.end(), azar);
    candidatos.resize(150);

    // What our receipt applies, by voucher text and account: the test's own sum.
    std::map<std::pair<std::string, std::string>, long long> aplicado;
    std::ostringstream pasos; // the generated receipt, printed on failure
    for (const demotest::Row &v : candidatos) {
        const std::string voucher = v[1].text + "-" + v[2].text + v[3].text + v[4].text;
        for (int veces = entre(1, 10) == 1 ? 2 : 1; veces > 0; --veces) {
            const long long cents = entre(1, 200000);
            aplicacion(v[1].text, v[2].text, v[3].text, v[4].text, v[0].text, importe(cents));
            aplicado[{voucher, v[0].text}] += cents;
            pasos << voucher << ' ' << v[0].text << ' ' << cents << '\n';
        }
        if (entre(1, 5) == 1) // another receipt settles part of it too
            aplicacion(v[1].text, v[2].text, v[3].text, v[4].text, v[0].text, importe(entre(1, 50000)), "CB",
                       "009900000078X");
    }
    // Vouchers only the ledger holds: the date and amount of one of their lines.
    for (int i = 1; i <= 10; ++i) {
        const std::string num = "0000010" + std::to_string(i % 10), cuenta = candidatos[std::size_t(i)][0].text;
        const long long cents = entre(100, 90000);
        linea(cuenta, importe(cents), "ND", "0097", num, "B", "2024-04-0" + std::to_string(i % 9 + 1));
        aplicacion("ND", "0097", num, "B", cuenta, importe(cents / 2));
        aplicado[{"ND-0097" + num + "B", cuenta}] += cents / 2;
        pasos << "ND-0097" << num << "B " << cuenta << ' ' << cents / 2 << '\n';
    }
    // Means of payment, fewer than the vouchers: the applied listing drives.
    cuentasDePago();
    linea("CLI", "-100");
    for (const char *medio : {"MP-EF", "MP-CH", "MP-DB", "MP-RI"})
        lineaMP(medio, "D", importe(entre(100, 100000)));
    SCOPED_TRACE("receipt generated (voucher, account, cents):\n" + pasos.str());

    ASSERT_TRUE(genera());
    const std::vector<Fila> dispersas = filas();
    EXPECT_TRUE(dialogs_->shown().empty());
    {
        const adodb::MappedReads mapa(DB_Dll::shared().gCnn);
        ASSERT_TRUE(genera());
    }
    EXPECT_EQ(texto(filas()), texto(dispersas));

    ASSERT_EQ(dispersas.size(), aplicado.size());
    for (const Fila &f : dispersas) {
        SCOPED_TRACE(f.at("COLUMNA2"));
        const std::string voucher = f.at("COLUMNA2");
        const std::string tc = voucher.substr(0, voucher.find('-')), id = voucher.substr(voucher.find('-') + 1);
        ASSERT_EQ(id.size(), 13u);
        // The voucher's account: the one our receipt applied it from (one each here).
        std::string cuenta;
        for (const auto &[clave, cents] : aplicado)
            if (clave.first == voucher)
                cuenta = clave.second;
        EXPECT_EQ(centavos(f.at("COLUMNA3")), (aplicado[{voucher, cuenta}]));
        // The balance: the lines' debits less credits, less every application of it, plus what it applied itself.
        const std::string clave = " WHERE CUENTA = " + q(cuenta) + " AND TC = " + q(tc) +
                                  " AND SUCURSAL = " + q(id.substr(0, 4)) + " AND NUMERO = " + q(id.substr(4, 8)) +
                                  " AND LETRA = " + q(id.substr(12));
        const long long lineas =
            sql()
                .scalar("SELECT IFNULL(SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END), 0) FROM "
                        "MV_ASIENTOS" +
                        clave + " AND ESRESUMEN = 0 AND ES_SALDO_APERTURA = 0 AND IFNULL(EsCierre, 0) = 0")
                .cents();
        const long long aplicaciones =
            sql()
                .scalar("SELECT IFNULL(SUM(IMPORTE), 0) FROM MV_APLICACION WHERE CUENTA = " + q(cuenta) +
                        " AND TCO_ORIGEN = " + q(tc) + " AND SUCURSAL_ORIGEN = " + q(id.substr(0, 4)) +
                        " AND NUMERO_ORIGEN = " + q(id.substr(4, 8)) + " AND LETRA_ORIGEN = " + q(id.substr(12)))
                .cents();
        const long long propias =
            sql()
                .scalar("SELECT IFNULL(SUM(IMPORTE), 0) FROM MV_APLICACION" + clave + " AND TCO_ORIGEN <> 'RM'")
                .cents();
        const bool proveedor = sql()
                                   .scalar("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = " + q(cuenta) +
                                           " AND tipovista IN ('PR', 'PE')")
                                   .number > 0;
        EXPECT_EQ(centavos(f.at("COLUMNA11")), (proveedor ? -lineas : lineas) - (aplicaciones - propias));
        EXPECT_NE(f.at("COLUMNA1"), Nulo);
        EXPECT_NE(f.at("COLUMNA9"), Nulo);
    }
}

// The covering index of a voucher's lines hands them back by account, not in
// the order they were entered: the means of payment print in the entry order
// and the payment summary takes the first line's text either way. Each case's
// lines are entered against the accounts' order ("MP-CH" < "MP-DC" < "MP-EF").
TEST_F(LecturasRecibo, MeansOfPaymentAndSummaryAreTheSameWithOrWithoutTheCoveringIndex)
{
    struct Linea
    {
        const char *cuenta;
        const char *detalle; // "" for none
        const char *columna4;
    };
    const std::vector<std::vector<Linea>> casos = {
        {{"MP-EF", "Cobro en efectivo", "Caja"}, {"MP-CH", "Cheque del cliente", "Cheques"}},
        {{"MP-EF", "", "Caja"}, {"MP-DC", "Débito del mes", "Débito"}, {"MP-CH", "Cheque", "Cheques"}},
        {{"MP-DC", "", "Débito"}, {"MP-EF", "", "Caja"}, {"MP-CH", "", "Cheques"}},
    };
    cuentasDePago();
    // More vouchers than lines: the applied listing drives, a row each.
    for (int i = 1; i <= 4; ++i) {
        const std::string num = "0000000" + std::to_string(i);
        comprobante("FC", "0098" + num + "A", "V", "CLI", "2024-03-01", "10");
        aplicacion("FC", "0098", num, "A", "CLI", "10");
    }
    const std::string cubre = "CREATE INDEX IX_MV_ASIENTOS_COMPROBANTE ON MV_ASIENTOS (NUMERO, SUCURSAL, LETRA, TC, "
                              "CUENTA, ESRESUMEN, ES_SALDO_APERTURA, EsCierre, [DEBE-HABER], IMPORTE)";
    const std::string angosto = "CREATE INDEX IX_MV_ASIENTOS_COMPROBANTE ON MV_ASIENTOS (NUMERO, SUCURSAL, LETRA, TC)";
    for (std::size_t c = 0; c < casos.size(); ++c) {
        std::ostringstream caso;
        for (const Linea &l : casos[c])
            caso << l.cuenta << " '" << l.detalle << "' ";
        SCOPED_TRACE("lines entered: " + caso.str());
        sql().exec("DELETE FROM MV_ASIENTOS WHERE TC = 'CB' AND SUCURSAL = " + q(Sucursal) +
                   " AND NUMERO = " + q(Numero));
        lineaMP("CLI", "H", "30");
        std::string concepto;
        for (const Linea &l : casos[c]) {
            lineaMP(l.cuenta, "D", "10", ", DETALLE", *l.detalle ? ", " + q(l.detalle) : ", NULL");
            if (concepto.empty())
                concepto = l.detalle;
        }
        std::vector<std::string> corridas[2];
        std::vector<Fila> filasPorIndice[2];
        for (int ancho : {1, 0}) {
            sql().exec("DROP INDEX IX_MV_ASIENTOS_COMPROBANTE; " + (ancho ? cubre : angosto));
            formulas_ = {"cero", "uno"};
            ASSERT_TRUE(genera("CB", "CLI"));
            filasPorIndice[ancho] = filas();
            corridas[ancho] = formulas_;
        }
        EXPECT_EQ(texto(filasPorIndice[1]), texto(filasPorIndice[0]));
        EXPECT_EQ(corridas[1], corridas[0]);
        ASSERT_EQ(filasPorIndice[1].size(), 4u);
        for (std::size_t k = 0; k < casos[c].size(); ++k)
            EXPECT_EQ(filasPorIndice[1][k].at("COLUMNA4"), casos[c][k].columna4) << "row " << k;
        EXPECT_NE(std::find(corridas[1].begin(), corridas[1].end(), "Prm_Concepto = '" + concepto + "'"),
                  corridas[1].end())
            << "the summary's text is not the first line's (" << concepto << ")";
        EXPECT_TRUE(dialogs_->shown().empty());
    }
}

// The balance view's lookups of one voucher (its lines, the first line of
// each account, each account's sides and amounts) all read the voucher's own
// index: a second index keyed by account first took a page of every account
// the voucher touches, the sales and tax accounts' among them, and doubled a
// large receipt's reads. On a large ledger both indexes fit those lookups
// equally and the order in which the program's objects are created settles
// it; the planner is given the statistics of a ledger of 1,000,000 lines
// (the small test ledger's make the account-first index look cheaper).
TEST_F(LecturasRecibo, AVouchersBalanceReadsOnlyTheVouchersOwnIndex)
{
    sql().exec("DELETE FROM sqlite_stat1 WHERE idx IN ('IX_MV_ASIENTOS_CPTES', 'IX_MV_ASIENTOS_COMPROBANTE'); "
               "INSERT INTO sqlite_stat1 VALUES ('MV_ASIENTOS', 'IX_MV_ASIENTOS_CPTES', "
               "'1038960 2001 1334 1334 1 1 1 1 1 1 1 1 1 1 1 1'), ('MV_ASIENTOS', 'IX_MV_ASIENTOS_COMPROBANTE', "
               "'1000007 20 8 4 3 1 1 1 1 1 1'); ANALYZE sqlite_schema");
    const std::vector<demotest::Row> plan =
        sql().rows("EXPLAIN QUERY PLAN SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'FC' AND "
                   "SUCURSAL_ORIGEN = '0001' AND NUMERO_ORIGEN = '00000001' AND LETRA_ORIGEN = 'A'");
    std::string todo;
    int lecturas = 0;
    for (const demotest::Row &fila : plan) {
        const std::string paso = fila.back().text;
        todo += paso + '\n';
        if (paso.find("IX_MV_ASIENTOS_") != std::string::npos) {
            ++lecturas;
            EXPECT_NE(paso.find("IX_MV_ASIENTOS_COMPROBANTE"), std::string::npos) << paso;
        }
    }
    EXPECT_GE(lecturas, 3) << todo;
}

} // namespace
} // namespace recibotest
