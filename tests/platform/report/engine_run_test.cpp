/*
 * Runs the report control end to end over the demo database and checks the rendered lines. The
 * EngineRun fixture writes the ledger definition, points the control at the demo data and fixes
 * the print date. Each test then sets selection, order and formula slots, calls run() to arm and
 * close the control, and inspects the copy of the last document. Expected numbers come from direct
 * SQL counts (countSql) or from a second, simpler report over the same rows. Other tests cover
 * slots that persist between runs, failures that render nothing, properties set by name, procedure
 * arguments, subreports and a 20000-row database.
 */
#include "case_name.h"
#include "demo_database.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/data_sources.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/formula/errors.h"
#include "platform/report/report_control.h"
#include "platform/runtime/strings.h"
#include "platform/tsql/procedure_registry.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace report {
namespace {

using test::Workspace;

class EngineRun : public ::testing::Test
{
protected:
    // Workspace folder holding the .rpt definitions written by SetUp and by the tests.
    Workspace ws;
    // Kept for the fixture's life; the preview and printer recordings read in ArmedOnceRendersOnce
    // come through it.
    test::ScopedOutputDoubles outputs;
    ReportControl ctl;
    // Copy of the last document with its pages held; each run() replaces it, so a reference from
    // an earlier run() then shows the newer document.
    RenderedDocument held;

    void SetUp() override
    {
        ws.write("RP_PRUEBA.rpt", test::LedgerDefinition);
        test::useDemo(ctl, ws, "RP_PRUEBA.rpt");
        ctl.setPrintDate("15/06/2024");
    }

    // Arms printing with action 1, then closes with LlamadaFinal, which renders. The result is
    // copied through withPagesHeld so the lines stay readable after the control moves on.
    const RenderedDocument &run()
    {
        ctl.setAccionImprimir(1);
        ctl.LlamadaFinal();
        EXPECT_NE(ctl.lastDocument(), nullptr);
        held = withPagesHeld(*ctl.lastDocument());
        return held;
    }

    // Counts rows with its own connection to the demo folder, independent of the engine:
    // MV_ASIENTOS inner-joined to MA_CUENTAS, filtered by the raw SQL condition in where. This
    // gives the number of detail lines a matching selection formula should render.
    static long countSql(const std::string &where)
    {
        adodb::Connection c;
        c.open("Server=sqlite:" + Workspace::databaseFolder() + ";Database=DEMO;");
        adodb::Recordset rs;
        rs.open("SELECT COUNT(*) AS N FROM MV_ASIENTOS INNER JOIN MA_CUENTAS ON MV_ASIENTOS.CUENTA = "
                "MA_CUENTAS.CODIGO WHERE " +
                    where,
                c);
        return rs["N"].value().toLong();
    }
};

// Lines of one kind from every page, in document order, as test::allLines walks them.
std::vector<const Line *> ofKind(const RenderedDocument &d, LineKind kind)
{
    std::vector<const Line *> out;
    for (const Line *l : test::allLines(d))
        if (l->kind == kind)
            out.push_back(l);
    return out;
}

TEST_F(EngineRun, SelectsSortsGroupsAndTotals)
{
    ctl.setFormulaSeleccion("{MV_ASIENTOS.FECHA} <= Date(2024,06,30) AND {ma_cuentas.TIPOVISTA} = 'CL' "
                            "AND NOT ({MV_ASIENTOS.SIGNO} = 'H*')");
    // A leading minus in an order slot sorts that field descending.
    ctl.setOrdenCampos(0, "-{mv_asientos.Tc}");
    const RenderedDocument &d = run();

    auto details = ofKind(d, LineKind::Detail);
    long expected = countSql("FECHA <= '2024-06-30' AND tipovista = 'CL' AND [DEBE-HABER] <> 'H'");
    // More than five rows, so the count and sort checks compare real data rather than an empty or
    // near-empty run.
    ASSERT_GT(expected, 5);
    EXPECT_EQ(long(details.size()), expected);
    for (const Line *l : details)
        EXPECT_LE(l->values[0].toDate(), rt::DateTime::fromYmd(2024, 6, 30));

    // Within each account: types descending; footer = sum of the group's amounts = last running value.
    std::string previousTc;
    rt::Currency sum, lastRunning;
    int groups = 0;
    for (const Line *l : test::allLines(d)) {
        if (l->kind == LineKind::GroupHeader) {
            previousTc.clear();
            sum = rt::Currency();
            ++groups;
        } else if (l->kind == LineKind::Detail) {
            // Case and trailing blanks are dropped so padded or mixed-case type codes compare by
            // their letters; for example "fc  " and "FC" are equal.
            std::string tc = rt::UCase(rt::RTrim(l->texts[1]));
            if (!previousTc.empty()) {
                EXPECT_LE(tc, previousTc);
            }
            previousTc = tc;
            sum = sum + l->values[3].toCurrency();
            lastRunning = l->values[4].toCurrency();
        } else if (l->kind == LineKind::GroupFooter) {
            EXPECT_EQ(l->values[3].toCurrency(), sum);
            EXPECT_EQ(lastRunning, sum);
            EXPECT_EQ(l->texts[0].rfind("Total ", 0), 0u);
        }
    }
    // At least two groups, so the resets at each header are actually exercised.
    EXPECT_GT(groups, 1);
    auto footer = ofKind(d, LineKind::ReportFooter);
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_EQ(footer[0]->texts[0], "Total general");
}

// A collapsed group shown as a detail line: one line per group, the columns
// without a total as its first row gives them and the others its totals, in
// place of the rows the group joins. Checked against the same rows listed
// line by line and summed here.
TEST(CollapsedAsDetail, OneDetailLineAGroupWithItsRowsSummed)
{
    // Builds the same report twice: with agrupa false it lists rows grouped by account; with true
    // it adds a collapsed TC group shown as a detail line, sharing columns and order.
    auto definicion = [](bool agrupa) {
        return std::string(R"json({
  "format": "trelvox-report", "version": 1, "title": "Por tipo",
  "source": {"tables": [
    {"name": "MV_ASIENTOS", "columns": {"ID": "integer", "CUENTA": "text", "TC": "text", "IMPORTE": "number"}}]},
  "groups": [{"key": "{MV_ASIENTOS.CUENTA}"})json") +
               (agrupa ? R"json(, {"key": "{MV_ASIENTOS.TC}", "collapsed": true, "asDetail": true})json" : "") +
               R"json(],
  "columns": [{"heading": "Tipo", "value": "{MV_ASIENTOS.TC}", "width": 20},
              {"heading": "Importe", "value": "{MV_ASIENTOS.IMPORTE}", "width": 30, "total": "sum"},
              {"heading": "Líneas", "value": "{MV_ASIENTOS.ID}", "width": 20, "total": "count"}],
  "order": ["{MV_ASIENTOS.TC}", "{MV_ASIENTOS.ID}"]
})json";
    };
    // String comparison, so this keeps account codes from "1103" up to, but not including, "1104".
    const std::string seleccion = "{MV_ASIENTOS.CUENTA} >= '1103' AND {MV_ASIENTOS.CUENTA} < '1104'";
    Workspace ws;
    test::ScopedOutputDoubles outputs;
    ws.write("RP_LINEAS.rpt", definicion(false));
    ws.write("RP_TIPOS.rpt", definicion(true));

    struct Suma
    {
        rt::Currency importe;
        int lineas = 0;
    };
    // Key is (account header text, type text); the value holds the amount summed and the rows
    // counted from the line-by-line report.
    std::map<std::pair<std::string, std::string>, Suma> esperado;
    std::string cuenta;
    const RenderedDocument porLinea = test::runOnDemo(ws, "RP_LINEAS.rpt", seleccion);
    for (const Line *l : test::allLines(porLinea)) {
        if (l->kind == LineKind::GroupHeader)
            cuenta = l->texts.at(0);
        if (l->kind != LineKind::Detail)
            continue;
        Suma &s = esperado[{cuenta, l->texts.at(0)}];
        s.importe = s.importe + l->values.at(1).toCurrency();
        ++s.lineas;
    }
    // More than three account and type pairs, so the merge into one line per group is tested on
    // several groups.
    ASSERT_GT(esperado.size(), 3u);

    const RenderedDocument d = test::runOnDemo(ws, "RP_TIPOS.rpt", seleccion);
    std::map<std::pair<std::string, std::string>, Suma> visto;
    // nivelCuenta stays -1 until the first header; after that every header must sit at the account
    // level.
    int nivelCuenta = -1, lineas = 0;
    for (const Line *l : test::allLines(d)) {
        if (l->kind == LineKind::GroupHeader) {
            // The collapsed group has no header line of its own.
            EXPECT_TRUE(nivelCuenta < 0 || l->level == nivelCuenta) << l->texts.at(0);
            cuenta = l->texts.at(0);
            nivelCuenta = l->level;
        }
        if (l->kind != LineKind::Detail)
            continue;
        ++lineas;
        // Each merged line sits one level below its account header.
        EXPECT_EQ(l->level, nivelCuenta + 1);
        const std::pair<std::string, std::string> clave{cuenta, l->texts.at(0)};
        EXPECT_EQ(visto.count(clave), 0u) << clave.first << " " << clave.second << " twice";
        // The count column is read as a double and truncated to int for comparison with the
        // counted rows.
        visto[clave] = {l->values.at(1).toCurrency(), int(l->values.at(2).toDouble())};
    }
    // Exactly one detail line for each pair found in the line-by-line run.
    EXPECT_EQ(lineas, int(esperado.size()));
    for (const auto &[clave, s] : esperado) {
        SCOPED_TRACE(clave.first + " " + clave.second);
        EXPECT_EQ(visto[clave].importe.raw(), s.importe.raw());
        EXPECT_EQ(visto[clave].lineas, s.lineas);
    }
}

TEST_F(EngineRun, PagesCarryHeaderAndHeadings)
{
    // The company text keeps an inner apostrophe; the page header must show it as "O'Brien SA".
    ctl.setFormulasReporte(0, "empresa = 'O'Brien SA'");
    ctl.setFormulasReporte(1, "NOMBREREP = 'Mayor de clientes'");
    ctl.setFormulasReporte(2, "Parametros = ' Cuenta desde 1130'");
    const RenderedDocument &d = run();
    // More than one page, so the "Página i de n" text is checked with several page numbers.
    ASSERT_GT(d.pages.size(), 1u);
    const std::string of = " de " + std::to_string(d.pages.size());
    for (std::size_t i = 0; i < d.pages.size(); ++i) {
        const auto &lines = d.pages[i].lines;
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0].kind, LineKind::PageHeader);
        EXPECT_EQ(lines[0].texts, (std::vector<std::string>{"O'Brien SA", "Mayor de clientes", " Cuenta desde 1130",
                                                            "15/06/2024", "Página " + std::to_string(i + 1) + of}));
        EXPECT_EQ(lines[1].kind, LineKind::Headings);
        EXPECT_EQ(lines[1].texts[0], "Fecha");
        // Lines on each page are checked against the document's linesPerPage.
        EXPECT_LE(int(lines.size()) - 1 + 4, d.linesPerPage);
    }
}

TEST_F(EngineRun, FormulaSlotsFollowTheirRules)
{
    // Slots 15 to 17 name another report's field, an undeclared name with broken text, or nothing;
    // the run must still succeed.
    ctl.setFormulasReporte(13, "CuentaNombre = {MA_CUENTAS.DESCRIPCION}");
    ctl.setFormulasReporte(14, "CuentaNombre = {ma_cuentas.codigo}");
    ctl.setFormulasReporte(15, "CuentaNombre = {V_REMITOSPENDIENTES.FECHA}"); // left by another report
    ctl.setFormulasReporte(16, "NoDeclarada = 1 +");                          // a name this report lacks
    ctl.setFormulasReporte(17, "");
    ctl.setFormulasReporte(18, "NOMBREREP = 'Otro'");
    ctl.setFormulasReporte(19, "nombrerep= "); // blank: the default stays
    ctl.setFormulaSeleccion("{MV_ASIENTOS.FECHA} <= Date(2024,01,31)");
    const RenderedDocument &d = run();
    // The definition's title is expected, not the "Otro" from slot 18, because slot 19 leaves the
    // name blank.
    EXPECT_EQ(d.title, "Mayor de prueba");
    auto headers = ofKind(d, LineKind::GroupHeader);
    ASSERT_FALSE(headers.empty());
    // Each group header shows its own key value, compared without case or trailing blanks.
    for (const Line *h : headers)
        EXPECT_EQ(rt::UCase(rt::RTrim(h->texts[0])), rt::UCase(rt::RTrim(h->values[0].toString())));

    // Formula slots persist; a later one switching the grouping off takes effect.
    ctl.setFormulasReporte(3, "Corte = 'N'");
    // The slots from the first run are still set; only slot 3 is added, and it turns grouping off.
    const RenderedDocument &flat = run();
    EXPECT_TRUE(ofKind(flat, LineKind::GroupHeader).empty());
    EXPECT_FALSE(ofKind(flat, LineKind::Detail).empty());
}

// Order slots persist across runs: one naming a field this report lacks is
// skipped, and the later slots still sort.
TEST_F(EngineRun, OrderSlotOfAnotherReportIsSkipped)
{
    ctl.setFormulaSeleccion("{MV_ASIENTOS.FECHA} <= Date(2024,03,31)");
    // Slot 0 names a field of another report and is skipped; slot 1 still sorts by type,
    // descending.
    ctl.setOrdenCampos(0, "+{V_REMITOSPENDIENTES.FECHA}");
    ctl.setOrdenCampos(1, "-{mv_asientos.Tc}");
    const RenderedDocument &d = run();
    ASSERT_GT(ofKind(d, LineKind::Detail).size(), 5u);
    std::string previousTc;
    for (const Line *l : test::allLines(d)) {
        // The sort applies within each group, so the previous type is forgotten at every group
        // header.
        if (l->kind == LineKind::GroupHeader)
            previousTc.clear();
        if (l->kind != LineKind::Detail)
            continue;
        std::string tc = rt::UCase(rt::RTrim(l->texts[1]));
        if (!previousTc.empty()) {
            EXPECT_LE(tc, previousTc);
        }
        previousTc = tc;
    }
}

TEST_F(EngineRun, SummaryFollowsItsCondition)
{
    ctl.setFormulaSeleccion("{MV_ASIENTOS.FECHA} <= Date(2024,03,31)");
    // Without the Resumenes slot the run has no summary rows; setting it to 'S' in slot 6 adds
    // them.
    EXPECT_TRUE(ofKind(run(), LineKind::SummaryRow).empty());
    ctl.setFormulasReporte(6, "Resumenes = 'S'");
    const RenderedDocument &d = run();
    auto rows = ofKind(d, LineKind::SummaryRow);
    ASSERT_FALSE(rows.empty());
    long count = 0;
    for (const Line *r : rows)
        count += r->values[1].toLong();
    EXPECT_EQ(count, long(ofKind(d, LineKind::Detail).size()));
}

// One failure case: name labels the test; an empty file keeps the fixture's definition; number is
// the expected error.
struct Failure
{
    const char *name;
    std::string file;
    std::string selection;
    std::string formula;
    std::int32_t number;
};

// gtest uses this overload to print a parameter, so only the case name is shown.
void PrintTo(const Failure &c, std::ostream *os)
{
    testsupport::printCase(c.name, os);
}

class EngineFailure : public EngineRun, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(EngineFailure, RaisesAndRendersNothing)
{
    const Failure &f = GetParam();
    // The file path is changed only when the case gives one, so the other cases fail on their
    // selection or on formula slot 4.
    if (!f.file.empty())
        ctl.setArchivoReporte(ws.programFolder() + "/" + f.file);
    ctl.setFormulaSeleccion(f.selection);
    ctl.setFormulasReporte(4, f.formula);
    ctl.setAccionImprimir(1);
    try {
        ctl.LlamadaFinal();
        FAIL() << "no error";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), f.number) << e.description();
        // The error text must never include the workspace password.
        EXPECT_EQ(e.description().find(Workspace::password()), std::string::npos);
    }
    // renderCount still 0 after the error: a failure renders nothing.
    EXPECT_EQ(ctl.renderCount(), 0);
    ctl.LlamadaFinal(); // disarmed: the closing call repeats nothing
    EXPECT_EQ(ctl.renderCount(), 0);
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineFailure,
    ::testing::Values(Failure{"missing_definition", "NO_HAY.rpt", "", "", errnum::DefinitionNotFound},
                      Failure{"unknown_field", "", "{MV_ASIENTOS.NOEXISTE} = 1", "", formula::errnum::UnknownName},
                      Failure{"malformed_formula", "", "", "CuentaNombre = ({MA_CUENTAS.CODIGO}",
                              formula::errnum::Syntax},
                      Failure{"formula_without_name", "", "", "sin igual", formula::errnum::FormulaText}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EngineRun, ArmedOnceRendersOnce)
{
    ctl.setFormulaSeleccion("{MV_ASIENTOS.FECHA} <= Date(2024,01,15)");
    ctl.setEstadoVentana(2);
    ctl.setOpcionesVentana(125, true);
    ctl.setAccionImprimir(1);
    ctl.LlamadaFinal();
    // A second LlamadaFinal without arming again must not render a second time.
    ctl.LlamadaFinal();
    EXPECT_EQ(ctl.renderCount(), 1);
    ASSERT_EQ(test::RecordingPreview::shown().size(), 1u);
    EXPECT_TRUE(test::RecordingPreview::shown()[0].options.maximised);
    EXPECT_TRUE(test::RecordingPreview::shown()[0].options.windowOptions.at(125));

    // With the printer as destination, the printer recording gets exactly one document.
    ctl.setDestinoSalida(destination::Printer);
    run();
    EXPECT_EQ(test::RecordingPrinter::printed().size(), 1u);

    // Destination 5 is not accepted; the closing call raises UnknownDestination.
    ctl.setDestinoSalida(5);
    ctl.setAccionImprimir(1);
    try {
        ctl.LlamadaFinal();
        FAIL();
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), errnum::UnknownDestination);
    }
}

TEST_F(EngineRun, PropertiesByName)
{
    // Property names match without case: the value set as "printfilename" is read back as
    // "PrintFileName".
    ctl.setProperty("printfilename", rt::Variant("/tmp/x.rpt"));
    ctl.setProperty("PrintFileType", rt::Variant(std::int32_t(7)));
    EXPECT_EQ(ctl.property("PrintFileName").toString(), "/tmp/x.rpt");
    // A 32-bit integer given for PrintFileType reads back with type Long.
    EXPECT_EQ(ctl.property("PrintFileType").type(), rt::VarType::Long);
    EXPECT_EQ(ctl.property("ClaveLogon").toString(), "");
    // The connection string property must not expose the workspace password.
    EXPECT_EQ(ctl.property("CadenaConexionReporte").toString().find(Workspace::password()), std::string::npos);
    try {
        // An unknown property name raises error 438; a text value for PrintFileType raises 13.
        ctl.setProperty("NoExiste", rt::Variant(1));
        FAIL();
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), 438);
    }
    try {
        ctl.setProperty("PrintFileType", rt::Variant("PDF"));
        FAIL();
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), 13);
    }
}

// Source is the procedure KV_RP_PRUEBA_MOTOR with two parameters, aliased SP, inner-joined to
// MA_CUENTAS on CODIGO.
const char *const ProcedureDefinition = R"json({
  "title": "Cuentas del procedimiento",
  "source": {
    "procedure": {"name": "KV_RP_PRUEBA_MOTOR", "parameters": ["@CUENTAD", "@CUENTAH"], "alias": "SP",
                  "columns": {"CODIGO": "text", "P1": "text", "P2": "text"}},
    "tables": [{"name": "MA_CUENTAS", "alias": "MC", "join": "inner", "on": [["SP.CODIGO", "MC.CODIGO"]],
                "columns": {"CODIGO": "text", "DESCRIPCION": "text"}}]
  },
  "columns": [{"heading": "Cuenta", "value": "{SP.CODIGO}"}, {"heading": "Nombre", "value": "{MC.DESCRIPCION}"},
              {"heading": "P1", "value": "{SP.P1}"}, {"heading": "P2", "value": "{SP.P2}"}]
})json";

TEST_F(EngineRun, ProcedureTakesSlotsAsBoundArguments)
{
    // The registered procedure returns a query whose ?1 and ?2 take its first two arguments; a
    // missing argument is bound as an empty Value.
    tsql::ProcedureRegistry::global().add("KV_RP_PRUEBA_MOTOR", [](tsql::ProcedureContext &, const tsql::Values &args) {
        tsql::ProcedureResult r;
        r.resultQuery = "SELECT CODIGO, ?1 AS P1, ?2 AS P2 FROM MA_CUENTAS WHERE CODIGO LIKE '11%'";
        r.resultParams = {args.size() > 0 ? args[0] : tsql::Value{}, args.size() > 1 ? args[1] : tsql::Value{}};
        return r;
    });
    ws.write("RP_PROC.rpt", ProcedureDefinition);
    ctl.setArchivoReporte(ws.programFolder() + "/RP_PROC.rpt");
    ctl.setParametrosProcedimiento(0, "@CUENTAD;O'B'); DROP TABLE MA_CUENTAS;--;TRUE");
    ctl.setParametrosProcedimiento(7, "@OTRO;x;TRUE"); // not a parameter of this procedure
    // Only rows whose joined description is not empty are selected.
    ctl.setFormulaSeleccion("{MC.DESCRIPCION} <> ''");
    const RenderedDocument &d = run();
    auto details = ofKind(d, LineKind::Detail);
    ASSERT_FALSE(details.empty());
    for (const Line *l : details) {
        EXPECT_EQ(l->texts[2], "O'B'); DROP TABLE MA_CUENTAS;--");
        // P2 stays empty: @CUENTAH is never set, and slot 7's parameter is ignored.
        EXPECT_EQ(l->texts[3], "");
        EXPECT_FALSE(l->texts[1].empty()); // joined in process
    }
}

// RP_MOV renders in the footer of group 1; each run is linked from the account code to
// MV_ASIENTOS.CUENTA.
const char *const WithSubreport = R"json({
  "title": "Con subinforme",
  "source": {"tables": [{"name": "MA_CUENTAS", "columns": {"CODIGO": "text", "DESCRIPCION": "text"}}]},
  "groups": [{"key": "{MA_CUENTAS.CODIGO}"}],
  "columns": [{"heading": "Cuenta", "value": "{MA_CUENTAS.CODIGO}"}],
  "subreports": [{"name": "RP_MOV", "placement": "groupFooter", "group": 1,
                  "links": [["MA_CUENTAS.CODIGO", "MV_ASIENTOS.CUENTA"]]}]
})json";

const char *const Movements = R"json({
  "title": "Movimientos",
  "source": {"tables": [{"name": "MV_ASIENTOS", "columns": {"CUENTA": "text", "TC": "text", "FECHA": "date",
                                                             "IMPORTE": "number"}}]},
  "columns": [{"heading": "Tipo", "value": "{MV_ASIENTOS.TC}"}, {"heading": "Fecha", "value": "{MV_ASIENTOS.FECHA}"},
              {"heading": "Importe", "value": "{MV_ASIENTOS.IMPORTE}", "total": "sum"}]
})json";

TEST_F(EngineRun, SubreportsTakeTheirOwnSelectionAndLinks)
{
    ws.write("RP_SUBINF.rpt", WithSubreport);
    // Written in lower case, while the definition names RP_MOV.
    ws.write("rp_mov.rpt", Movements);
    ctl.setArchivoReporte(ws.programFolder() + "/RP_SUBINF.rpt");
    // setSubreporteActivo picks which report the following selection applies to: the main report
    // first, then rp_mov, then a name not in the definition, then "" back to the main report.
    ctl.setFormulaSeleccion("{MA_CUENTAS.CODIGO} LIKE '1%'");
    ctl.setSubreporteActivo("rp_mov");
    ctl.setFormulaSeleccion("{MV_ASIENTOS.FECHA} <= Date(2024,03,31)");
    ctl.setSubreporteActivo("RP_NO_LISTADO");
    ctl.setFormulaSeleccion("{X.Y} = 1"); // settings of an unlisted subreport are ignored
    ctl.setSubreporteActivo("");
    const RenderedDocument &d = run();

    long total = 0;
    std::string account;
    for (const Line *l : test::allLines(d)) {
        if (l->kind == LineKind::GroupHeader)
            account = rt::UCase(rt::RTrim(l->texts[0]));
        // Details with a nonzero layout are taken as the subreport's, and checked against its date
        // selection and the main report's account selection.
        if (l->kind == LineKind::Detail && l->layout != 0) {
            ++total;
            EXPECT_LE(l->values[1].toDate(), rt::DateTime::fromYmd(2024, 3, 31));
            EXPECT_EQ(account.substr(0, 1), "1");
        }
    }
    // The expected count uses both selections at once: dates up to 31 March and accounts starting
    // with 1.
    EXPECT_EQ(total, countSql("FECHA <= '2024-03-31' AND CODIGO LIKE '1%'"));
    EXPECT_GT(total, 0);
}

// Builds its own 20000-line demo database in a subfolder, registers it as data source "demo20k",
// and renders to a file.
TEST(EngineLargeRun, TwentyThousandLedgerRowsRenderEveryDetail)
{
    Workspace ws;
    ws.write("RP_PRUEBA.rpt", test::LedgerDefinition);
    demodb::DemoOptions options;
    options.folder = ws.programFolder() + "/big";
    options.lines = 20000;
    std::filesystem::create_directories(options.folder);
    demodb::createDemoDatabases(options);
    adodb::DataSources::global().remember("demo20k", "Server=sqlite:" + options.folder + ";Database=DEMO;");

    ReportControl ctl;
    ctl.setServidorLogon("demo20k");
    ctl.setArchivoReporte(ws.programFolder() + "/RP_PRUEBA.rpt");
    ctl.setFormulaSeleccion("{MV_ASIENTOS.IMPORTE} >= 0 AND NOT ISNULL({MV_ASIENTOS.TC})");
    ctl.setOrdenCampos(0, "+{MV_ASIENTOS.FECHA}");
    ctl.setDestinoSalida(destination::File);
    ctl.setProperty("PrintFileName", rt::Variant(ws.programFolder() + "/big.rpt"));
    ctl.setProperty("PrintFileType", rt::Variant(std::int32_t(7)));
    ctl.setAccionImprimir(1);
    ctl.LlamadaFinal();
    std::size_t details = 0;
    const RenderedDocument whole = withPagesHeld(*ctl.lastDocument());
    for (const Line *l : test::allLines(whole))
        details += l->kind == LineKind::Detail;
    // At least 20000 details: every generated row that passes the selection is rendered.
    EXPECT_GE(details, 20000u);
    // The name is removed from the global list so later tests cannot reach it.
    adodb::DataSources::global().forget("demo20k");
}

} // namespace
} // namespace report
