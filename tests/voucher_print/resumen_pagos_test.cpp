// How an invoice paid on the spot was paid, from the collection applied to it.
#include "voucher_db_fixture.h"

#include "platform/errors/error.h"
#include "voucher_print/resumen_pagos.h"

#include <vector>

namespace voucherprint {
namespace {

// One ledger line of a collection: `debeHaber` is "D" for a debit and any other letter, such as
// "h", for a credit that is subtracted, and `importe` goes into the statement as bare numeric
// text.
struct Linea
{
    const char *cuenta;
    const char *debeHaber;
    const char *importe;
};

struct Resumen
{
    // The tests expect these to come back with cash summed over both "EF" and "ef" accounts, "TJ"
    // as card, "CH" as cheque, any other non-null means as other, and NULL-means accounts dropped.
    rt::Currency efectivo, tarjeta, otros, cheque;
    std::string textoEfectivo, textoTarjeta, textoOtros, textoCheque;
};

class ResumenPagosTest : public VoucherDbTest
{
protected:
    void SetUp() override
    {
        VoucherDbTest::SetUp();
        sql().exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES "
                   "('990000001', 'Caja Pesos', 'EF'), ('990000002', 'Caja Dolares', 'ef'), "
                   "('990000003', 'A', 'EF'), ('990000004', 'B', 'EF'), ('990000005', 'Visa', 'TJ'), "
                   "('990000006', 'Cheques', 'CH'), ('990000007', 'Deposito', 'DC'), "
                   "('990000008', 'Sin medio', NULL), ('990000009', NULL, 'TJ')");
    }
    // The collection `numero` (point of sale 0077, letter X) of type `tc`
    // applied to the invoice 0077 `origen` A, with its ledger lines.
    void cobranza(const std::string &tc, const std::string &origen, const std::string &numero,
                  const std::vector<Linea> &lineas)
    {
        // Only the application row links the collection to the invoice 0077 `origen` A; the ledger
        // lines are tied to it by type, point of sale, number and letter X.
        sql().exec("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                   "NUMERO_ORIGEN, LETRA_ORIGEN, CUENTA, IMPORTE) VALUES ('" +
                   tc + "', '0077', '" + numero + "', 'X', 'FC', '0077', '" + origen + "', 'A', '110301001', 1)");
        // Sequences run 1, 2, 3 in the order given, which is the order the cases rely on for "the
        // last line decides the text".
        int secuencia = 0;
        for (const Linea &l : lineas)
            sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, "
                       "SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE) VALUES (2026, 3, 9000, " +
                       std::to_string(++secuencia) + ", '2026-03-02', '" + tc + "', '0077', '" + numero + "', 'X', '" +
                       l.cuenta + "', '" + l.debeHaber + "', " + l.importe + ")");
    }
    static Resumen resumen(const std::string &tc, const std::string &idComprobante)
    {
        Resumen r;
        // Every output starts as "antes" and 7, so an empty text or zero total in a result shows
        // that the call itself cleared it rather than leaving it alone.
        r.textoEfectivo = r.textoTarjeta = r.textoOtros = r.textoCheque = "antes";
        r.efectivo = r.tarjeta = r.otros = r.cheque = rt::Currency::fromInt(7);
        ModGlobal::ResumenPagos(tc, idComprobante, r.efectivo, r.tarjeta, r.textoEfectivo, r.textoTarjeta, r.textoOtros,
                                r.otros, r.textoCheque, r.cheque);
        return r;
    }
};

rt::Currency pesos(const char *texto)
{
    return rt::Currency::parse(texto);
}

TEST_F(ResumenPagosTest, LinesAreSummedByMeansOfPaymentAndTheLastLineDecidesTheText)
{
    struct Caso
    {
        const char *nombre;
        std::vector<Linea> lineas;
        const char *efectivo, *textoEfectivo;
    };
    const Caso casos[] = {
        {"two cash accounts", {{"990000001", "D", "100"}, {"990000002", "D", "50.25"}}, "150.25", "EFECTIVO"},
        {"descriptions A, B, A", {{"990000003", "D", "1"}, {"990000004", "D", "1"}, {"990000003", "D", "1"}}, "3", "A"},
        {"debit less credit", {{"990000001", "D", "100"}, {"990000001", "h", "20"}}, "80", "Caja Pesos"},
    };
    int numero = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Builds "00000001", "00000002", …; the collection number equals the invoice number, so
        // the invoice id is "0077" + n + "A", e.g. "007700000001A".
        const std::string n = "0000000" + std::to_string(++numero);
        cobranza("CBCT", n, n, c.lineas);
        const Resumen r = resumen("FC", "0077" + n + "A");
        EXPECT_EQ(r.efectivo, pesos(c.efectivo));
        EXPECT_EQ(r.textoEfectivo, c.textoEfectivo);
        EXPECT_EQ(r.tarjeta, rt::Currency());
        EXPECT_EQ(r.textoTarjeta, "");
    }
}

TEST_F(ResumenPagosTest, CardChequeAndOtherMeansLandApartAndLinesWithoutMeansAreLeftOut)
{
    cobranza("CBCT", "00000010", "00000010",
             {{"990000005", "D", "30"}, {"990000006", "D", "40"}, {"990000007", "D", "5"}, {"990000008", "D", "999"}});
    const Resumen r = resumen("FC", "007700000010A");
    EXPECT_EQ(r.efectivo, rt::Currency());
    EXPECT_EQ(r.textoEfectivo, "");
    EXPECT_EQ(r.tarjeta, pesos("30"));
    EXPECT_EQ(r.textoTarjeta, "Visa");
    EXPECT_EQ(r.cheque, pesos("40"));
    EXPECT_EQ(r.textoCheque, "Cheques");
    EXPECT_EQ(r.otros, pesos("5"));
    EXPECT_EQ(r.textoOtros, "Deposito");
}

TEST_F(ResumenPagosTest, TheCollectionTypeFollowsTheVoucherTypeAndOnlyTheFirstApplicationCounts)
{
    cobranza("CBCT", "00000020", "00000020", {{"990000001", "D", "10"}});
    cobranza("CBCT", "00000020", "00000021", {{"990000001", "D", "99"}});
    cobranza("CBFP", "00000030", "00000030", {{"990000005", "D", "12"}});

    // The second collection of invoice 20 (number 21, 99) is a later application and is not
    // counted: the total is 10, not 109.
    EXPECT_EQ(resumen("FC", "007700000020A").efectivo, pesos("10"));
    // The lower-case "fp" still selects the CBFP collection, so the type is matched whatever its
    // case.
    const Resumen fp = resumen("fp", "007700000030A");
    EXPECT_EQ(fp.tarjeta, pesos("12"));
    EXPECT_EQ(fp.textoTarjeta, "Visa");
    // An invoice has no proforma collection, and one without any collection gives nothing.
    for (const char *tc : {"FC", "FP"}) {
        // FC against invoice 30 finds no CBCT collection (it has only a CBFP one), and FP against
        // 99 finds none at all.
        const Resumen nada = resumen(tc, std::string(tc) == "FC" ? "007700000030A" : "007700000099A");
        EXPECT_EQ(nada.efectivo, rt::Currency());
        EXPECT_EQ(nada.tarjeta, rt::Currency());
        EXPECT_EQ(nada.otros, rt::Currency());
        EXPECT_EQ(nada.cheque, rt::Currency());
        EXPECT_EQ(nada.textoEfectivo + nada.textoTarjeta + nada.textoOtros + nada.textoCheque, "");
    }
}

TEST_F(ResumenPagosTest, AFailingLineReachesTheCallerWithTheTotalsStillZero)
{
    // Cash 100 is read first, then account 990000009 with a NULL description, on which the call is
    // expected to fail.
    cobranza("CBCT", "00000040", "00000040", {{"990000001", "D", "100"}, {"990000009", "D", "5"}});
    rt::Currency efectivo = rt::Currency::fromInt(7), tarjeta, otros, cheque;
    std::string textoEfectivo, textoTarjeta, textoOtros, textoCheque;
    try {
        ModGlobal::ResumenPagos("FC", "007700000040A", efectivo, tarjeta, textoEfectivo, textoTarjeta, textoOtros,
                                otros, textoCheque, cheque);
        FAIL() << "a line without description was read";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), 94);
    }
    // The cash total is back to zero although the first line's text was already written, so totals
    // reach the outputs only after all lines are read while texts are set line by line.
    EXPECT_EQ(efectivo, rt::Currency());
    EXPECT_EQ(textoEfectivo, "Caja Pesos");
}

} // namespace
} // namespace voucherprint
