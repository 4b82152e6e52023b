// The statement with VAT columns (kind 6) on the demo database: its rows
// against the VAT book read here, its totals against sums computed here in
// whole cents, the proforma vouchers, the sellers and the pending delivery
// notes with their running balance per account.
#include "ledger_fixture.h"

#include "platform/errors/msgbox_codes.h"

#include <map>

namespace ledgertest {
namespace {

struct Modo
{
    const char *Origen;
    const char *libro; // LIVA_TIPO
    const char *cuentaDesde;
    const char *cuentaHasta;
    const char *proformas; // SQL list
    const char *vista;     // pending delivery notes
};

// Compras is written in mixed case while its book is COMPRAS, so the origin is expected to match
// regardless of case.
const Modo Ventas{"VENTAS", "VENTAS", "110301000", "110301999", "('FP','NCFP')", "V_REMITOSPENDIENTES2"};
const Modo Compras{"Compras", "COMPRAS", "210101000", "210101999", "('FPC','NCCP')", "C_RemitosPendientes"};

// A ledger line for the fixtures; the entry numbers only need to be unique.
std::string asiento(const std::string &cuenta, const std::string &fecha, const std::string &tc,
                    const std::string &numero, const std::string &importe, const std::string &libro = "NULL",
                    const std::string &total = "NULL")
{
    // Static counter: the first line gets entry 90001 and each call the next number.
    static int n = 90000;
    ++n;
    // libro and total are spliced as they stand, as NULL or quoted text. total fills both the net
    // and LIVA_TOTAL, and the other VAT columns are 0.
    return "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, SUCURSAL, "
           "NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, IdVendedor, LIVA_TIPO, LIVA_ImpNetoGrav, LIVA_ImpIVA, "
           "LIVA_ImpIVAREC, LIVA_ImpIVA2, LIVA_ImpIVA3, LIVA_ImpIVA4, LIVA_TOTAL) VALUES (2025, 1, " +
           std::to_string(n) + ", 1, '" + fecha + "', '" + tc + "', '0009', '" + numero + "', 'A', '" + cuenta +
           "', 'D', " + importe + ", '   1', " + libro + ", " + total + ", 0, 0, 0, 0, 0, " + total + ");";
}

class IvaTest : public LedgerTest
{
protected:
    std::vector<demotest::Row> nuestras(const std::string &columnas, const std::string &donde = "1=1")
    {
        return sql().rows("SELECT " + columnas + " FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) +
                          "' AND " + donde + " ORDER BY ID");
    }
    // Sums the first column of every row in whole cents, so totals compare exactly.
    std::int64_t centavos(const std::string &query)
    {
        std::int64_t total = 0;
        for (const demotest::Row &r : sql().rows(query))
            total += r.at(0).cents();
        return total;
    }
    // Only the percentage text, the second argument, of each CartelMostrar call.
    std::vector<std::string> avisos()
    {
        std::vector<std::string> out;
        for (const auto &c : notice_->calls())
            if (c.what == "CartelMostrar")
                out.push_back(c.args.at(1));
        return out;
    }
};

// Each row becomes a |-joined key with <null> for nulls. The multiset ignores order and keeps
// duplicates.
std::multiset<std::string> claves(const std::vector<demotest::Row> &filas)
{
    std::multiset<std::string> out;
    for (const demotest::Row &r : filas) {
        std::string k;
        for (const demotest::Cell &c : r)
            k += (c.null ? "<null>" : c.text) + "|";
        out.insert(k);
    }
    return out;
}

TEST_F(IvaTest, SalesRowsAreTheVatBookOfTheRange)
{
    const std::string libro = "FROM MV_ASIENTOS WHERE LIVA_TIPO = 'VENTAS' AND FECHA BETWEEN '2024-03-01' AND "
                              "'2025-06-30' AND CUENTA >= '110301010' AND CUENTA <= '110301080'";
    // At least six book lines are needed, because the marks below touch the first five.
    const auto ids = sql().rows("SELECT ID " + libro + " ORDER BY ID");
    ASSERT_GE(ids.size(), 6u);
    const auto id = [&](std::size_t i) { return ids[i][0].text; };
    // Marks: the voucher id of the report, one VAT amount missing, sellers
    // missing, empty, and differing from the account's.
    sql().exec("UPDATE MV_ASIENTOS SET SUCURSAL = '0001', NUMERO = '00000123', LETRA = 'A' WHERE ID = " + id(0) +
               "; UPDATE MV_ASIENTOS SET LIVA_ImpIVA4 = NULL WHERE ID = " + id(1) +
               "; UPDATE MV_ASIENTOS SET IdVendedor = NULL WHERE ID = " + id(2) +
               "; UPDATE MV_ASIENTOS SET IdVendedor = '' WHERE ID = " + id(3) +
               "; UPDATE MV_ASIENTOS SET IdVendedor = '  99' WHERE ID = " + id(4) + ";");
    // Lines outside the book, the dates or the accounts.
    ASSERT_GT(cuenta("SELECT COUNT(*) FROM MV_ASIENTOS WHERE LIVA_TIPO = 'VENTAS' AND CUENTA >= '110301010' AND "
                     "CUENTA <= '110301080' AND FECHA NOT BETWEEN '2024-03-01' AND '2025-06-30'"),
              0);

    pedido_.Tipo = ledger::TipoMayores::ComprobantesIva;
    pedido_.IncluirProforma = 0;
    pedido_.FechaDesde = "01/03/2024";
    pedido_.FechaHasta = "30/06/2025";
    pedido_.CuentaDesde = "110301010";
    pedido_.CuentaHasta = "110301080";
    const ledger::ResultadoMayores r = genera(pedido_);
    ASSERT_FALSE(r.HuboError);

    const std::string k = "CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, VENCIMIENTO, DETALLE";
    EXPECT_EQ(claves(nuestras(k)), claves(sql().rows("SELECT " + k + " " + libro)));

    // Totals, in cents, row by row.
    std::int64_t neto = 0, iva = 0, total = 0;
    for (const demotest::Row &r : sql().rows("SELECT LIVA_ImpNetoGrav, LIVA_ImpIVA, LIVA_ImpIVAREC, LIVA_ImpIVA2, "
                                             "LIVA_ImpIVA3, LIVA_ImpIVA4, LIVA_TOTAL " +
                                             libro)) {
        neto += r[0].cents();
        total += r[6].cents();
        if (!r[1].null && !r[2].null && !r[3].null && !r[4].null && !r[5].null)
            iva += r[1].cents() + r[2].cents() + r[3].cents() + r[4].cents() + r[5].cents();
    }
    EXPECT_NE(iva, 0);
    EXPECT_EQ(centavos("SELECT [IMPORTE-HABER] FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) + "'"), neto);
    EXPECT_EQ(centavos("SELECT [IMPORTE-DEBE] FROM AUX_MAYORES WHERE [IMPORTE-DEBE] IS NOT NULL AND USUARIO = '" +
                       std::string(Puesto) + "'"),
              iva);
    EXPECT_EQ(centavos("SELECT SALDO_PARCIAL FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) + "'"), total);
    // IS NOT treats nulls as values. So this counts rows whose current balance differs from the
    // partial one, which applies when no notes are requested, and rows whose IdComprobante is not
    // branch, number and letter joined.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) +
                     "' AND (SALDO_ACTUAL IS NOT SALDO_PARCIAL OR IdComprobante IS NOT SUCURSAL || NUMERO || LETRA)"),
              0);

    // Finds the report row of one ledger line by its account and voucher key. It expects exactly
    // one match.
    const auto fila = [&](const std::string &i, const std::string &columnas) {
        const auto r = sql().rows("SELECT " + columnas + " FROM AUX_MAYORES a JOIN MV_ASIENTOS m ON m.ID = " + i +
                                  " AND a.CUENTA = m.CUENTA AND a.TC = m.TC AND a.SUCURSAL = m.SUCURSAL AND "
                                  "a.NUMERO = m.NUMERO AND a.LETRA = m.LETRA AND a.USUARIO = '" +
                                  std::string(Puesto) + "'");
        EXPECT_EQ(r.size(), 1u);
        return r.empty() ? demotest::Row{} : r[0];
    };
    // Branch 0001, number 00000123 and letter A joined.
    EXPECT_EQ(fila(id(0), "a.IdComprobante").at(0).text, "000100000123A");
    const demotest::Row nulo = fila(id(1), "a.[IMPORTE-DEBE], a.[IMPORTE-HABER], a.SALDO_PARCIAL");
    EXPECT_TRUE(nulo.at(0).null);
    EXPECT_FALSE(nulo.at(1).null);
    EXPECT_FALSE(nulo.at(2).null);
    // A null or empty seller is replaced by the account's seller from MA_CUENTASADIC.
    for (const std::string &i : {id(2), id(3)}) {
        const demotest::Row v =
            fila(i, "a.IdVendedor, (SELECT IdVendedor FROM MA_CUENTASADIC WHERE CODIGO = a.CUENTA)");
        EXPECT_EQ(v.at(0).text, v.at(1).text);
    }
    EXPECT_FALSE(fila(id(2), "a.IdVendedor").at(0).text.empty());
    // A seller that differs from the account's is kept as it stands.
    EXPECT_EQ(fila(id(4), "a.IdVendedor").at(0).text, "  99");
    // Every other row keeps the ledger's seller.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES a JOIN MV_ASIENTOS m ON a.CUENTA = m.CUENTA AND a.TC = m.TC "
                     "AND a.SUCURSAL = m.SUCURSAL AND a.NUMERO = m.NUMERO AND a.LETRA = m.LETRA AND "
                     "m.LIVA_TIPO = 'VENTAS' WHERE m.IdVendedor <> '' AND a.IdVendedor IS NOT m.IdVendedor"),
              0);
}

// Both modes with proformas and pending notes: the book of the mode, its
// proforma types signed, its notes view, and on every row the account's
// notes added to the balance.
TEST_F(IvaTest, EachModeReadsItsBookProformasAndNotes)
{
    for (const Modo &m : {Ventas, Compras}) {
        SCOPED_TRACE(m.Origen);
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::ComprobantesIva;
        p.Origen = m.Origen;
        p.CuentaDesde = m.cuentaDesde;
        p.CuentaHasta = m.cuentaHasta;
        p.ConRemitos = true;
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);

        const std::string rango = std::string(" CUENTA >= '") + m.cuentaDesde + "' AND CUENTA <= '" + m.cuentaHasta +
                                  "' AND FECHA BETWEEN '1980-01-01' AND '2026-12-31'";
        const std::string libro = std::string("FROM MV_ASIENTOS WHERE LIVA_TIPO = '") + m.libro + "' AND" + rango;
        const std::string proformas = std::string("FROM MV_ASIENTOS WHERE TC IN ") + m.proformas + " AND" + rango;
        const std::string notas = std::string("FROM ") + m.vista + " WHERE" + rango;
        ASSERT_GT(cuenta("SELECT COUNT(*) " + proformas), 0);
        ASSERT_GT(cuenta("SELECT COUNT(*) " + notas), 0);

        const std::string k = "CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA";
        std::multiset<std::string> esperadas = claves(sql().rows("SELECT " + k + " " + libro));
        const auto p2 = claves(sql().rows("SELECT " + k + " " + proformas));
        esperadas.insert(p2.begin(), p2.end());
        // A note's branch, number and letter are cut from idcomprobante at 4, 8 and 1 characters.
        const auto n2 = claves(sql().rows("SELECT Cuenta, Fecha, TC, substr(idcomprobante, 1, 4), "
                                          "substr(idcomprobante, 5, 8), substr(idcomprobante, 13, 1) " +
                                          notas));
        esperadas.insert(n2.begin(), n2.end());
        EXPECT_EQ(claves(nuestras(k)), esperadas);

        // Proformas: nothing in the amount columns, the invoice positive and the credit note negative.
        EXPECT_EQ(centavos("SELECT SALDO_PARCIAL FROM AUX_MAYORES WHERE TC IN " + std::string(m.proformas) +
                           " AND USUARIO = '" + Puesto + "'"),
                  centavos("SELECT CASE WHEN TC IN ('FP','FPC') THEN IMPORTE ELSE -IMPORTE END " + proformas));
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE TC IN " + std::string(m.proformas) +
                         " AND ([IMPORTE-DEBE] <> 0 OR [IMPORTE-HABER] <> 0) AND USUARIO = '" + Puesto + "'"),
                  0);
        // Notes: their amounts as the view gives them.
        EXPECT_EQ(centavos("SELECT SALDO_PARCIAL FROM AUX_MAYORES WHERE TC = 'RM' AND USUARIO = '" +
                           std::string(Puesto) + "'"),
                  centavos("SELECT Importe " + notas));
        EXPECT_EQ(centavos("SELECT [IMPORTE-HABER] FROM AUX_MAYORES WHERE TC = 'RM' AND USUARIO = '" +
                           std::string(Puesto) + "'"),
                  centavos("SELECT NetoGravado " + notas));
        // A book or proforma row ends raised by every note of its account.
        std::map<std::string, std::int64_t> porCuenta;
        for (const demotest::Row &r : sql().rows("SELECT Cuenta, Importe " + notas))
            porCuenta[r[0].text] += r[1].cents();
        // For each book or proforma row, SALDO_ACTUAL minus SALDO_PARCIAL must equal the sum of
        // its account's notes. An account without notes maps to 0.
        for (const demotest::Row &r : nuestras("CUENTA, SALDO_ACTUAL, SALDO_PARCIAL", "TC <> 'RM'")) {
            SCOPED_TRACE(r[0].text);
            EXPECT_EQ(r[1].cents() - r[2].cents(), porCuenta[r[0].text]);
        }
        sql().exec("DELETE FROM AUX_MAYORES");
    }
}

TEST_F(IvaTest, ProformaVouchersAreSignedByType)
{
    struct Caso
    {
        const char *Origen;
        const char *tc;
        std::int16_t proforma;
        const char *saldo; // expected SALDO_PARCIAL and SALDO_ACTUAL; null: no row
    };
    // Each mode accepts only its own proforma types, and only with IncluirProforma. FP under
    // COMPRAS and FPC under VENTAS give no row.
    const Caso casos[] = {
        {"VENTAS", "NCFP", 1, "-100"}, {"VENTAS", "FP", 1, "100"},     {"VENTAS", "NCFP", 0, nullptr},
        {"VENTAS", "FP", 0, nullptr},  {"COMPRAS", "NCCP", 1, "-100"}, {"COMPRAS", "FPC", 1, "100"},
        {"COMPRAS", "FP", 1, nullptr}, {"VENTAS", "FPC", 1, nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.Origen) + " " + c.tc + " " + std::to_string(c.proforma));
        // Removes the previous case's line first, so the account holds only this case's voucher,
        // which has no VAT book.
        sql().exec("DELETE FROM MV_ASIENTOS WHERE CUENTA = '110301990';" +
                   asiento("110301990", "2025-05-10", c.tc, "00000001", "100"));
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::ComprobantesIva;
        p.Origen = c.Origen;
        p.IncluirProforma = c.proforma;
        p.CuentaDesde = "110301990";
        p.CuentaHasta = "110301990";
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);
        const auto filas = nuestras("SALDO_PARCIAL, SALDO_ACTUAL, [IMPORTE-DEBE], [IMPORTE-HABER], TC");
        if (!c.saldo) {
            EXPECT_TRUE(filas.empty());
            continue;
        }
        ASSERT_EQ(filas.size(), 1u);
        EXPECT_EQ(filas[0][0].text, c.saldo);
        EXPECT_EQ(filas[0][1].text, c.saldo);
        EXPECT_EQ(filas[0][2].text, "0");
        EXPECT_EQ(filas[0][3].text, "0");
    }
}

// Notes a then b on an account with one VAT row of total t: each note's
// update raises every row of the account, its own included.
TEST_F(IvaTest, PendingNotesRaiseEveryRowOfTheirAccount)
{
    // Swaps the view for one over a table, so the notes are exactly those given here. Note 4 is
    // dated before FechaDesde and note 5 is on an account outside the range, so neither appears.
    sql().exec("DROP VIEW V_REMITOSPENDIENTES2;"
               "CREATE TABLE NOTAS_PRUEBA (Cuenta TEXT COLLATE TSQL, Fecha TEXT, TC TEXT COLLATE TSQL, "
               "idcomprobante TEXT COLLATE TSQL, NetoGravado NUMERIC, ImporteIVA NUMERIC, ImporteIVAREC NUMERIC, "
               "Liva_ImpIva2 NUMERIC, Liva_ImpIva3 NUMERIC, Liva_ImpIva4 NUMERIC, Importe NUMERIC, "
               "IdVendedor TEXT COLLATE TSQL);"
               "CREATE VIEW V_REMITOSPENDIENTES2 AS SELECT * FROM NOTAS_PRUEBA;"
               "INSERT INTO NOTAS_PRUEBA VALUES "
               "('110301991', '2025-02-01', 'RM', '000700000001R', 82.73, 17.37, 0, 0, 0, 0, 100.10, '   3'),"
               "('110301991', '2025-02-03', 'RM', '000700000002', 16.57, 3.48, 0, 0, 0, 0, 20.05, '   3'),"
               "('110301992', '2025-02-04', 'RM', '0007000000', 10, 2.10, NULL, 0, 0, 0, 12.10, NULL),"
               "('110301991', '2024-12-31', 'RM', '000700000004R', 1, 0, 0, 0, 0, 0, 1, '   3'),"
               "('110301993', '2025-02-01', 'RM', '000700000005R', 1, 0, 0, 0, 0, 0, 1, '   3');" +
               asiento("110301991", "2025-01-20", "FC", "00000077", "1000", "'VENTAS'", "1000"));
    pedido_.Tipo = ledger::TipoMayores::ComprobantesIva;
    pedido_.ConRemitos = true;
    pedido_.FechaDesde = "01/01/2025";
    pedido_.CuentaDesde = "110301991";
    pedido_.CuentaHasta = "110301992";
    const ledger::ResultadoMayores r = genera(pedido_);
    ASSERT_FALSE(r.HuboError);

    const auto filas = nuestras("CUENTA, TC, SUCURSAL, NUMERO, LETRA, SALDO_PARCIAL, SALDO_ACTUAL, [IMPORTE-HABER], "
                                "[IMPORTE-DEBE], IdVendedor, FECHA");
    // Note a of 100.10 raises the FC row and itself, then note b of 20.05 raises all three rows.
    // That gives FC 1000 + 120.15, a 100.1 + 120.15 = 220.25 and b 20.05 + 20.05 = 40.1. The
    // ten-character id yields number 000000 and no letter. Its null IVAREC leaves the debit null.
    const std::vector<std::vector<std::string>> esperadas = {
        {"110301991", "FC", "0009", "00000077", "A", "1000", "1120.15", "1000", "0", "   1", "2025-01-20"},
        {"110301991", "RM", "0007", "00000001", "R", "100.1", "220.25", "82.73", "17.37", "   3", "2025-02-01"},
        {"110301991", "RM", "0007", "00000002", "", "20.05", "40.1", "16.57", "3.48", "   3", "2025-02-03"},
        {"110301992", "RM", "0007", "000000", "", "12.1", "24.2", "10", "<null>", "<null>", "2025-02-04"},
    };
    ASSERT_EQ(filas.size(), esperadas.size());
    for (std::size_t i = 0; i < filas.size(); ++i) {
        SCOPED_TRACE(i);
        for (std::size_t j = 0; j < esperadas[i].size(); ++j) {
            const demotest::Cell &c = filas[i][j];
            // Amount columns are compared in cents, because their text may be written as 100.1 or
            // as 100.10.
            if (j >= 5 && j <= 8 && !c.null)
                EXPECT_EQ(c.cents(), std::llround(std::stod(esperadas[i][j]) * 100)) << j;
            else
                EXPECT_EQ(c.null ? "<null>" : c.text, esperadas[i][j]) << j;
        }
    }
}

// The parts of a note's id are counted in characters, as the ledger's own
// SUBSTRING counts them: an accented character is one, not two bytes.
TEST_F(IvaTest, ANotesIdIsCutByCharacters)
{
    sql().exec("DROP VIEW V_REMITOSPENDIENTES2;"
               "CREATE TABLE NOTAS_PRUEBA (Cuenta TEXT COLLATE TSQL, Fecha TEXT, TC TEXT COLLATE TSQL, "
               "idcomprobante TEXT COLLATE TSQL, NetoGravado NUMERIC, ImporteIVA NUMERIC, ImporteIVAREC NUMERIC, "
               "Liva_ImpIva2 NUMERIC, Liva_ImpIva3 NUMERIC, Liva_ImpIva4 NUMERIC, Importe NUMERIC, "
               "IdVendedor TEXT COLLATE TSQL);"
               "CREATE VIEW V_REMITOSPENDIENTES2 AS SELECT * FROM NOTAS_PRUEBA;"
               "INSERT INTO NOTAS_PRUEBA VALUES "
               "('110301991', '2025-02-01', 'RM', 'Ñ00700000001Á', 1, 0, 0, 0, 0, 0, 1, '   3');");
    pedido_.Tipo = ledger::TipoMayores::ComprobantesIva;
    pedido_.ConRemitos = true;
    pedido_.FechaDesde = "01/01/2025";
    pedido_.CuentaDesde = "110301991";
    pedido_.CuentaHasta = "110301991";
    ASSERT_FALSE(genera(pedido_).HuboError);

    const auto filas = nuestras("SUCURSAL, NUMERO, LETRA");
    ASSERT_EQ(filas.size(), 1u);
    // Ñ007 is four characters even though Ñ takes two bytes.
    EXPECT_EQ(filas[0][0].text, "Ñ007");
    EXPECT_EQ(filas[0][1].text, "00000001");
    EXPECT_EQ(filas[0][2].text, "Á");
}

TEST_F(IvaTest, FailingNoteUpdateEndsTheBuild)
{
    // The trigger aborts any SALDO_ACTUAL update on this workstation's rows, so the first note's
    // update fails.
    sql().exec("CREATE TRIGGER falla_nota BEFORE UPDATE OF SALDO_ACTUAL ON AUX_MAYORES WHEN NEW.USUARIO = '" +
               std::string(Puesto) + "' BEGIN SELECT RAISE(ABORT, 'saldo rechazado'); END;");
    siembraOtroPuesto();
    const auto ajenas = filasAjenas();
    // Queues the answer to the one error dialog that the build is expected to show.
    dialogs_->answer(vb::OK);
    pedido_.Tipo = ledger::TipoMayores::ComprobantesIva;
    pedido_.ConRemitos = true;
    pedido_.CuentaDesde = "110301000";
    pedido_.CuentaHasta = "110301999";
    const ledger::ResultadoMayores r = genera(pedido_);
    EXPECT_TRUE(r.HuboError);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().title, "Aviso al operador");
    EXPECT_NE(dialogs_->last().prompt.find("saldo rechazado"), std::string::npos);
    // After the failure, this workstation's rows are gone from both AUX_MAYORES and AUX_TMP, while
    // other workstations' rows are unchanged.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) + "'"), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_TMP WHERE USUARIO = '" + std::string(Puesto) + "'"), 0);
    EXPECT_EQ(filasAjenas(), ajenas);
    // The build stopped at the first note.
    EXPECT_EQ(avisos().back(), "80% Completado");
}

TEST_F(IvaTest, NoticesOfTheSteps)
{
    for (bool mostrar : {true, false}) {
        SCOPED_TRACE(mostrar);
        notice_->CartelCerrar();
        const std::size_t antes = avisos().size();
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::ComprobantesIva;
        p.ConRemitos = true;
        p.MostrarAvance = mostrar;
        p.CuentaDesde = "110301000";
        p.CuentaHasta = "110301999";
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);
        const auto todos = avisos();
        const std::vector<std::string> nuevos(todos.begin() + static_cast<long>(antes), todos.end());
        // The exact texts, spacing included, of the five step notices of the build.
        if (mostrar)
            EXPECT_EQ(nuevos, (std::vector<std::string>{"15 % Completado", "25 % Completado", "35% Completado",
                                                        "80% Completado", "100% Completado"}));
        else
            EXPECT_TRUE(nuevos.empty());
    }
}

} // namespace
} // namespace ledgertest
