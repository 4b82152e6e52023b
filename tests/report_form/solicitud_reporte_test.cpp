// The request's later phases: report-file variants and ranges, formula texts,
// the business-unit and delivery-note blocks, procedure parameters,
// subreports and the one driver call with what follows it.
#include "solicitud_fixture.h"

#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/formula/formula_text.h"
#include "platform/utility/dll_funciones.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/textos_reporte.h"
#include "services/settings.h"

namespace solicitudtest {
namespace {

report::ReportControl &control()
{
    return frm_RT_Crystal2::instance().CrystalReport1;
}

bool terminaEn(const std::string &texto, const std::string &fin)
{
    return texto.size() >= fin.size() && texto.compare(texto.size() - fin.size(), fin.size(), fin) == 0;
}

const std::string ExclusionVentas = " and ({Aux_Mayores.TC}<>'FP' and {Aux_Mayores.TC}<>'CBFP' and "
                                    "{Aux_Mayores.TC}<>'FP' and {Aux_Mayores.TC}<>'NCFP') ";

TEST(ReemplazaCampo, QualifiedAndBracedNamesEveryOccurrenceAnyCase)
{
    struct Caso
    {
        const char *texto, *viejo, *nuevo, *resultado;
    };
    const Caso casos[] = {
        {"({MV_ASIENTOS.CUENTA} >= '1' AND {mv_asientos.cuenta} <= '2')", "mv_asientos.CUENTA", "MA_CUENTAS.CODIGO",
         "({MA_CUENTAS.CODIGO} >= '1' AND {MA_CUENTAS.CODIGO} <= '2')"},
        // A longer name and a quoted text are left alone.
        {"{mv_asientos.CUENTAS} = 'mv_asientos.CUENTA'", "mv_asientos.CUENTA", "X.Y",
         "{mv_asientos.CUENTAS} = 'mv_asientos.CUENTA'"},
        {"{xmv_asientos.IdVendedor} = {mv_asientos.IdVendedor}", "mv_asientos.IdVendedor", "ma_cuentasadic.IdVendedor",
         "{xmv_asientos.IdVendedor} = {ma_cuentasadic.IdVendedor}"},
        {" AND ({mv_asientos.UNEGOCIO} = '0001'  OR {MV_ASIENTOS.UNEGOCIO} = '0003' ) ", "{MV_ASIENTOS.UNEGOCIO}",
         "{VE_SALDOSCTA.UNEGOCIO}", " AND ({VE_SALDOSCTA.UNEGOCIO} = '0001'  OR {VE_SALDOSCTA.UNEGOCIO} = '0003' ) "},
        {" (ABS({ve_saldoscta.SALDO}) > 0,01) ", "ve_saldoscta", "ve_saldoscta_sproforma",
         " (ABS({ve_saldoscta_sproforma.SALDO}) > 0,01) "},
    };
    const Dll_Funciones f;
    for (const Caso &c : casos)
        EXPECT_EQ(f.ReemplazaCampo(c.texto, c.viejo, c.nuevo), c.resultado) << c.texto;
}

using Reporte = SolicitudTest;

TEST_F(Reporte, BalanceVariantsWithoutDates)
{
    tipo(2);
    campo("CUENTA_DESDE", "110301001");
    campo("CUENTA_Hasta", "110301009");
    foto.ChkCC = 1;
    acepta();
    EXPECT_EQ(unicaLlamada().NombreReporte, "RP_CtaCteSaldos02bcc_SP");
    llamadas.clear();

    foto.ChkCC = 0;
    ModGlobal::gUsaFacturaProforma = true;
    dialogs->answerFor("Atención", vb::Yes);
    acepta();
    const Llamada &l = unicaLlamada();
    EXPECT_EQ(l.NombreReporte, "RP_CtaCteSaldos02b");
    EXPECT_NE(l.Seleccion.find("{MA_CUENTAS.CODIGO}"), std::string::npos);
    EXPECT_EQ(l.Seleccion.find("mv_asientos.CUENTA"), std::string::npos);
    EXPECT_TRUE(control().OpcionesVentana(116));
    EXPECT_TRUE(control().OpcionesVentana(125));
    EXPECT_TRUE(control().OpcionesVentana(126));
    EXPECT_EQ(l.Subreportes[0], "RP_CtaCte2.RPT");
    llamadas.clear();

    compras();
    campo("CUENTA_DESDE", "210101001");
    dialogs->answerFor("Atención", vb::Yes);
    acepta();
    EXPECT_EQ(unicaLlamada().NombreReporte, "RP_CtaCteSaldos02b");
    EXPECT_EQ(unicaLlamada().Subreportes[0], "");
}

// Of the balance variants without dates only "b", "b_SP" and "br" read the
// balance view; the others take the work-table form their definitions map.
TEST_F(Reporte, BalanceRangeFormFollowsTheVariant)
{
    struct Caso
    {
        int cc, tipo0;
        bool proforma;
        const char *nombre;
        bool vista;
    };
    const Caso casos[] = {
        {0, 0, true, "RP_CtaCteSaldos02b", true},    {0, 0, false, "RP_CtaCteSaldos02b_SP", true},
        {1, 0, true, "RP_CtaCteSaldos02bcc", false}, {1, 0, false, "RP_CtaCteSaldos02bcc_SP", false},
        {0, 1, true, "RP_CtaCteSaldos02br", true},   {0, 1, false, "RP_CtaCteSaldos02br_SP", false},
    };
    const std::string vista = " (ABS({ve_saldoscta.SALDO}) > 0,01) ";
    const std::string trabajo = " (ABS({Aux_Mayores.SALDO_ACTUAL}) > 0,01) ";
    ModGlobal::gUsaFacturaProforma = true;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        foto = report_form::FotoFormulario::Diseno(false);
        foto.EjecutandoReporte = true;
        tipo(2);
        foto.ChkSaldoCero = 1;
        foto.ChkCC = c.cc;
        foto.ChkTipo0 = c.tipo0;
        dialogs->answerFor("Atención", c.proforma ? vb::Yes : vb::No);
        llamadas.clear();
        acepta();
        const Llamada &l = unicaLlamada();
        EXPECT_EQ(l.NombreReporte, c.nombre);
        EXPECT_EQ(l.Seleccion.find(c.vista ? vista : trabajo) != std::string::npos, true) << l.Seleccion;
        EXPECT_EQ(l.Seleccion.find(c.vista ? trabajo : vista), std::string::npos) << l.Seleccion;
        EXPECT_TRUE(Parsea(l.Seleccion));
    }
}

TEST_F(Reporte, BalanceWithDateAndRangeWarns)
{
    tipo(2);
    campo("FECHA_DESDE", "01/01/2026");
    foto.ChkSaldoCero = 1;
    dialogs->answer(vb::OK);
    acepta();
    EXPECT_EQ(unicaLlamada().NombreReporte, "RP_CtaCteSaldos02a");
    EXPECT_EQ(dialogs->last().prompt,
              "Si utiliza filtros por Fecha, no se puede ignorar los saldos en el rango indicado.");
    EXPECT_EQ(dialogs->last().title, "Aviso al Operador!");
    EXPECT_TRUE(terminaEn(unicaLlamada().Seleccion,
                          " AND ({MV_ASIENTOS.TC}<>'FP' AND {MV_ASIENTOS.TC}<>'NCFP' AND {MV_ASIENTOS.TC}<>'CBFP' AND "
                          "{MV_ASIENTOS.TC}<>'FPC' AND {MV_ASIENTOS.TC}<>'NCCP' AND {MV_ASIENTOS.TC}<>'PGFP') "));
    EXPECT_FALSE(control().OpcionesVentana(116));
}

TEST_F(Reporte, AccountStatementVariants)
{
    tipo(0);
    foto.ChkDetalle = 1;
    acepta();
    const Llamada &l = unicaLlamada();
    EXPECT_EQ(l.NombreReporte, "RP_CTACTE2aS");
    EXPECT_EQ(l.Subreportes[0], "RP_RM");
    EXPECT_EQ(l.Subreportes[1], "RP_MPAGOS");
    EXPECT_EQ(l.Destino, 1); // "Impresora", not the screen
    EXPECT_EQ(l.CamposOrden.size(), 7u);
    EXPECT_EQ(l.CamposOrden[2], "-{mv_asientos.Tc}");
    llamadas.clear();

    foto.ChkDetalle = 0;
    foto.ChkSaldoCero = 1;
    acepta();
    EXPECT_EQ(unicaLlamada().NombreReporte, "RP_CTACTE2S");
    EXPECT_NE(unicaLlamada().Seleccion.find(" (ABS({ve_saldoscta_sproforma.SALDO}) > 0,01) "), std::string::npos);
    llamadas.clear();

    foto.ChkSaldoCero = 0;
    foto.ChkImputacion = 1;
    acepta();
    EXPECT_EQ(unicaLlamada().NombreReporte, "RP_CTACTE");
    EXPECT_EQ(unicaLlamada().CamposOrden.size(), 6u);
}

TEST_F(Reporte, SummarisedStatementProcedureSlots)
{
    tipo(4);
    compras();
    acepta();
    EXPECT_EQ(control().ParametrosProcedimiento(0), "@CUENTAD;;TRUE");
    EXPECT_EQ(control().ParametrosProcedimiento(1), "@CUENTAH;;TRUE");
    EXPECT_EQ(control().ParametrosProcedimiento(2), "@FECHAD;01/01/1980;TRUE");
    EXPECT_EQ(control().ParametrosProcedimiento(3), "@FECHAH;31/12/2026;TRUE");
    EXPECT_EQ(control().ParametrosProcedimiento(4), "@VENDEDORD;CPRA;TRUE");
    EXPECT_EQ(control().ParametrosProcedimiento(5), "@VENDEDORH;ZZZZ;TRUE");
    EXPECT_EQ(unicaLlamada().NombreReporte, "RP_CtaCteResumidoKV");
    // The pending-credit-note condition, then the proforma exclusion of the run.
    EXPECT_TRUE(terminaEn(unicaLlamada().Seleccion,
                          " AND {AUX_MAYORES.TC}<>'NCPE'  and ({Aux_Mayores.TC}<>'PGFP' and {Aux_Mayores.TC}<>'FP' and "
                          "{Aux_Mayores.TC}<>'FPC' and {Aux_Mayores.TC}<>'CBFP' and {Aux_Mayores.TC}<>'FP' and "
                          "{Aux_Mayores.TC}<>'NCFP' and {Aux_Mayores.TC}<>'NCCP') "));
    llamadas.clear();

    foto = report_form::FotoFormulario::Diseno(false);
    data::loginValues().gModo = "V";
    tipo(4);
    foto.chkXUnegocio = 1;
    acepta();
    EXPECT_EQ(unicaLlamada().NombreReporte, "RP_CtaCteResumidoKV_UNEG");
    EXPECT_TRUE(terminaEn(unicaLlamada().Seleccion, ExclusionVentas + ExclusionVentas));
}

TEST_F(Reporte, DebtDetailFormulaList)
{
    for (int i = 1; i <= 3; ++i)
        sql().exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('RP_VTAS_DEUDA_JUAN_VENC_" + std::to_string(i) +
                   "', '" +
                   std::to_string(i == 1   ? 7
                                  : i == 2 ? 15
                                           : 30) +
                   "')");
    tipo(13);
    campo("Rango", "");
    acepta();
    const char *esperadas[] = {"CuentaNombre = {ma_cuentas.CODIGO}+{MA_CUENTAS.DESCRIPCION}",
                               "OcultaAnulado = 0",
                               "",
                               "primervenc=7",
                               "segundovenc=15",
                               "tercervenc=30",
                               "CuentaNombre = {ve_cptes_saldos_ventasv.CUENTA}+{MA_CUENTAS.DESCRIPCION}",
                               "SaldoIgnorar = -99999999"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(control().FormulasReporte(5 + i), esperadas[i]) << "slot " << 5 + i;
    const Llamada &l = unicaLlamada();
    EXPECT_EQ(l.Subreportes[0], "CHCARTERAS");
    EXPECT_NE(l.Seleccion.find(" ({ve_cptes_saldos_ventasv.fecha} >= Date(1980,01,01) and  "
                               "{ve_cptes_saldos_ventasv.fecha} <= Date(2026,12,31))"),
              std::string::npos);
    EXPECT_TRUE(terminaEn(l.Seleccion,
                          " and ({ve_cptes_saldos_ventasv.TC}<>'PGFP' and "
                          "{ve_cptes_saldos_ventasv.TC}<>'FP' and {ve_cptes_saldos_ventasv.TC}<>'CBFP' and "
                          "{ve_cptes_saldos_ventasv.TC}<>'FPC' and {ve_cptes_saldos_ventasv.TC}<>'NCFP' and "
                          "{ve_cptes_saldos_ventasv.TC}<>'NCCP') "));

    campo("Rango", "1.234,5");
    llamadas.clear();
    acepta();
    EXPECT_EQ(control().FormulasReporte(12), "SaldoIgnorar = 1234,5");
}

// Without proformas, the analytic statement and the debt reports leave the
// proforma vouchers out of their own table, and the balance range adds the
// same exclusion once more.
TEST_F(Reporte, ProformaExclusionOverTheReportsOwnTable)
{
    struct Caso
    {
        int tipo;
        bool compras;
        int saldoCero;
        const char *tabla;
        int veces;
    };
    const Caso casos[] = {
        {1, false, 0, "Aux_Mayores", 1},
        {1, false, 1, "Aux_Mayores", 2},
        {1, true, 0, "Aux_Mayores", 1},
        {13, false, 0, "ve_cptes_saldos_ventasv", 1},
        {14, false, 0, "ve_cptes_saldos_ventasv", 1},
        {14, false, 1, "ve_cptes_saldos_ventasv", 2},
    };
    for (const Caso &c : casos) {
        const std::string t = c.tabla;
        const std::string exclusion = " and ({" + t + ".TC}<>'PGFP' and {" + t + ".TC}<>'FP' and {" + t +
                                      ".TC}<>'CBFP' and {" + t + ".TC}<>'FPC' and {" + t + ".TC}<>'NCFP' and {" + t +
                                      ".TC}<>'NCCP') ";
        SCOPED_TRACE("kind " + std::to_string(c.tipo) + (c.compras ? " C" : " V") + " range " +
                     std::to_string(c.saldoCero));
        foto = report_form::FotoFormulario::Diseno(c.compras);
        foto.EjecutandoReporte = true;
        data::loginValues().gModo = c.compras ? "C" : "V";
        tipo(c.tipo);
        foto.ChkSaldoCero = c.saldoCero;
        llamadas.clear();
        acepta();
        const std::string &sel = unicaLlamada().Seleccion;
        int veces = 0;
        for (auto at = sel.find(exclusion); at != std::string::npos; at = sel.find(exclusion, at + 1))
            ++veces;
        EXPECT_EQ(veces, c.veces) << sel;
        EXPECT_TRUE(terminaEn(sel, exclusion)) << sel;
        EXPECT_TRUE(Parsea(sel));
    }
}

TEST_F(Reporte, FilterTextUnitsAndDeliveryNotes)
{
    sql().exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1130', 'Uno'), ('1139', 'Dos')");
    tipo(4);
    campo("FECHA_DESDE", "01/03/2024");
    campo("fECHA_Hasta", "31/03/2024");
    campo("CUENTA_DESDE", "1130");
    campo("CUENTA_Hasta", "1139");
    campo("VENDEDOR_DESDE", "01");
    campo("VENDEDOR_Hasta", "05");
    foto.ChkTipo0 = 1;
    acepta();
    EXPECT_EQ(unicaLlamada().Formulas[2], "Parametros = ' Fecha Desde: 01/03/2024 Hasta: 31/03/2024 Cuenta Desde: "
                                          "1130 Hasta: 1139 Vdor:01-05 (Incluye Remitos)'");
    llamadas.clear();

    foto = report_form::FotoFormulario::Diseno(false);
    tipo(6);
    foto.LstUneg = {{"0001  - Casa central", true}, {"0002  - Pilar", false}, {"0003  - Rosario", true}};
    auto &s = acepta();
    EXPECT_TRUE(terminaEn(unicaLlamada().Seleccion,
                          " AND ({MV_ASIENTOS.UNEGOCIO} = '0001'  OR {MV_ASIENTOS.UNEGOCIO} = '0003' ) "));
    EXPECT_EQ(s.estado().ListaUnidades, "00030001");
    EXPECT_EQ(resumenes.mostrada, 1);
    EXPECT_EQ(control().FormulasReporte(7), "Resumenes = '111'");
    llamadas.clear();

    tipo(7);
    foto.LstUneg.clear();
    campo("fECHA_Hasta", "31/03/2024");
    acepta();
    EXPECT_EQ(unicaLlamada().Subreportes[3], "RP_RM|{V_REMITOSPENDIENTES.FECHA} <= Date(2024,03,31)");
    EXPECT_EQ(unicaLlamada().Subreportes[0], "RP_CPTEINS");
}

TEST_F(Reporte, WorkstationRangeAndZeroAmounts)
{
    tipo(5);
    foto.ChkSaldoCero = 1;
    acepta();
    EXPECT_EQ(
        unicaLlamada().Seleccion,
        " trimleft(trimright({aux_mayores.usuario})) = 'PC01|JUAN' AND  (ABS({Aux_Mayores.SALDO_ACTUAL}) > 0,01) ");
    EXPECT_TRUE(Parsea(unicaLlamada().Seleccion));
    llamadas.clear();

    data::loginValues().gPuesto = "PC'01";
    acepta();
    EXPECT_NE(unicaLlamada().Seleccion.find("= 'PC''01'"), std::string::npos);
    EXPECT_TRUE(Parsea(unicaLlamada().Seleccion));
    llamadas.clear();

    tipo(7);
    compras();
    foto.ChkNoMostrarAnuladas = 1;
    acepta();
    EXPECT_EQ(unicaLlamada().NombreReporte, "RP_COMPRAS2");
    EXPECT_TRUE(terminaEn(unicaLlamada().Seleccion, " AND {MV_ASIENTOS.LIVA_TOTAL} <> 0"));
}

TEST_F(Reporte, SummaryAtTheFootUpdatesTheWorkstationRows)
{
    data::loginValues().gPuesto = "PC'01";
    const std::string cuenta = sql().scalar("SELECT CUENTA FROM VE_CPTES_IMPAGOS LIMIT 1").text;
    ASSERT_FALSE(cuenta.empty());
    sql().exec("INSERT INTO AUX_MAYORES (USUARIO, CUENTA) VALUES ('PC''01', '" + cuenta + "')");
    tipo(0);
    foto.ChkResumenPie = 1;
    foto.ChkResumenPieEnabled = true;
    acepta();
    EXPECT_EQ(unicaLlamada().NombreReporte, "RP_CTACTEDET");
    EXPECT_EQ(sql().scalar("SELECT Adicional1 FROM AUX_MAYORES WHERE USUARIO = 'PC''01'").number,
              sql().scalar("SELECT COUNT(*) FROM VE_CPTES_IMPAGOS WHERE CUENTA = '" + cuenta + "'").number);

    // A disabled box changes nothing.
    llamadas.clear();
    foto.ChkResumenPieEnabled = false;
    acepta();
    EXPECT_EQ(unicaLlamada().NombreReporte, "RP_CTACTE2S");
}

TEST_F(Reporte, PendingCreditNotesInPurchases)
{
    tipo(0);
    compras();
    acepta();
    EXPECT_TRUE(terminaEn(unicaLlamada().Seleccion, " AND {MV_ASIENTOS.TC}<>'NCPE' "));
    llamadas.clear();
    foto.chkIncluirNCPE = 1;
    foto.chkExcluirNCPEConc = 1;
    tipo(1);
    acepta();
    EXPECT_NE(unicaLlamada().Seleccion.find(" AND NOT ({AUX_MAYORES.TC}='NCPE' and {AUX_MAYORES.CONCILIADO}=1) "),
              std::string::npos);
    EXPECT_EQ(unicaLlamada().NombreReporte, "RP_AnaliticoCtaCtecKV");
}

TEST_F(Reporte, DriverArgumentsAndTheTidyingAfter)
{
    tipo(12);
    foto.EnviarPorMensaje = -1;
    acepta();
    const Llamada &l = unicaLlamada();
    EXPECT_EQ(l.NombreReporte, "RP_AtrasoCBs");
    EXPECT_FALSE(l.Formulas[4].has_value());
    EXPECT_EQ(l.Formulas[1], "NOMBREREP= 'Atrasos de Cobranzas'");
    EXPECT_EQ(l.Conexion, "DSN=DEMO; UID=sa; PWD=clave");
    EXPECT_EQ(l.EnviarPorMail, -1);
    EXPECT_FALSE(l.OpcionVentana);
    EXPECT_EQ(l.TituloEnvio, "Reportes de Ventas");
    EXPECT_EQ(foto.Caption, "Reportes de Ventas"); // the driver changed only the copy
    EXPECT_EQ(espera.ocultada, 1);
    EXPECT_EQ(KorvelPrint2::DestinoImpresion::instance().ValorFormato, 25);
    EXPECT_FALSE(foto.EjecutandoReporte);
}

// The real driver, with a report file that is not there: its own box is
// answered Abort, and the request still tidies up after it.
TEST_F(Reporte, FailedDriverRunStillTidiesUp)
{
    driverReal = true;
    tipo(12);
    dialogs->answerFor("Aviso al operador", vb::Abort);
    acepta();
    EXPECT_EQ(espera.ocultada, 1);
    EXPECT_EQ(KorvelPrint2::DestinoImpresion::instance().ValorFormato, 25);
    EXPECT_EQ(control().renderCount(), 0);
    EXPECT_FALSE(foto.EjecutandoReporte);
}

// A fiscal year without an end date leaves the to-date empty; the statement
// kinds refuse it through the error dialog instead of a formula without date.
TEST_F(Reporte, MissingEndDateGoesToTheErrorDialog)
{
    sql().exec("INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [Fecha Desde], [fecha hasta]) "
               "VALUES (4, 'Ejercicio 2027', '2027-01-01', NULL)");
    ModGlobal::gPeriodo = 4;
    tipo(4);
    dialogs->answerFor("CmdAceptar", vb::Abort);
    auto &s = acepta();
    EXPECT_EQ(s.estado().FechaHasta, "");
    EXPECT_FALSE(s.Sigue());
    EXPECT_TRUE(llamadas.empty());
    EXPECT_NE(dialogs->last().title.find("CmdAceptar"), std::string::npos);
}

// Whatever the kind and mode, the driver gets texts the report language reads.
TEST_F(Reporte, EveryRequestHandsParsableTexts)
{
    for (bool enCompras : {false, true}) {
        for (int k = 0; k < 18; ++k) {
            foto = report_form::FotoFormulario::Diseno(enCompras);
            foto.EjecutandoReporte = true;
            data::loginValues().gModo = enCompras ? "C" : "V";
            tipo(k);
            foto.ChkSaldoCero = 1;
            foto.ChkNoMostrarAnuladas = 1;
            campo("Rango", "5");
            campo("CUENTA_DESDE", "110301");
            campo("FECHA_DESDE", "01/01/2026");
            dialogs->alwaysAnswerFor("Aviso al Operador!", vb::OK);
            dialogs->alwaysAnswerFor("Atención", vb::No);
            llamadas.clear();
            acepta();
            SCOPED_TRACE("kind " + std::to_string(k) + (enCompras ? " purchases" : " sales"));
            const Llamada &l = unicaLlamada();
            EXPECT_TRUE(Parsea(l.Seleccion));
            for (const auto &f : l.Formulas) {
                if (f) {
                    EXPECT_NO_THROW(report::formula::parseFormulaText(*f)) << *f;
                }
            }
            for (const auto &o : l.CamposOrden)
                EXPECT_NO_THROW(report::formula::parseRecordOrder(o)) << o;
            for (int slot = 5; slot < 13; ++slot)
                EXPECT_NO_THROW(report::formula::parseFormulaText(control().FormulasReporte(slot)));
        }
    }
}

} // namespace
} // namespace solicitudtest

namespace solicitudtest {
namespace {

TEST(ImporteRango, RegionalTextOfTheRangeField)
{
    struct Caso
    {
        const char *texto, *importe;
    };
    const Caso casos[] = {{"0.01", "0,01"},      {"0,01", "0,01"}, {"1.5", "1,5"},    {"1.234", "1234"},
                          {"1.234,5", "1234,5"}, {"", "0"},        {" 2,50 ", "2,5"}, {"1.234.567", "1234567"}};
    for (const Caso &c : casos)
        EXPECT_EQ(report_form::ImporteRango(c.texto), c.importe) << c.texto;
}

} // namespace
} // namespace solicitudtest
