// The definitions of the account and ledger kinds: every file the request can
// run for these kinds loads from the program folder, and each runs on the
// demo database with the options that lead to it, its grand total matching a
// sum computed here over the same rows.
#include "ledger_reports_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/report/definition.h"

#include <map>

namespace reportstest {
namespace {

using Foto = report_form::FotoFormulario;

void unidades(Foto &f, std::initializer_list<const char *> codigos)
{
    for (auto &item : f.LstUneg)
        for (const char *c : codigos)
            if (item.Text.rfind(c, 0) == 0)
                item.Selected = true;
}

// Units 0001 and 0003 ticked, as every kind-2 run here has them.
void unidades13(Foto &f)
{
    unidades(f, {"   1", "   3"});
}

// The work-table builder reads the account bounds as given; with empty fields
// they are the title account alone, which holds no lines. These runs type the
// range of the side's accounts.
void cuentasClientes(Foto &f)
{
    f.setTexto("CUENTA_DESDE", "110301");
    f.setTexto("CUENTA_HASTA", "110301999");
}
void cuentasProveedores(Foto &f)
{
    f.setTexto("CUENTA_DESDE", "210101");
    f.setTexto("CUENTA_HASTA", "210101999");
}

// Customers' and suppliers' accounts as the request's fixed conditions select them.
const std::string Clientes = "c.tipovista IN ('CL', 'CM', 'CB')";
const std::string Proveedores = "c.tipovista IN ('PR', 'PE')";
const std::string Unidades13 = " AND m.UNEGOCIO IN ('   1', '   3')";
const std::string SinProformaVentas = " AND m.TC NOT IN ('FP', 'NCFP', 'CBFP')";
const std::string SinProformaCompras = " AND m.TC NOT IN ('FPC', 'NCCP', 'PGFP', 'NCPE')";
const std::string SinProformas = " AND m.TC NOT IN ('FP', 'NCFP', 'CBFP', 'FPC', 'NCCP', 'PGFP')";
const std::string HastaFinDeAnio = " AND m.FECHA <= '2026-12-31'";

std::string lineas(const std::string &condicion, const std::string &valor)
{
    return "SELECT SUM(" + valor + ") FROM MV_ASIENTOS m JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA WHERE " +
           condicion;
}
const char *Debe = "CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE 0 END";
const char *Movimiento = "CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE -m.IMPORTE END";

// The analytic statement's rows: every voucher of the side's accounts up to
// the fiscal year's end, proformas left out. Signed as the report signs them.
std::string analitico(bool compras, const char *valor)
{
    return std::string("SELECT SUM(") + valor + ") FROM VX_CPTES_CTACTE m WHERE m.ORIGEN = '" + (compras ? "C" : "V") +
           "' AND m.FECHA <= '2026-12-31' AND m.TC NOT IN ('PGFP', 'FP', 'CBFP', 'FPC', 'NCFP', 'NCCP')" +
           (compras ? " AND m.TC <> 'NCPE'" : "");
}
const char *ImporteVentas = "m.IMPORTE";
const char *ImporteCompras = "-m.IMPORTE";
const char *PendienteVentas = "CASE WHEN m.IMPORTE >= 0 THEN 1 ELSE -1 END * ABS(m.IMPORTE - m.PAGO)";
const char *PendienteCompras = "CASE WHEN m.IMPORTE >= 0 THEN -1 ELSE 1 END * ABS(m.IMPORTE - m.PAGO)";

std::string saldosUnidad(const char *vista, const std::string &cuentas = Clientes)
{
    return std::string("SELECT SUM(m.SALDO) FROM ") + vista +
           " m JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA WHERE " + cuentas + Unidades13;
}
const std::string Trabajo = "SELECT SUM([IMPORTE-DEBE]) FROM AUX_MAYORES WHERE USUARIO = 'PC01|JUAN'";
const std::string TrabajoSaldo = "SELECT SUM(SALDO_ACTUAL) FROM AUX_MAYORES WHERE USUARIO = 'PC01|JUAN'";
const std::string Deuda =
    "SELECT SUM(v.SALDO) FROM VE_CPTES_SALDOS_VENTASV v JOIN MA_CUENTAS c ON c.CODIGO = v.CUENTA "
    "JOIN VE_SALDOSCTA s ON s.CUENTA = v.CUENTA WHERE c.tipovista IN ('CL', 'CM', 'CB') AND v.FECHA <= '2026-12-31' "
    "AND v.TC NOT IN ('PGFP', 'FP', 'CBFP', 'FPC', 'NCFP', 'NCCP') AND ABS(s.SALDO) > 0.01";
const std::string Atrasos =
    "SELECT SUM(a.IMPORTE) FROM MV_ASIENTOS m JOIN MV_APLICACION a ON a.TC = m.TC AND a.SUCURSAL = m.SUCURSAL "
    "AND a.NUMERO = m.NUMERO AND a.LETRA = m.LETRA AND a.CUENTA = m.CUENTA JOIN MV_ASIENTOS o ON o.TC = a.TCO_ORIGEN "
    "AND o.SUCURSAL = a.SUCURSAL_ORIGEN AND o.NUMERO = a.NUMERO_ORIGEN AND o.LETRA = a.LETRA_ORIGEN "
    "AND o.CUENTA = a.CUENTA WHERE a.TC IN ('CB', 'CBCT', 'CBFP') "
    "AND a.TCO_ORIGEN IN ('FC', 'FP', 'TK', 'TKFC', 'ND', 'NDFP') AND m.SECUENCIA = 1 AND o.SECUENCIA = 1";

// One file run: the options, the amount column checked and the test's own sum.
struct Corrida
{
    Caso caso;
    std::string columna;
    std::string suma;
};

const std::vector<Corrida> &corridas()
{
    static const std::vector<Corrida> todas = {
        {{"RP_CTACTE2S", 0, false, false, {}}, "Debe", lineas(Clientes + SinProformaVentas, Debe)},
        {{"RP_CTACTE2S", 0, true, false, {}}, "Debe", lineas(Proveedores + SinProformaCompras, Debe)},
        {{"RP_CTACTE2", 0, false, false, [](Foto &f) { f.ChkTipo0 = 1; }}, "Debe",
         lineas(Clientes + SinProformaVentas, Debe)},
        {{"RP_CTACTE2", 0, true, false, [](Foto &f) { f.ChkTipo0 = 1; }}, "Debe",
         lineas(Proveedores + SinProformaCompras, Debe)},
        {{"RP_CTACTE2UNEGS", 0, false, false, [](Foto &f) { f.chkPorUnegocio = 1; unidades13(f); }}, "Debe",
         lineas(Clientes + SinProformaVentas + Unidades13, Debe)},
        {{"RP_CTACTE2UNEG", 0, false, true, [](Foto &f) { f.chkPorUnegocio = 1; unidades13(f); }}, "Haber",
         lineas(Clientes + Unidades13, "m.IMPORTE - (" + std::string(Debe) + ")")},
        {{"RP_CTACTE2aS", 0, false, false, [](Foto &f) { f.ChkDetalle = 1; }}, "Debe",
         lineas(Clientes + SinProformaVentas, Debe)},
        {{"RP_CTACTE2a", 0, false, true, [](Foto &f) { f.ChkDetalle = 1; }}, "Debe", lineas(Clientes, Debe)},
        {{"RP_CTACTE2ac", 0, true, false, [](Foto &f) { f.ChkDetalle = 1; }}, "Debe",
         lineas(Proveedores + SinProformaCompras, Debe)},
        {{"RP_CTACTE", 0, false, false, [](Foto &f) { f.ChkImputacion = 1; cuentasClientes(f); }}, "Debe", Trabajo},
        {{"RP_CTACTE", 0, true, false, [](Foto &f) { f.ChkImputacion = 1; cuentasProveedores(f); }}, "Debe",
         Trabajo + " AND TC <> 'NCPE'"},
        {{"RP_CTACTEDET", 0, false, false, [](Foto &f) { f.ChkResumenPie = 1; f.ChkResumenPieEnabled = true; }},
         "Debe", lineas(Clientes + SinProformaVentas, Debe)},
        {{"RP_AnaliticoCtaCteKV", 1, false, false, {}}, "Importe", analitico(false, ImporteVentas)},
        {{"RP_AnaliticoCtaCtecKV", 1, true, false, {}}, "Importe", analitico(true, ImporteCompras)},
        {{"RP_CtaCteSaldos02a", 2, false, false,
          [](Foto &f) { f.setTexto("FECHA_DESDE", "01/01/2025"); unidades13(f); }},
         "Saldo", lineas(Clientes + SinProformas + Unidades13 + " AND m.FECHA >= '2025-01-01'", Movimiento)},
        {{"RP_CtaCteSaldos02a", 2, true, false,
          [](Foto &f) { f.setTexto("FECHA_DESDE", "01/01/2025"); unidades13(f); }},
         "Saldo", lineas(Proveedores + SinProformas + Unidades13 + " AND m.FECHA >= '2025-01-01'", Movimiento)},
        {{"RP_CtaCteSaldos02b", 2, false, true, unidades13}, "Saldo", saldosUnidad("VE_SALDOSCTA_UNEG")},
        {{"RP_CtaCteSaldos02b_SP", 2, false, false, unidades13}, "Saldo", saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA")},
        {{"RP_CtaCteSaldos02b_SP", 2, true, false, unidades13}, "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA", Proveedores)},
        {{"RP_CtaCteSaldos02bcc", 2, false, true, [](Foto &f) { f.ChkCC = 1; unidades13(f); }}, "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG")},
        {{"RP_CtaCteSaldos02bcc_SP", 2, false, false, [](Foto &f) { f.ChkCC = 1; unidades13(f); }}, "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA")},
        {{"RP_CtaCteSaldos02br", 2, false, true, [](Foto &f) { f.ChkTipo0 = 1; unidades13(f); }}, "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG")},
        {{"RP_CtaCteSaldos02br_SP", 2, false, false, [](Foto &f) { f.ChkTipo0 = 1; unidades13(f); }}, "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA")},
        {{"RP_CtaCteSaldos02b_UNEG", 2, false, true, [](Foto &f) { f.chkSaldosPorUnegocio = 1; unidades13(f); }},
         "Saldo", saldosUnidad("VE_SALDOSCTA_UNEG")},
        {{"RP_CtaCteSaldos02b_SPUNEG", 2, false, false, [](Foto &f) { f.chkSaldosPorUnegocio = 1; unidades13(f); }},
         "Saldo", saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA")},
        {{"RP_CtaCteSaldos02c", 3, false, false, {}}, "Saldo", lineas(Clientes, Movimiento)},
        {{"RP_CtaCteResumidoKV", 4, false, false, {}}, "Pendiente", analitico(false, PendienteVentas)},
        {{"RP_CtaCteResumidoKV", 4, true, false, {}}, "Pendiente", analitico(true, PendienteCompras)},
        {{"RP_CtaCteResumidoKV_UNEG", 4, false, false, [](Foto &f) { f.chkXUnegocio = 1; unidades13(f); }},
         "Pendiente", analitico(false, PendienteVentas) + " AND m.UNEGOCIO IN ('   1', '   3')"},
        {{"RP_CtaCteSaldos01", 5, false, false, cuentasClientes}, "Saldo", TrabajoSaldo},
        {{"RP_CtaCteSaldos01", 5, true, false, cuentasProveedores}, "Saldo", TrabajoSaldo},
        {{"RP_AtrasoCBs", 12, false, false, {}}, "Importe aplicado", Atrasos},
        {{"RP_DeudaClienteKV", 13, false, false, {}}, "Saldo", Deuda},
        {{"RP_DeudaCliente2KV", 14, false, false, {}}, "Saldo", Deuda},
        {{"RP_NCPE", 16, true, false, {}}, "Importe", lineas(Proveedores + " AND m.TC = 'NCPE'", "m.IMPORTE")},
        // The same files where purchases mode offers their kind too.
        {{"RP_CTACTE2UNEGS", 0, true, false, [](Foto &f) { f.chkPorUnegocio = 1; unidades13(f); }}, "Debe",
         lineas(Proveedores + SinProformaCompras + Unidades13, Debe)},
        {{"RP_CTACTE2UNEG", 0, true, true, [](Foto &f) { f.chkPorUnegocio = 1; unidades13(f); }}, "Haber",
         lineas(Proveedores + Unidades13, "m.IMPORTE - (" + std::string(Debe) + ")")},
        {{"RP_CTACTEDET", 0, true, false, [](Foto &f) { f.ChkResumenPie = 1; f.ChkResumenPieEnabled = true; }},
         "Debe", lineas(Proveedores + SinProformaCompras, Debe)},
        {{"RP_CtaCteSaldos02b", 2, true, true, unidades13}, "Saldo", saldosUnidad("VE_SALDOSCTA_UNEG", Proveedores)},
        {{"RP_CtaCteSaldos02bcc", 2, true, true, [](Foto &f) { f.ChkCC = 1; unidades13(f); }}, "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG", Proveedores)},
        {{"RP_CtaCteSaldos02bcc_SP", 2, true, false, [](Foto &f) { f.ChkCC = 1; unidades13(f); }}, "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA", Proveedores)},
        {{"RP_CtaCteSaldos02br", 2, true, true, [](Foto &f) { f.ChkTipo0 = 1; unidades13(f); }}, "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG", Proveedores)},
        {{"RP_CtaCteSaldos02br_SP", 2, true, false, [](Foto &f) { f.ChkTipo0 = 1; unidades13(f); }}, "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA", Proveedores)},
        {{"RP_CtaCteSaldos02b_UNEG", 2, true, true, [](Foto &f) { f.chkSaldosPorUnegocio = 1; unidades13(f); }},
         "Saldo", saldosUnidad("VE_SALDOSCTA_UNEG", Proveedores)},
        {{"RP_CtaCteSaldos02b_SPUNEG", 2, true, false, [](Foto &f) { f.chkSaldosPorUnegocio = 1; unidades13(f); }},
         "Saldo", saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA", Proveedores)},
        {{"RP_CtaCteSaldos02c", 3, true, false, {}}, "Saldo", lineas(Proveedores, Movimiento)},
        {{"RP_CtaCteResumidoKV_UNEG", 4, true, false, [](Foto &f) { f.chkXUnegocio = 1; unidades13(f); }},
         "Pendiente", analitico(true, PendienteCompras) + " AND m.UNEGOCIO IN ('   1', '   3')"},
    };
    return todas;
}

} // namespace
} // namespace reportstest

namespace reportstest {
namespace {

// Every file of these kinds runs from its options to a saved report whose
// grand total is the test's own sum over the same rows.
TEST_F(LedgerReportsTest, EveryFileRunsAndTotalsItsRows)
{
    for (const Corrida &r : corridas()) {
        const Caso &c = r.caso;
        SCOPED_TRACE(c.archivo + (c.compras ? " (compras)" : " (ventas)"));
        prepara(c);
        dialogs->clearShown();
        dialogs->alwaysAnswerFor("Aviso al operador", vb::Abort);
        const report::RenderedDocument &doc = ejecuta();
        EXPECT_EQ(doc.reportName, c.archivo + ".rpt");
        for (const auto &box : dialogs->shown())
            EXPECT_EQ(box.title, "Atención") << box.prompt;
        // A report that draws nothing is a failed run, not one to pass over.
        ASSERT_FALSE(doc.layouts.empty()) << "the report drew nothing";

        EXPECT_FALSE(lineas(doc, report::LineKind::Detail).empty());
        const std::int64_t esperado = sql().scalar(r.suma).cents();
        EXPECT_NE(esperado, 0) << r.suma;
        EXPECT_EQ(totalGeneral(doc, columna(doc, r.columna)), esperado) << r.suma;
    }
}

} // namespace
} // namespace reportstest

namespace reportstest {
namespace {

// With every option box and filter field that adds to the selection, the
// cut, the order or the formulas, each file still finds every name it is
// given: no run fails, and the options do not change the file.
TEST_F(LedgerReportsTest, EveryOptionNamesOnlyWhatTheFileHas)
{
    for (const Corrida &r : corridas()) {
        const Caso &c = r.caso;
        SCOPED_TRACE(c.archivo + (c.compras ? " (compras)" : " (ventas)"));
        prepara(c);
        foto.ChkSaldoCero = 1;
        foto.ChkNoMostrarAnuladas = 1;
        foto.ChkOrden = 1;
        foto.ChkCorte = 1;
        foto.chkIncluirNCPE = 1;
        foto.chkExcluirNCPEConc = 1;
        for (const char *campo : {"ZONA_DESDE", "PCIA_DESDE", "CPRAVTA_DESDE"})
            foto.setTexto(campo, " ");
        foto.setTexto("ZONA_HASTA", "Z*");
        foto.setTexto("PCIA_HASTA", "ZZ");
        foto.setTexto("CPRAVTA_HASTA", "ZZ");
        foto.setTexto("SUCURSALCUENTA", "0");
        dialogs->clearShown();
        dialogs->alwaysAnswerFor("Aviso al operador", vb::Abort);
        dialogs->alwaysAnswerFor("Aviso al Operador!", vb::OK);
        const report::RenderedDocument &doc = ejecuta();
        EXPECT_EQ(doc.reportName, c.archivo + ".rpt");
        for (const auto &box : dialogs->shown())
            EXPECT_NE(box.title, "Aviso al operador") << box.prompt;
    }
}

// Every report file and subreport of these kinds resolves from the program
// folder to a definition that loads; the subreports each main file places
// are those files.
TEST_F(LedgerReportsTest, EveryNameLoads)
{
    const char *const archivos[] = {
        "RP_CTACTE2", "RP_CTACTE2S", "RP_CTACTE2UNEG", "RP_CTACTE2UNEGS", "RP_CTACTE2a", "RP_CTACTE2aS",
        "RP_CTACTE2ac", "RP_CTACTE", "RP_CTACTEDET", "RP_AnaliticoCtaCteKV", "RP_AnaliticoCtaCtecKV",
        "RP_CtaCteSaldos02a", "RP_CtaCteSaldos02b", "RP_CtaCteSaldos02b_SP", "RP_CtaCteSaldos02bcc",
        "RP_CtaCteSaldos02bcc_SP", "RP_CtaCteSaldos02br", "RP_CtaCteSaldos02br_SP", "RP_CtaCteSaldos02b_UNEG",
        "RP_CtaCteSaldos02b_SPUNEG", "RP_CtaCteSaldos02c", "RP_CtaCteResumidoKV", "RP_CtaCteResumidoKV_UNEG",
        "RP_CtaCteSaldos01", "RP_AtrasoCBs", "RP_DeudaClienteKV", "RP_DeudaCliente2KV", "RP_NCPE",
        // subreports
        "RP_RM", "RP_RMC", "RP_MPAGOS", "RP_CPTEINS", "RP_CPTESER", "RP_CPTEOBS", "CHCARTERAS"};
    std::map<std::string, int> subreportes;
    for (const char *nombre : archivos) {
        SCOPED_TRACE(nombre);
        try {
            const report::Definition d = report::loadDefinition(carpeta() + "/" + nombre + ".rpt");
            for (const report::Subreport &s : d.subreports) {
                ++subreportes[s.name];
                EXPECT_NO_THROW(report::loadDefinition(carpeta() + "/" + s.file)) << s.name;
            }
        } catch (const rt::Error &e) {
            ADD_FAILURE() << e.number() << " " << e.description();
        }
    }
    for (const char *nombre : {"RP_RM", "RP_MPAGOS", "RP_CPTEINS", "RP_CPTESER", "RP_CPTEOBS", "CHCARTERAS",
                               "RP_CtaCte2.RPT"})
        EXPECT_GT(subreportes[nombre], 0) << nombre;
}

// The debt columns by days past due: with due days 7, 15 and 30 a voucher
// ten days past due stands in the second column alone.
TEST_F(LedgerReportsTest, DebtColumnsByDaysPastDue)
{
    const demotest::Row v = sql().rows(
        "SELECT v.CUENTA, v.TC, v.SUCURSAL, v.NUMERO, v.LETRA, v.SALDO FROM VE_CPTES_SALDOS_VENTASV v "
        "JOIN VE_SALDOSCTA s ON s.CUENTA = v.CUENTA WHERE v.TC = 'FC' AND v.SALDO > 100 AND ABS(s.SALDO) > 1 "
        "ORDER BY v.FECHA DESC LIMIT 1")[0];
    sql().exec("UPDATE MV_ASIENTOS SET VENCIMIENTO = date('now', 'localtime', '-10 days') WHERE CUENTA = '" +
               v[0].text + "' AND TC = 'FC' AND SUCURSAL = '" + v[2].text + "' AND NUMERO = '" + v[3].text +
               "' AND LETRA = '" + v[4].text + "'");
    for (int n : {1, 2, 3})
        sql().exec("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'RP_VTAS_Deuda_JUAN_Venc_" +
                   std::to_string(n) + "', '" + std::to_string(n == 1 ? 7 : n == 2 ? 15 : 30) + "')");
    for (int k : {13, 14}) {
        SCOPED_TRACE(k);
        prepara({"", k, false, false, {}});
        const report::RenderedDocument &doc = ejecuta();
        const std::string comprobante = "FC " + v[2].text + "-" + v[3].text + v[4].text;
        const std::size_t cpte = columna(doc, "Comprobante");
        const std::size_t primera = columna(doc, "Hasta 1er. venc.");
        int vistas = 0;
        for (const report::Line *l : lineas(doc, report::LineKind::Detail)) {
            if (l->texts.at(cpte) != comprobante)
                continue;
            ++vistas;
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_EQ(centavos(l->values.at(primera + i)), i == 1 ? v[5].cents() : 0) << "column " << i;
        }
        EXPECT_EQ(vistas, 1);
    }
}

// "OcultaAnulado = 1" hides the zero-amount lines of the account statement;
// without the box they show.
TEST_F(LedgerReportsTest, HiddenZeroAmountLines)
{
    sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, SUCURSAL, "
               "NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE) SELECT PERIODO, MES_OPERATIVO, 9999, 1, FECHA, "
               "'FC', '0009', '99999999', 'A', CUENTA, 'D', 0, 'Anulada' FROM MV_ASIENTOS WHERE TC = 'FC' "
               "AND CUENTA LIKE '110301%' ORDER BY ID LIMIT 1");
    for (int oculta : {0, 1}) {
        SCOPED_TRACE(oculta);
        prepara({"RP_CTACTE2", 0, false, false, [oculta](Foto &f) {
                     f.ChkTipo0 = 1;
                     f.ChkNoMostrarAnuladas = oculta;
                 }});
        const report::RenderedDocument &doc = ejecuta();
        EXPECT_EQ(doc.reportName, "RP_CTACTE2.rpt");
        const std::size_t debe = columna(doc, "Debe"), haber = columna(doc, "Haber");
        int ceros = 0;
        for (const report::Line *l : lineas(doc, report::LineKind::Detail))
            if (centavos(l->values.at(debe)) == 0 && centavos(l->values.at(haber)) == 0)
                ++ceros;
        EXPECT_EQ(ceros, oculta ? 0 : 1);
    }
}

// The summary at the foot: under each account the count of its unpaid
// vouchers, read from VE_CPTES_IMPAGOS.
TEST_F(LedgerReportsTest, UnpaidVoucherCountsPerAccount)
{
    prepara({"RP_CTACTEDET", 0, false, false, [](Foto &f) {
                 f.ChkResumenPie = 1;
                 f.ChkResumenPieEnabled = true;
             }});
    const report::RenderedDocument &doc = ejecuta();
    ASSERT_EQ(doc.reportName, "RP_CTACTEDET.rpt");
    std::map<std::string, std::int64_t> esperado;
    for (const demotest::Row &r : sql().rows("SELECT CUENTA, COUNT(*) FROM VE_CPTES_IMPAGOS GROUP BY CUENTA"))
        esperado[r[0].text] = std::int64_t(r[1].number);
    std::map<std::string, std::int64_t> mostrado;
    std::string cuenta;
    for (const report::Line *l : report::test::allLines(doc)) {
        if (l->kind == report::LineKind::GroupHeader && l->layout == 0)
            cuenta = l->values.at(0).toString();
        else if (l->kind == report::LineKind::ReportFooter && l->layout != 0)
            mostrado[cuenta] = l->values.at(0).toLong();
    }
    ASSERT_FALSE(mostrado.empty());
    int conImpagos = 0;
    for (const auto &[c, n] : mostrado) {
        EXPECT_EQ(n, esperado.count(c) ? esperado[c] : 0) << c;
        conImpagos += n > 0;
    }
    EXPECT_GT(conImpagos, 0);
}

} // namespace
} // namespace reportstest
