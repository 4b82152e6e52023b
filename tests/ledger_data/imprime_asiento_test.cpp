// Printing one accounting entry: the selection formula, the report and the
// destination handed to the print call, and the entry rendered through the
// real driver and engine with the shipped report definitions.
#include "ledger_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "ledger_data/ast.h"
#include "platform/errors/error.h"
#include "platform/report/data_connector.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/rendered_document.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/impresor_destino.h"
#include "report_test_support.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace ledgertest {
namespace {

using KorvelPrint2::DestinoImpresion;

// One print call as the driver received it.
struct Llamada
{
    std::string reporte;
    std::vector<std::string> orden;
    std::string seleccion, conexion;
    // One slot per formula of the call; a null formula is kept as nullopt, so the number of slots
    // and their positions are compared too.
    std::vector<std::optional<std::string>> formulas;
    std::string subreporte1, subreporte2, subreporte3;
    // -1 marks a value never copied from a call; the default entry unaLlamada may add keeps it.
    std::int16_t destino = -1;
    // ValorFormato and OpcionImpresion are read from the shared destination at the moment of the
    // call, not from the request.
    std::int16_t valorFormato = -1;
    bool opcionImpresion = false;
};

// Arguments for one ImprimeAsiento call, with the defaults of one ordinary entry that the cases
// change field by field; numeroAsiento carries blanks so that trimming is exercised.
struct Asiento
{
    const char *tc = "FC", *sucursal = "0001", *numero = "00000123", *letra = "A";
    std::string mes = "3", numeroAsiento = " 15 ";
    rt::Variant periodo = std::int32_t(7);
    bool centroCosto = false, pantalla = true, angosto = false;

    void imprime() const
    {
        ast::ImprimeAsiento(tc, sucursal, numero, letra, mes, numeroAsiento, periodo, centroCosto, pantalla, angosto);
    }
};

class ImprimeAsientoTest : public LedgerTest
{
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // The connection the print call is expected to pass on unchanged as Conexion.
        data::loginValues().gConnStringODBC = "DSN=DEMO; UID=sa; PWD=clave";
        // Both values are reset so each test can tell what ImprimeAsiento set before and after the
        // call.
        DestinoImpresion::instance().ValorFormato = 0;
        DestinoImpresion::instance().OpcionImpresion = false;
        // The driver is replaced by a recorder; setImpresor returns the previous one, which
        // TearDown puts back.
        anterior_ = DestinoImpresion::setImpresor([this](DestinoImpresion::Impresion &p) {
            // Aggregate order follows the Llamada fields; formulas start empty and are filled
            // below.
            Llamada l{p.NombreReporte, p.CamposOrden, p.Seleccion,   p.Conexion, {},
                      p.Subreporte1,   p.Subreporte2, p.Subreporte3, p.Destino};
            for (const auto &f : p.Formulas)
                l.formulas.push_back(f ? std::optional<std::string>(f->toString()) : std::nullopt);
            l.valorFormato = DestinoImpresion::instance().ValorFormato;
            l.opcionImpresion = DestinoImpresion::instance().OpcionImpresion;
            llamadas_.push_back(l);
            return KorvelPrint2::Entrega::Hecha;
        });
    }
    void TearDown() override
    {
        DestinoImpresion::setImpresor(std::move(anterior_));
        LedgerTest::TearDown();
    }

    // Expects exactly one recorded call; when none was made it adds a default Llamada, so the
    // caller still gets a valid reference and the failure shows through the expectation alone.
    const Llamada &unaLlamada()
    {
        EXPECT_EQ(llamadas_.size(), 1u);
        if (llamadas_.empty())
            llamadas_.emplace_back();
        return llamadas_.back();
    }

    std::vector<Llamada> llamadas_;
    DestinoImpresion::Impresor anterior_;
};

TEST_F(ImprimeAsientoTest, SelectionFormula)
{
    struct Caso
    {
        const char *nombre;
        Asiento asiento;
        std::string formula;
    };
    const std::string comprobante = "{MV_ASIENTOS.TC} = 'FC' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
                                    "{MV_ASIENTOS.NUMERO} = '00000123' AND {MV_ASIENTOS.LETRA} = 'A'";
    // A period of 0, as a number or as a text, drops period, month and entry number, leaving only
    // the voucher condition.
    Asiento anio0;
    anio0.periodo = std::int32_t(0);
    Asiento anio0Texto;
    anio0Texto.periodo = rt::Variant("0");
    // Blanks around the voucher parts are trimmed: " FC " gives 'FC' and "0001 " gives '0001'.
    Asiento blancos;
    blancos.tc = " FC ";
    blancos.sucursal = "0001 ";
    blancos.letra = " A";
    // Apostrophes inside texts are doubled: F'C becomes 'F''C' and a period of 7' becomes '7'''.
    Asiento comillas;
    comillas.tc = "F'C";
    comillas.periodo = rt::Variant("7'");
    Asiento textoEnNumeros;
    textoEnNumeros.mes = "3 OR 1=1";
    textoEnNumeros.numeroAsiento = "15) OR (1=1";
    // The month keeps its blank, giving "=  3" with two spaces, while the blanks of the default "
    // 15 " entry number are dropped.
    Asiento mesConBlanco;
    mesConBlanco.mes = " 3";

    const Caso casos[] = {
        {"one entry", Asiento{},
         "{MV_ASIENTOS.PERIODO} = '7' AND " + comprobante +
             " AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND {MV_ASIENTOS.NUMERO ASIENTO} = 15"},
        {"year 0: every entry of the voucher", anio0, comprobante},
        {"year 0 as a text", anio0Texto, comprobante},
        {"voucher parts trimmed", blancos,
         "{MV_ASIENTOS.PERIODO} = '7' AND " + comprobante +
             " AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND {MV_ASIENTOS.NUMERO ASIENTO} = 15"},
        {"the month as given", mesConBlanco,
         "{MV_ASIENTOS.PERIODO} = '7' AND " + comprobante +
             " AND {MV_ASIENTOS.MES_OPERATIVO} =  3 AND {MV_ASIENTOS.NUMERO ASIENTO} = 15"},
        {"apostrophes doubled", comillas,
         "{MV_ASIENTOS.PERIODO} = '7''' AND {MV_ASIENTOS.TC} = 'F''C' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
         "{MV_ASIENTOS.NUMERO} = '00000123' AND {MV_ASIENTOS.LETRA} = 'A' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND "
         "{MV_ASIENTOS.NUMERO ASIENTO} = 15"},
        // Only numbers stand unquoted: a text cannot add a condition of its own.
        {"texts where numbers go", textoEnNumeros,
         "{MV_ASIENTOS.PERIODO} = '7' AND " + comprobante +
             " AND {MV_ASIENTOS.MES_OPERATIVO} = '3 OR 1=1' AND {MV_ASIENTOS.NUMERO ASIENTO} = '15) OR (1=1'"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Cleared for each case so that unaLlamada sees only this case's call.
        llamadas_.clear();
        c.asiento.imprime();
        EXPECT_EQ(unaLlamada().seleccion, c.formula);
    }

    // The shape the voucher printing relies on.
    llamadas_.clear();
    Asiento{}.imprime();
    const std::string &f = unaLlamada().seleccion;
    // rfind from position 0 can only match at the start, so this checks the prefix.
    EXPECT_EQ(f.rfind("{MV_ASIENTOS.PERIODO} = '7' AND {MV_ASIENTOS.TC} = ", 0), 0u);
    const std::string fin = " AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND {MV_ASIENTOS.NUMERO ASIENTO} = 15";
    // Guards the substr below from a start position past the end.
    ASSERT_GE(f.size(), fin.size());
    EXPECT_EQ(f.substr(f.size() - fin.size()), fin);
}

TEST_F(ImprimeAsientoTest, ReportDestinationAndFormulas)
{
    // The company name that the first formula must carry.
    const std::string empresa = sql().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'NOMBRE'").text;
    ASSERT_FALSE(empresa.empty());
    struct Caso
    {
        bool centroCosto, pantalla, angosto;
        std::string reporte, subreporte;
        std::int16_t destino;
    };
    // centroCosto picks AsientoCCosto with the AsientoSueldosCC subreport whatever angosto says;
    // otherwise angosto picks the 80 mm layout; pantalla alone picks screen or printer.
    const Caso casos[] = {
        {true, true, true, "AsientoCCosto", "AsientoSueldosCC", DestinoImpresion::CodigoPantalla()},
        {true, false, false, "AsientoCCosto", "AsientoSueldosCC", DestinoImpresion::CodigoImpresora()},
        {false, true, true, "Asientos_80mm", "", DestinoImpresion::CodigoPantalla()},
        {false, false, true, "Asientos_80mm", "", DestinoImpresion::CodigoImpresora()},
        {false, true, false, "Asientos", "", DestinoImpresion::CodigoPantalla()},
        {false, false, false, "Asientos", "", DestinoImpresion::CodigoImpresora()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.reporte + (c.pantalla ? " on screen" : " on the printer"));
        llamadas_.clear();
        // Each print leaves ValorFormato at 10, so it is set back to 0 before the next case.
        DestinoImpresion::instance().ValorFormato = 0;
        Asiento a;
        a.centroCosto = c.centroCosto;
        a.pantalla = c.pantalla;
        a.angosto = c.angosto;
        a.imprime();
        const Llamada &l = unaLlamada();
        EXPECT_EQ(l.reporte, c.reporte);
        EXPECT_EQ(l.subreporte1, c.subreporte);
        EXPECT_EQ(l.subreporte2, "");
        EXPECT_EQ(l.subreporte3, "");
        EXPECT_EQ(l.destino, c.destino);
        // No sort field: a single empty name.
        EXPECT_EQ(l.orden, std::vector<std::string>{""});
        EXPECT_EQ(l.conexion, "DSN=DEMO; UID=sa; PWD=clave");
        // Five formula slots: the company, the currency option, then three null slots.
        EXPECT_EQ(l.formulas,
                  (std::vector<std::optional<std::string>>{"EMPRESA = '" + empresa + "'", "ENQUEMONEDA = '1'",
                                                           std::nullopt, std::nullopt, std::nullopt}));
        // SetUp cleared OpcionImpresion, so ImprimeAsiento must have set it before calling the
        // driver.
        EXPECT_TRUE(l.opcionImpresion);
        EXPECT_EQ(l.valorFormato, 0); // set after the print call
        EXPECT_EQ(DestinoImpresion::instance().ValorFormato, 10);
        EXPECT_EQ(DestinoImpresion::instance().Destino, c.destino);
    }
}

// With no driver installed the print call raises error 20526; TearDown still restores the driver
// saved in SetUp.
TEST_F(ImprimeAsientoTest, WithoutAReportDriverThePrintCallFails)
{
    DestinoImpresion::setImpresor(nullptr);
    try {
        Asiento{}.imprime();
        FAIL() << "printed without a driver";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), 20526);
    }
}

// ---- Rendered through the driver and the engine -----------------------------

// A line of an entry: account, debit and credit in cents.
using LineaAsiento = std::tuple<std::string, std::int64_t, std::int64_t>;

// Renders through the real driver: the shipped report definitions are copied into the fixture
// folder, the report engine reads through the fixture's open connection, and the RT_Crystal2
// driver is installed in place of the saved one.
class AsientoRenderizadoTest : public LedgerTest
{
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        namespace fs = std::filesystem;
        // copy_file with default options throws if the file already exists in the folder.
        for (const char *rpt : {"Asientos.rpt", "Asientos_80mm.rpt", "AsientoCCosto.rpt", "AsientoSueldosCC.rpt"})
            fs::copy_file(fs::path(TRELVOX_REPORTS_DIR) / rpt, fs::path(folder_) / rpt);
        data::loginValues().gConnStringODBC = "DSN=DEMO; UID=sa; PWD=clave";
        frm_RT_Crystal2::unload();
        report::setDataConnector(report::makeFixedConnector(DB_Dll::shared().gCnn));
        // The previous driver is saved for TearDown before the real one is installed.
        anterior_ = KorvelPrint2::DestinoImpresion::setImpresor(nullptr);
        RT_Crystal2::InstalarEnDestinoImpresion();
    }
    void TearDown() override
    {
        KorvelPrint2::DestinoImpresion::setImpresor(std::move(anterior_));
        // Puts back a logon-based connector and unloads the form again so no rendering state
        // reaches the next test.
        report::setDataConnector(report::makeLogonConnector());
        frm_RT_Crystal2::unload();
        LedgerTest::TearDown();
    }

    // Lines the database holds for the condition: D rows give a debit, H rows a credit and 0 in
    // the other column; sorted so the comparison ignores the order the report uses.
    std::vector<LineaAsiento> lineasEsperadas(const std::string &condicion)
    {
        std::vector<LineaAsiento> out;
        for (const demotest::Row &r :
             sql().rows("SELECT CUENTA, [DEBE-HABER], IMPORTE FROM MV_ASIENTOS WHERE " + condicion))
            out.emplace_back(r[0].text, r[1].text == "D" ? r[2].cents() : 0, r[1].text == "H" ? r[2].cents() : 0);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Detail lines of one table of the document (0: the main one), by the
    // columns that hold the account, the debit and the credit.
    static std::vector<LineaAsiento> lineas(const report::RenderedDocument &doc, bool principal, std::size_t cuenta,
                                            std::size_t debe, std::size_t haber)
    {
        std::vector<LineaAsiento> out;
        for (const report::Line *l : report::test::allLines(doc)) {
            if (l->kind != report::LineKind::Detail || (l->layout == 0) != principal)
                continue;
            // Dividing the raw currency value by 100 gives cents, the unit lineasEsperadas uses.
            auto centavos = [&](std::size_t i) { return l->values.at(i).toCurrency().raw() / 100; };
            out.emplace_back(l->texts.at(cuenta), centavos(debe), centavos(haber));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Expects exactly one document in the preview and adds the last dialog's prompt to the failure
    // message; with nothing shown it returns a static empty document so callers keep a valid
    // reference.
    const report::RenderedDocument &mostrado()
    {
        const auto &shown = report::test::RecordingPreview::shown();
        EXPECT_EQ(shown.size(), 1u) << (dialogs_->shown().empty() ? "" : dialogs_->last().prompt);
        static const report::RenderedDocument vacio;
        return shown.empty() ? vacio : shown.back().document;
    }

    report::test::ScopedOutputDoubles salidas_;
    KorvelPrint2::DestinoImpresion::Impresor anterior_;
};

TEST_F(AsientoRenderizadoTest, TheReportShowsTheEntrysLinesAndOnlyThem)
{
    // The first FC row gives an entry whose voucher and entry conditions are rebuilt in SQL form
    // for lineasEsperadas.
    const demotest::Row e = sql().rows("SELECT PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TC, SUCURSAL, NUMERO, LETRA "
                                       "FROM MV_ASIENTOS WHERE TC = 'FC' ORDER BY ID LIMIT 1")[0];
    const std::string voucher =
        "TC = 'FC' AND SUCURSAL = '" + e[4].text + "' AND NUMERO = '" + e[5].text + "' AND LETRA = '" + e[6].text + "'";
    const std::string entry =
        "PERIODO = " + e[0].text + " AND MES_OPERATIVO = " + e[1].text + " AND [NUMERO ASIENTO] = " + e[2].text;
    // A second entry of the same voucher in the same month, with other amounts.
    sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, SUCURSAL, "
               "NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE) SELECT PERIODO, MES_OPERATIVO, 9999, "
               "SECUENCIA, FECHA, TC, SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE * 2, 'Ajuste' "
               "FROM MV_ASIENTOS WHERE " +
               entry);
    const std::string empresa = sql().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'NOMBRE'").text;

    struct Caso
    {
        const char *nombre;
        bool anioCero, angosto;
        std::string condicion;
        std::string archivo;
        std::size_t cuenta, debe, haber; // columns of the layout
    };
    // Column indexes differ by layout: the full report has the account in column 1 and the amounts
    // in 4 and 5, the 80 mm one in 0, 2 and 3. Year 0 selects the whole voucher, so the copied
    // entry 9999 must appear too.
    const Caso casos[] = {
        {"one entry", false, false, voucher + " AND " + entry, "Asientos.rpt", 1, 4, 5},
        {"one entry, 80 mm", false, true, voucher + " AND " + entry, "Asientos_80mm.rpt", 0, 2, 3},
        {"year 0: both entries of the voucher", true, false, voucher, "Asientos.rpt", 1, 4, 5},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        report::test::RecordingPreview::shown().clear();
        // The entry number is padded with blanks, which the selection formula must drop.
        const std::string mes = e[1].text, numero = " " + e[2].text + " ";
        const rt::Variant periodo = c.anioCero ? rt::Variant(std::int32_t(0)) : rt::Variant(std::int32_t(e[0].number));
        ast::ImprimeAsiento(e[3].text, e[4].text, e[5].text, e[6].text, mes, numero, periodo, false, true, c.angosto);

        const report::RenderedDocument &doc = mostrado();
        EXPECT_EQ(doc.reportName, c.archivo);
        EXPECT_EQ(doc.company, empresa);
        const auto esperadas = lineasEsperadas(c.condicion);
        // A non-empty expectation keeps the equality below from passing on two empty lists.
        ASSERT_FALSE(esperadas.empty());
        EXPECT_EQ(lineas(doc, true, c.cuenta, c.debe, c.haber), esperadas);
    }
    // No dialog at all during the three prints.
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
}

TEST_F(AsientoRenderizadoTest, CostCentreLayoutAddsTheEntrysCostCentreLines)
{
    // An AS entry with an account starting with 5, whose lines are expected in the cost-centre
    // subreport.
    const demotest::Row e = sql().rows("SELECT PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TC, SUCURSAL, NUMERO, LETRA "
                                       "FROM MV_ASIENTOS WHERE TC = 'AS' AND CUENTA LIKE '5%' ORDER BY ID LIMIT 1")[0];
    const std::string entry =
        "PERIODO = " + e[0].text + " AND MES_OPERATIVO = " + e[1].text + " AND [NUMERO ASIENTO] = " + e[2].text;
    ast::ImprimeAsiento(e[3].text, e[4].text, e[5].text, e[6].text, e[1].text, e[2].text,
                        rt::Variant(std::int32_t(e[0].number)), true, true, false);

    const report::RenderedDocument &doc = mostrado();
    EXPECT_EQ(doc.reportName, "AsientoCCosto.rpt");
    EXPECT_EQ(lineas(doc, true, 1, 4, 5), lineasEsperadas(entry));
    // The main table holds every line of the entry, the subreport only those whose account is
    // listed in AC_CUENTASDIARIO_CCOSTO, with its amounts in columns 3 and 4.
    const auto conCentro = lineasEsperadas(entry + " AND CUENTA IN (SELECT CUENTA FROM AC_CUENTASDIARIO_CCOSTO)");
    ASSERT_FALSE(conCentro.empty());
    EXPECT_EQ(lineas(doc, false, 1, 3, 4), conCentro);
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
}

TEST_F(AsientoRenderizadoTest, PrinterDestination)
{
    const demotest::Row e = sql().rows("SELECT PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TC, SUCURSAL, NUMERO, LETRA "
                                       "FROM MV_ASIENTOS WHERE TC = 'CB' ORDER BY ID LIMIT 1")[0];
    ast::ImprimeAsiento(e[3].text, e[4].text, e[5].text, e[6].text, e[1].text, e[2].text,
                        rt::Variant(std::int32_t(e[0].number)), false, false, false);
    // With pantalla false nothing reaches the preview and exactly one document goes to the
    // printer.
    EXPECT_TRUE(report::test::RecordingPreview::shown().empty());
    ASSERT_EQ(report::test::RecordingPrinter::printed().size(), 1u);
    EXPECT_EQ(report::test::RecordingPrinter::printed()[0].reportName, "Asientos.rpt");
}

} // namespace
} // namespace ledgertest
