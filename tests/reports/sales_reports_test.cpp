// The shipped definitions of the sales, purchases and collections reports,
// run by the real report request and driver on a copy of a small demo
// database into a saved-report file, whose lines are checked against sums
// the test computes in SQL over the same rows.
#include "solicitud_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/data_connector.h"
#include "platform/report/definition.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/rendered_document.h"
#include "platform/report/saved_report.h"
#include "platform/runtime/variant.h"
#include "platform/utility/program_folder.h"
#include "report_form/rt_crystal2.h"
#include "report_form/tabla_trabajo.h"
#include "report_test_support.h"
#include "services/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace solicitudtest {
namespace {

using report::LineKind;
using report::RenderedDocument;

// The key every work-table row of the test's workstation carries.
const std::string Clave = "USUARIO = 'PC01|JUAN'";

std::int64_t centavos(const rt::Variant &v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    return v.toCurrency().raw() / 100;
}

// All lines of the document, page after page.
std::vector<const report::Line *> lineas(const RenderedDocument &doc)
{
    std::vector<const report::Line *> out;
    for (const auto &p : doc.pages)
        for (const auto &l : p.lines)
            out.push_back(&l);
    return out;
}

int columna(const RenderedDocument &doc, int layout, const std::string &heading)
{
    const auto &cols = doc.layouts.at(std::size_t(layout)).columns;
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (cols[i].heading == heading)
            return int(i);
    ADD_FAILURE() << "no column " << heading;
    return -1;
}

class Informes : public SolicitudTest
{
protected:
    void SetUp() override
    {
        SolicitudTest::SetUp();
        report::test::ensureGuiApplication();
        for (const auto &e : fs::directory_iterator(TRELVOX_REPORTS_DIR))
            if (e.path().extension() == ".rpt")
                fs::copy_file(e.path(), fs::path(platform::programFolder()) / e.path().filename(),
                              fs::copy_options::overwrite_existing);
        // The engine reads through the request's own connection, as the program installs it.
        report::setDataConnector(report::makeFixedConnector(DB_Dll::shared().gCnn));
        // Without proforma vouchers, where the request asks.
        dialogs->alwaysAnswerFor("Atención", vb::No);
        archivo_ = (fs::path(platform::programFolder()) / "salida.rpt").string();
        driverReal = true;
    }

    void TearDown() override
    {
        report::setDataConnector(report::makeLogonConnector());
        SolicitudTest::TearDown();
    }

    // The whole request with the work-table fill, written to the saved-report file.
    RenderedDocument corre()
    {
        fs::remove(archivo_);
        // Empty filter fields, the latest fiscal year.
        const int ultimo = int(sql().scalar("SELECT MAX(PERIODO) FROM MV_EJERCICIOS").number);
        ModGlobal::gPeriodo = std::int16_t(ultimo);
        campo("PERIODO", std::to_string(ultimo));
        // Left empty, the account fields give the title account alone, which
        // the work-table builder takes as a range of one code: the customers'
        // (or suppliers') posting accounts are typed instead.
        if (!solicitud_usa_libro()) {
            const char *titulo = foto.ModoCompras ? "210101" : "110301";
            campo("CUENTA_DESDE", std::string(titulo) + "001");
            campo("CUENTA_HASTA", std::string(titulo) + "999");
        }
        KorvelPrint2::DestinoImpresion::instance().Destino = 2;
        RT_Crystal2::CrystalAsignarValor("PrintFileName", rt::Variant(archivo_));
        RT_Crystal2::CrystalAsignarValor("PrintFileType", rt::Variant(std::int32_t(7)));
        auto s = servicios();
        s.tablaTrabajo = report_form::ServiciosTablaTrabajo{};
        solicitud = std::make_unique<report_form::SolicitudReporte>(foto, s);
        solicitud->Aceptar();
        for (const auto &b : dialogs->shown())
            if (b.prompt.find("proforma") == std::string::npos)
                ADD_FAILURE() << "box: " << b.title << ": " << b.prompt;
        dialogs->clearShown();
        if (!fs::exists(archivo_)) {
            ADD_FAILURE() << "no saved report";
            return {};
        }
        return report::readSavedReport(archivo_);
    }

    // The main table's grand total of `heading`.
    std::int64_t totalGeneral(const RenderedDocument &doc, const std::string &heading)
    {
        int c = columna(doc, 0, heading);
        for (const auto *l : lineas(doc))
            if (l->kind == LineKind::ReportFooter && l->layout == 0 && c >= 0)
                return centavos(l->values.at(std::size_t(c)));
        ADD_FAILURE() << "no grand total";
        return 0;
    }

    static int cuenta(const RenderedDocument &doc, LineKind kind, int layout = 0)
    {
        int n = 0;
        for (const auto *l : lineas(doc))
            if (l->kind == kind && l->layout == layout)
                ++n;
        return n;
    }

    bool solicitud_usa_libro() const { return foto.TipoEs(6) || foto.TipoEs(7); }

    std::string archivo_;
};

// Every file and subreport name resolves from the program folder to a
// definition that loads.
TEST_F(Informes, EveryNameLoadsFromTheProgramFolder)
{
    const char *nombres[] = {"RP_TrelvoxResumen2",
                             "RP_COMPRASRESUMEN2",
                             "RP_Trelvox2",
                             "RP_Trelvox2_Ven",
                             "RP_COMPRAS2",
                             "RP_CtaCteProyeccion",
                             "RP_CtaCteProyeccionResumido",
                             "RP_CobPag",
                             "RP_CobPag_Detallado",
                             "Rp_CobPag_Ven",
                             "RP_CobPagResumen",
                             "RP_CobPagRetenciones",
                             "RP_CtaCteListadoCobranzas",
                             "Facturas",
                             "MediosPago"};
    for (const char *n : nombres) {
        SCOPED_TRACE(n);
        std::string path = report::findDefinitionFile((fs::path(platform::programFolder()) / n).string() + ".rpt");
        EXPECT_FALSE(path.empty());
        EXPECT_NO_THROW(report::loadDefinition(path));
    }
}

struct Caso
{
    int tipo;
    bool compras;
    int detalle;  // ChkDetalle
    int vendedor; // chkVendedor
    const char *archivo;
    const char *columna;
    const char *sql; // the expected grand total
    bool conDetalle; // false: the body is group totals only
};

const char *const LibroVentas = "SELECT SUM(LIVA_TOTAL) FROM MV_ASIENTOS WHERE LIVA_TIPO = 'VENTAS'";
const char *const LibroCompras = "SELECT SUM(LIVA_TOTAL) FROM MV_ASIENTOS WHERE LIVA_TIPO = 'COMPRAS'";
const char *const Pendiente = "SELECT SUM(SALDO_PARCIAL) FROM AUX_MAYORES WHERE USUARIO = 'PC01|JUAN'";
const char *const Retenciones = "SELECT SUM(a.SALDO_PARCIAL) FROM AUX_MAYORES a JOIN V_MV_CPTE c ON c.TC = a.TC AND "
                                "c.IDCOMPROBANTE = a.SUCURSAL || a.NUMERO || a.LETRA WHERE a.USUARIO = 'PC01|JUAN' AND "
                                "(c.RETGAN_Importe > 0 OR c.RETIBR_Importe > 0 OR c.RETIVA_Importe > 0)";

// Each file, in each mode that offers it, with empty filter fields and only
// the options that lead to it.
TEST_F(Informes, EachFileRunsAndItsGrandTotalMatchesTheLedger)
{
    const Caso casos[] = {
        {6, false, 0, 0, "RP_TrelvoxResumen2.rpt", "Total", LibroVentas, false},
        {6, true, 0, 0, "RP_COMPRASRESUMEN2.rpt", "Total", LibroCompras, false},
        {7, false, 0, 0, "RP_Trelvox2.rpt", "Total", LibroVentas, true},
        {7, false, 0, 1, "RP_Trelvox2_Ven.rpt", "Total", LibroVentas, true},
        {7, true, 0, 0, "RP_COMPRAS2.rpt", "Total", LibroCompras, true},
        {8, false, 0, 0, "RP_CtaCteProyeccion.rpt", "Saldo", Pendiente, true},
        {8, true, 0, 0, "RP_CtaCteProyeccion.rpt", "Saldo", Pendiente, true},
        {9, false, 0, 0, "RP_CtaCteProyeccionResumido.rpt", "Saldo", Pendiente, true},
        {9, true, 0, 0, "RP_CtaCteProyeccionResumido.rpt", "Saldo", Pendiente, true},
        {10, false, 0, 0, "RP_CobPag.rpt", "Importe", Pendiente, true},
        {10, true, 0, 0, "RP_CobPag.rpt", "Importe", Pendiente, true},
        {10, false, 1, 0, "RP_CobPag_Detallado.rpt", "Importe", Pendiente, true},
        {10, true, 1, 0, "RP_CobPag_Detallado.rpt", "Importe", Pendiente, true},
        {10, false, 0, 1, "Rp_CobPag_Ven.rpt", "Importe", Pendiente, true},
        {11, false, 0, 0, "RP_CobPagResumen.rpt", "Importe", Pendiente, true},
        {11, true, 0, 0, "RP_CobPagResumen.rpt", "Importe", Pendiente, true},
        {15, true, 0, 0, "RP_CobPagRetenciones.rpt", "Importe", Retenciones, true},
        {17, false, 0, 0, "RP_CtaCteListadoCobranzas.rpt", "Saldo", Pendiente, true},
        {17, true, 0, 0, "RP_CtaCteListadoCobranzas.rpt", "Saldo", Pendiente, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.archivo) + " kind " + std::to_string(c.tipo) + (c.compras ? " purchases" : ""));
        foto = report_form::FotoFormulario::Diseno(c.compras);
        foto.EjecutandoReporte = true;
        data::loginValues().gModo = c.compras ? "C" : "V";
        tipo(c.tipo);
        foto.ChkDetalle = c.detalle;
        foto.chkVendedor = c.vendedor;
        resumenes.texto = "";
        dialogs->clearShown();
        RenderedDocument doc = corre();
        EXPECT_EQ(doc.reportName, c.archivo);
        if (c.conDetalle)
            EXPECT_GT(cuenta(doc, LineKind::Detail), 0);
        else
            EXPECT_GT(cuenta(doc, LineKind::GroupFooter), 0);
        const std::int64_t esperado = sql().scalar(c.sql).cents();
        EXPECT_NE(esperado, 0);
        EXPECT_EQ(totalGeneral(doc, c.columna), esperado);
    }
}

// The summary sections the formula names, and only those; each totals the
// same lines as the report.
TEST_F(Informes, SalesSummaryShowsTheSectionsItIsGiven)
{
    tipo(6);
    resumenes.texto = "VdorDiario";
    RenderedDocument doc = corre();
    std::vector<std::string> titulos;
    std::map<std::string, std::int64_t> totales;
    std::string actual;
    for (const auto *l : lineas(doc)) {
        if (l->kind == LineKind::Title && l->layout != 0) {
            actual = l->texts.at(0);
            titulos.push_back(actual);
        }
        if (l->kind == LineKind::SummaryTotal) {
            int c = columna(doc, l->layout, "Total");
            totales[actual] = centavos(l->values.at(std::size_t(c)));
        }
    }
    EXPECT_EQ(titulos, (std::vector<std::string>{"Resumen por Vendedor", "Resumen Diario"}));
    const std::int64_t general = totalGeneral(doc, "Total");
    EXPECT_EQ(general, sql().scalar(LibroVentas).cents());
    for (const auto &t : titulos)
        EXPECT_EQ(totales[t], general) << t;

    resumenes.texto = "";
    doc = corre();
    EXPECT_EQ(cuenta(doc, LineKind::SummaryTotal, 1), 0);
    for (const auto *l : lineas(doc))
        EXPECT_NE(l->kind, LineKind::SummaryRow);
}

// Only payments with a positive retention, and the three retention columns
// add up to the vouchers' retentions.
TEST_F(Informes, RetentionsListOnlyPaymentsWithARetention)
{
    compras();
    tipo(15);
    RenderedDocument doc = corre();
    const int cGan = columna(doc, 0, "Ret. Ganancias"), cIbr = columna(doc, 0, "Ret. Ing. Brutos"),
              cIva = columna(doc, 0, "Ret. IVA");
    int filas = 0;
    for (const auto *l : lineas(doc)) {
        if (l->kind != LineKind::Detail || l->layout != 0)
            continue;
        ++filas;
        EXPECT_GT(centavos(l->values.at(std::size_t(cGan))) + centavos(l->values.at(std::size_t(cIbr))) +
                      centavos(l->values.at(std::size_t(cIva))),
                  0);
    }
    const std::string base = "FROM AUX_MAYORES a JOIN V_MV_CPTE c ON c.TC = a.TC AND c.IDCOMPROBANTE = a.SUCURSAL || "
                             "a.NUMERO || a.LETRA WHERE a.USUARIO = 'PC01|JUAN' AND (c.RETGAN_Importe > 0 OR "
                             "c.RETIBR_Importe > 0 OR c.RETIVA_Importe > 0)";
    EXPECT_EQ(filas, std::stoi(sql().scalar("SELECT COUNT(*) " + base).text));
    EXPECT_GT(filas, 0);
    EXPECT_LT(filas, std::stoi(sql().scalar("SELECT COUNT(*) FROM AUX_MAYORES WHERE " + Clave).text));
    for (auto [heading, campo] :
         {std::pair{"Ret. Ganancias", "RETGAN_Importe"}, std::pair{"Ret. Ing. Brutos", "RETIBR_Importe"},
          std::pair{"Ret. IVA", "RETIVA_Importe"}}) {
        EXPECT_EQ(totalGeneral(doc, heading), sql().scalar(std::string("SELECT SUM(c.") + campo + ") " + base).cents())
            << heading;
    }
}

// Under each receipt its applications and means of payment, and no other
// receipt's.
TEST_F(Informes, DetailedCollectionsShowEachReceiptsOwnSubreports)
{
    tipo(10);
    foto.ChkDetalle = 1;
    RenderedDocument doc = corre();
    ASSERT_EQ(doc.reportName, "RP_CobPag_Detallado.rpt");
    // receipt key -> subreport title -> (rows, cents)
    std::map<std::string, std::map<std::string, std::pair<int, std::int64_t>>> visto;
    std::string recibo, titulo;
    for (const auto *l : lineas(doc)) {
        if (l->layout == 0 && l->kind == LineKind::GroupHeader && l->level == 1)
            recibo = l->values.at(0).toString();
        else if (l->layout != 0 && l->kind == LineKind::Title)
            titulo = l->texts.at(0);
        else if (l->layout != 0 && l->kind == LineKind::Detail) {
            int c = columna(doc, l->layout, titulo == "Medios de pago" ? "Importe" : "Aplicado");
            auto &v = visto[recibo][titulo];
            ++v.first;
            v.second += centavos(l->values.at(std::size_t(c)));
        }
    }
    auto recibos = sql().rows("SELECT DISTINCT TC || '|' || SUCURSAL || NUMERO || LETRA, TC, SUCURSAL, NUMERO, LETRA, "
                              "CUENTA FROM AUX_MAYORES WHERE " +
                              Clave);
    ASSERT_FALSE(recibos.empty());
    int conFacturas = 0, conMedios = 0;
    for (const auto &r : recibos) {
        SCOPED_TRACE(r[0].text);
        const std::string donde = " WHERE TC = '" + r[1].text + "' AND SUCURSAL = '" + r[2].text + "' AND NUMERO = '" +
                                  r[3].text + "' AND LETRA = '" + r[4].text + "'";
        auto facturas = sql().rows("SELECT COUNT(*), SUM(IMPORTE) FROM MV_APLICACION" + donde + " AND CUENTA = '" +
                                   r[5].text + "'");
        auto medios = sql().rows("SELECT COUNT(*), SUM(IMPORTE) FROM V_MEDIOSPAGO" + donde);
        auto f = visto[r[0].text]["Comprobantes cancelados"];
        auto m = visto[r[0].text]["Medios de pago"];
        EXPECT_EQ(f.first, std::stoi(facturas[0][0].text));
        EXPECT_EQ(f.second, facturas[0][1].cents());
        EXPECT_EQ(m.first, std::stoi(medios[0][0].text));
        EXPECT_EQ(m.second, medios[0][1].cents());
        conFacturas += f.first > 0;
        conMedios += m.first > 0;
    }
    EXPECT_GT(conFacturas, 0);
    EXPECT_GT(conMedios, 0);
    EXPECT_EQ(visto.size(), recibos.size());
}

// The voucher detail subreports appear with DetalleCPTE '1' and not with
// '0'; the pending delivery notes with RM '1' (the slot-3 text the request
// writes when "Incluir Remitos" is ticked).
TEST_F(Informes, SalesDetailShowsVoucherDetailAndNotesOnlyWhenAsked)
{
    tipo(7);
    auto titulos = [&](const RenderedDocument &doc) {
        std::set<std::string> t;
        for (const auto *l : lineas(doc))
            if (l->kind == LineKind::Title && l->layout != 0)
                t.insert(l->texts.at(0));
        return t;
    };
    const std::string remitos = "Remitos pendientes de facturar";
    foto.ChkDetalle = 0;
    EXPECT_TRUE(titulos(corre()).empty());

    foto.ChkDetalle = 1;
    RenderedDocument doc = corre();
    std::set<std::string> t = titulos(doc);
    EXPECT_EQ(t, (std::set<std::string>{"Artículos del comprobante", "Servicios del comprobante",
                                        "Observaciones del comprobante"}));
    EXPECT_GT(cuenta(doc, LineKind::Detail), 0);
    EXPECT_EQ(totalGeneral(doc, "Total"), sql().scalar(LibroVentas).cents());

    foto.ChkDetalle = 0;
    foto.ChkTipo0 = 1;
    t = titulos(corre());
    EXPECT_EQ(t, std::set<std::string>{remitos});
}

} // namespace
} // namespace solicitudtest
