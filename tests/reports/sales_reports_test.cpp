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

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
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

// A voucher written into the ledger by the test: its first line on `cuenta`
// (side `lado`), the second on `contra`, of `importe`, dated as the latest
// line of `cuenta` and due `dias` later; returns that date.
struct Asiento
{
    std::string tc, sucursal, numero, letra;
    std::string cuenta, lado, contra;
    std::string importe; // SQL number
    std::string vendedor;
    int dias = 30;
};

std::string escribe(demotest::Db &db, const Asiento &a)
{
    auto ultima = db.rows("SELECT PERIODO, MES_OPERATIVO, substr(FECHA, 1, 10), UNEGOCIO FROM MV_ASIENTOS WHERE "
                          "CUENTA = '" +
                          a.cuenta + "' ORDER BY FECHA DESC, ID DESC LIMIT 1");
    if (ultima.empty()) {
        ADD_FAILURE() << "no line of " << a.cuenta;
        return {};
    }
    const std::string fecha = ultima[0][2].text;
    const std::string numero = db.scalar("SELECT MAX([NUMERO ASIENTO]) + 1 FROM MV_ASIENTOS").text;
    const std::string otroLado = a.lado == "D" ? "H" : "D";
    int secuencia = 0;
    for (const auto &[cuenta, lado] : {std::pair{a.cuenta, a.lado}, std::pair{a.contra, otroLado}})
        db.exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, VENCIMIENTO, TC, "
                "SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE, IdVendedor, UNEGOCIO) VALUES (" +
                ultima[0][0].text + ", " + ultima[0][1].text + ", " + numero + ", " + std::to_string(++secuencia) +
                ", '" + fecha + "', date('" + fecha + "', '+" + std::to_string(a.dias) + " days'), '" + a.tc + "', '" +
                a.sucursal + "', '" + a.numero + "', '" + a.letra + "', '" + cuenta + "', '" + lado + "', " +
                a.importe + ", 'Escrito por la prueba', " + (a.vendedor.empty() ? "NULL" : "'" + a.vendedor + "'") +
                ", '" + ultima[0][3].text + "')");
    return fecha;
}

// The five amount columns of the VAT-book kinds, in the order the page shows them.
const char *const Importes[] = {"Neto gravado", "No gravado", "IVA", "Otros imp.", "Total"};
using Cifras = std::array<std::int64_t, 5>;

// Per voucher (its text as the page shows it, "FP 0001-00000001X", the
// account and the seller) the five amounts the VAT book and, answered Yes,
// the proformas give: a VAT-book line its own columns; a proforma line (a
// voucher the book does not hold) the net and taxes of its header and the
// ledger's amount as its total, positive for an invoice and negative for a
// credit note.
using LineaLibro = std::tuple<std::string, std::string, std::string>;

std::map<LineaLibro, Cifras> librosEsperados(demotest::Db &db, bool compras, bool proformas)
{
    const std::string libro = compras ? "COMPRAS" : "VENTAS";
    const std::string tipos = compras ? "('FPC', 'NCCP')" : "('FP', 'NCFP')";
    std::string q =
        "SELECT TC || ' ' || SUCURSAL || '-' || NUMERO || LETRA, CUENTA, IFNULL(IdVendedor, ''), SUM(neto), "
        "SUM(nograv), SUM(iva), SUM(otros), SUM(total) FROM ("
        "SELECT TC, SUCURSAL, NUMERO, LETRA, CUENTA, IdVendedor, IFNULL(LIVA_ImpNetoGrav, 0) AS neto, "
        "IFNULL(LIVA_ImpNoGrav, 0) AS nograv, IFNULL(LIVA_ImpIVA, 0) AS iva, IFNULL(LIVA_ImpIVAREC, 0) + "
        "IFNULL(LIVA_ImpIVA2, 0) + IFNULL(LIVA_ImpIVA3, 0) + IFNULL(LIVA_ImpIVA4, 0) AS otros, "
        "IFNULL(LIVA_TOTAL, 0) AS total FROM MV_ASIENTOS WHERE LIVA_TIPO = '" +
        libro + "'";
    if (proformas)
        q += " UNION ALL SELECT a.TC, a.SUCURSAL, a.NUMERO, a.LETRA, a.CUENTA, a.IdVendedor, "
             "s * IFNULL(c.NETOGRAVADO, a.IMPORTE), 0, "
             "s * IFNULL(c.IMPORTEIVA, 0), s * (IFNULL(c.IMPORTEIVAREC, 0) + IFNULL(c.LIVA_IMPIVA2, 0) + "
             "IFNULL(c.LIVA_IMPIVA3, 0) + IFNULL(c.LIVA_IMPIVA4, 0)), s * a.IMPORTE FROM (SELECT *, CASE WHEN TC IN "
             "('FP', 'FPC') THEN 1 ELSE -1 END AS s FROM MV_ASIENTOS WHERE LIVA_TIPO IS NULL AND SECUENCIA = 1 AND TC "
             "IN " +
             tipos + ") a LEFT JOIN MV_CPTE c ON c.TC = a.TC AND c.IDCOMPROBANTE = a.SUCURSAL || a.NUMERO || a.LETRA";
    q += ") GROUP BY 1, 2, 3";
    std::map<LineaLibro, Cifras> out;
    for (const auto &r : db.rows(q))
        out[{r[0].text, r[1].text, r[2].text}] = {r[3].cents(), r[4].cents(), r[5].cents(), r[6].cents(), r[7].cents()};
    return out;
}

void suma(Cifras &a, const Cifras &b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
}

std::string texto(const Cifras &c)
{
    std::string s;
    for (std::int64_t v : c)
        s += std::to_string(v) + " ";
    return s;
}

// "Detalle" and "Resumen" of sales and purchases, with the proforma question
// answered Yes and No: every voucher line, every voucher-type section, every
// summary section and the grand total against the sums the test makes over
// the ledger and the voucher headers.
TEST_F(Informes, ProformasAnsweredYesCountInEveryLineAndTotal)
{
    struct CasoLibro
    {
        int tipo;
        bool compras;
        int vendedor; // chkVendedor: a group per seller
        int detalle;  // ChkDetalle: a group per voucher
        const char *archivo;
    };
    const CasoLibro casos[] = {
        {7, false, 0, 0, "RP_Trelvox2.rpt"},        {7, false, 0, 1, "RP_Trelvox2.rpt"},
        {7, false, 1, 0, "RP_Trelvox2_Ven.rpt"},    {7, true, 0, 0, "RP_COMPRAS2.rpt"},
        {6, false, 0, 0, "RP_TrelvoxResumen2.rpt"}, {6, true, 0, 0, "RP_COMPRASRESUMEN2.rpt"},
    };
    // Every summary section the sales summary offers.
    const std::string todas = "VdorCondVtaMtoVtaUNegocioPciaPVentaCtgPCatDiarioMensualVMTClienteCpteMesPrMot";
    // A supplier's proforma credit note whose header carries VAT and other
    // taxes, so that those columns come from the header (the demo's
    // proformas carry none).
    const std::string proveedor =
        sql().scalar("SELECT MIN(CUENTA) FROM MV_ASIENTOS WHERE TC = 'FPC' AND SECUENCIA = 1").text;
    const std::string fecha =
        escribe(sql(), {"NCCP", "0077", "00000001", "X", proveedor, "D", "510101002", "1100.50", "", 30});
    sql().exec("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, ORIGEN, CUENTA, FECHA, NETOGRAVADO, IMPORTEIVA, IMPORTEIVAREC, "
               "LIVA_IMPIVA2, IMPORTE) VALUES ('NCCP', '007700000001X', 'C', '" +
               proveedor + "', '" + fecha + "', 900, 168, 20.5, 12, 1100.50)");
    ModGlobal::gUsaFacturaProforma = true;
    for (const bool proformas : {true, false})
        for (const CasoLibro &c : casos) {
            SCOPED_TRACE(std::string(c.archivo) + (proformas ? " proformas Yes" : " proformas No"));
            foto = report_form::FotoFormulario::Diseno(c.compras);
            foto.EjecutandoReporte = true;
            data::loginValues().gModo = c.compras ? "C" : "V";
            tipo(c.tipo);
            foto.chkVendedor = c.vendedor;
            foto.ChkDetalle = c.detalle;
            resumenes.texto = todas;
            dialogs->alwaysAnswerFor("Atención", proformas ? vb::Yes : vb::No);
            RenderedDocument doc = corre();
            ASSERT_EQ(doc.reportName, c.archivo);

            const auto esperado = librosEsperados(sql(), c.compras, proformas);
            Cifras general{}, proformasEnLibro{};
            std::map<std::string, Cifras> porTipo, porComprobante, porVendedor;
            std::map<std::pair<std::string, std::string>, Cifras> porLinea;
            for (const auto &[clave, cifras] : esperado) {
                const auto &[comprobante, cuenta, vendedor] = clave;
                suma(general, cifras);
                const std::string tc = comprobante.substr(0, comprobante.find(' '));
                suma(porTipo[tc], cifras);
                suma(porComprobante[comprobante], cifras);
                suma(porVendedor[vendedor], cifras);
                suma(porLinea[{comprobante, cuenta}], cifras);
                if (tc == "FP" || tc == "NCFP" || tc == "FPC" || tc == "NCCP")
                    suma(proformasEnLibro, cifras);
            }
            // The demo holds proformas of both kinds, so the answer changes the figures.
            EXPECT_EQ(proformasEnLibro[4] != 0, proformas);
            const std::string invoice = c.compras ? "FPC" : "FP", credit = c.compras ? "NCCP" : "NCFP";
            EXPECT_EQ(porTipo.count(invoice) + porTipo.count(credit), proformas ? 2u : 0u);
            if (proformas) {
                EXPECT_GT(porTipo[invoice][4], 0);
                EXPECT_LT(porTipo[credit][4], 0);
            }

            std::array<int, 5> col{};
            for (std::size_t i = 0; i < col.size(); ++i)
                col[i] = columna(doc, 0, Importes[i]);
            auto cifrasDe = [&](const report::Line &l) {
                Cifras out{};
                for (std::size_t i = 0; i < col.size(); ++i)
                    out[i] = centavos(l.values.at(std::size_t(col[i])));
                return out;
            };

            std::map<std::pair<std::string, std::string>, Cifras> lineasVistas;
            std::map<std::string, Cifras> seccionesVistas; // by the label's text after "Total "
            bool hayGeneral = false;
            for (const auto *l : lineas(doc)) {
                if (l->layout != 0)
                    continue;
                if (l->kind == LineKind::Detail && c.tipo == 7) {
                    const int cCpte = columna(doc, 0, "Comprobante"), cCuenta = columna(doc, 0, "Cuenta");
                    suma(lineasVistas[{l->texts.at(std::size_t(cCpte)), l->texts.at(std::size_t(cCuenta))}],
                         cifrasDe(*l));
                } else if (l->kind == LineKind::GroupFooter) {
                    const std::string &label = l->texts.at(0);
                    ASSERT_EQ(label.rfind("Total ", 0), 0u) << label;
                    EXPECT_EQ(seccionesVistas.count(label.substr(6)), 0u) << label;
                    seccionesVistas[label.substr(6)] = cifrasDe(*l);
                } else if (l->kind == LineKind::ReportFooter) {
                    hayGeneral = true;
                    EXPECT_EQ(texto(cifrasDe(*l)), texto(general)) << "grand total";
                }
            }
            EXPECT_TRUE(hayGeneral);
            if (c.tipo == 7) {
                EXPECT_EQ(lineasVistas.size(), porLinea.size());
                for (const auto &[clave, cifras] : porLinea)
                    EXPECT_EQ(texto(lineasVistas[clave]), texto(cifras)) << clave.first << " of " << clave.second;
                // The voucher groups ("Total FP 0001-00000001X") and the seller groups.
                if (c.detalle) {
                    EXPECT_EQ(seccionesVistas.size(), porComprobante.size());
                    for (const auto &[comprobante, cifras] : porComprobante)
                        EXPECT_EQ(texto(seccionesVistas[comprobante]), texto(cifras)) << "Total " << comprobante;
                } else if (c.vendedor) {
                    // "Total vendedor " + the seller's code (blank-padded) + " " + name.
                    EXPECT_EQ(seccionesVistas.size(), porVendedor.size());
                    for (const auto &[vendedor, cifras] : porVendedor) {
                        const std::string prefijo = "vendedor " + vendedor + " ";
                        auto it = std::find_if(seccionesVistas.begin(), seccionesVistas.end(),
                                               [&](const auto &v) { return v.first.rfind(prefijo, 0) == 0; });
                        ASSERT_NE(it, seccionesVistas.end()) << "no total of seller '" << vendedor << "'";
                        EXPECT_EQ(texto(it->second), texto(cifras)) << it->first;
                    }
                } else {
                    EXPECT_TRUE(seccionesVistas.empty());
                }
                // The credit note written above, as its header and ledger line give it.
                if (c.compras && proformas) {
                    EXPECT_EQ(texto(lineasVistas[{"NCCP 0077-00000001X", proveedor}]),
                              texto({-90000, 0, -16800, -3250, -110050}));
                }
            } else {
                EXPECT_EQ(seccionesVistas.size(), porTipo.size());
                for (const auto &[tc, cifras] : porTipo)
                    EXPECT_EQ(texto(seccionesVistas[tc]), texto(cifras)) << "Total " << tc;
            }

            // The summary sections of the sales summary: each totals what the
            // report does; the one by voucher type row by row.
            if (c.tipo != 6 || c.compras)
                continue;
            int resumenesVistos = 0;
            std::string seccion;
            for (const auto *l : lineas(doc)) {
                if (l->layout == 0)
                    continue;
                if (l->kind == LineKind::Title)
                    seccion = l->texts.at(0);
                if (l->kind != LineKind::SummaryTotal && l->kind != LineKind::SummaryRow)
                    continue;
                Cifras cifras{};
                for (std::size_t i = 0; i < col.size(); ++i)
                    cifras[i] = centavos(l->values.at(std::size_t(columna(doc, l->layout, Importes[i]))));
                if (l->kind == LineKind::SummaryTotal) {
                    ++resumenesVistos;
                    EXPECT_EQ(texto(cifras), texto(general)) << seccion;
                } else if (l->kind == LineKind::SummaryRow && seccion == "Resumen por Motivo de Venta") {
                    const std::string tc = l->texts.at(std::size_t(columna(doc, l->layout, "Motivo")));
                    EXPECT_EQ(texto(cifras), texto(porTipo[tc])) << seccion << " " << tc;
                }
            }
            EXPECT_EQ(resumenesVistos, 14);
        }
}

// "Proyección de Cobranzas Resumido" on a demo where a customer's vouchers of
// one month carry two sellers: one line a customer and due month, every
// seller's vouchers summed into it, against the workstation's rows of the
// work table; with a seller range, only the vouchers of the sellers in it.
TEST_F(Informes, SummarisedProjectionGivesOneLineACustomerAndMonth)
{
    auto vendedores = sql().rows("SELECT IDVENDEDOR FROM TA_VENDEDORES ORDER BY IDVENDEDOR LIMIT 2");
    ASSERT_EQ(vendedores.size(), 2u);
    // Two unpaid invoices of one customer falling due the same day, each of its own seller.
    const std::string cliente = sql()
                                    .scalar("SELECT MIN(CUENTA) FROM MV_ASIENTOS WHERE TC = 'FC' AND SECUENCIA = 1 "
                                            "AND CUENTA LIKE '110301%'")
                                    .text;
    const std::string ventas =
        sql()
            .scalar("SELECT MIN(CUENTA) FROM MV_ASIENTOS WHERE TC = 'FC' AND [DEBE-HABER] = 'H' AND CUENTA LIKE '4%'")
            .text;
    std::string fecha;
    for (int i = 0; i < 2; ++i)
        fecha = escribe(sql(), {"FC", "0099", "9000000" + std::to_string(i + 1), "A", cliente, "D", ventas,
                                std::to_string(1000 * (i + 1)) + ".25", vendedores[std::size_t(i)][0].text, 40});
    ASSERT_FALSE(fecha.empty());
    const std::string mes = sql().scalar("SELECT substr(date('" + fecha + "', '+40 days'), 1, 7)").text;

    struct Linea
    {
        int comprobantes = 0;
        std::int64_t saldo = 0;
    };
    auto compara = [&](const std::string &filtroVendedor) {
        tipo(9);
        RenderedDocument doc = corre();
        ASSERT_EQ(doc.reportName, "RP_CtaCteProyeccionResumido.rpt");
        const std::string donde = " FROM AUX_MAYORES WHERE " + Clave + " AND VENCIMIENTO IS NOT NULL" + filtroVendedor;
        std::map<std::pair<std::string, std::string>, Linea> esperado;
        for (const auto &r : sql().rows("SELECT substr(VENCIMIENTO, 1, 7), CUENTA, COUNT(*), SUM(SALDO_PARCIAL)" +
                                        donde + " GROUP BY 1, 2"))
            esperado[{r[0].text, r[1].text}] = {std::stoi(r[2].text), r[3].cents()};
        ASSERT_FALSE(esperado.empty());

        const int cCant = columna(doc, 0, "Comprobantes"), cSaldo = columna(doc, 0, "Saldo"),
                  cCuenta = columna(doc, 0, "Cuenta"), cNombre = columna(doc, 0, "Razón social");
        std::map<std::string, std::string> nombres;
        for (const auto &r : sql().rows("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS"))
            nombres[r[0].text] = r[1].text;
        std::map<std::pair<std::string, std::string>, Linea> visto;
        std::map<std::string, Linea> meses;
        std::string actual;
        int nivelMes = -1;
        Linea general;
        for (const auto *l : lineas(doc)) {
            if (l->layout != 0)
                continue;
            const auto cifras = [&] {
                return Linea{int(centavos(l->values.at(std::size_t(cCant))) / 100),
                             centavos(l->values.at(std::size_t(cSaldo)))};
            };
            if (l->kind == LineKind::GroupHeader) {
                actual = l->values.at(0).toString();
                nivelMes = l->level;
            } else if (l->kind == LineKind::Detail) {
                const std::string cuenta = l->texts.at(std::size_t(cCuenta));
                EXPECT_EQ(l->level, nivelMes + 1);
                EXPECT_EQ(l->texts.at(std::size_t(cNombre)), nombres[cuenta]) << cuenta;
                EXPECT_EQ(visto.count({actual, cuenta}), 0u) << cuenta << " twice in " << actual;
                visto[{actual, cuenta}] = cifras();
            } else if (l->kind == LineKind::GroupFooter) {
                meses[actual] = cifras();
            } else if (l->kind == LineKind::ReportFooter) {
                general = cifras();
            }
        }
        EXPECT_EQ(visto.size(), esperado.size());
        Linea suma;
        std::map<std::string, Linea> mesesEsperados;
        for (const auto &[clave, e] : esperado) {
            SCOPED_TRACE(clave.second + " due " + clave.first);
            EXPECT_EQ(visto[clave].comprobantes, e.comprobantes);
            EXPECT_EQ(visto[clave].saldo, e.saldo);
            mesesEsperados[clave.first].comprobantes += e.comprobantes;
            mesesEsperados[clave.first].saldo += e.saldo;
            suma.comprobantes += e.comprobantes;
            suma.saldo += e.saldo;
        }
        EXPECT_EQ(meses.size(), mesesEsperados.size());
        for (const auto &[m, e] : mesesEsperados) {
            EXPECT_EQ(meses[m].comprobantes, e.comprobantes) << m;
            EXPECT_EQ(meses[m].saldo, e.saldo) << m;
        }
        EXPECT_EQ(general.comprobantes, suma.comprobantes);
        EXPECT_EQ(general.saldo, suma.saldo);
    };

    // The customer's month holds both sellers' invoices, on one line.
    compara("");
    EXPECT_GE(std::stoi(sql()
                            .scalar("SELECT COUNT(DISTINCT IdVendedor) FROM AUX_MAYORES WHERE " + Clave +
                                    " AND CUENTA = '" + cliente + "' AND substr(VENCIMIENTO, 1, 7) = '" + mes + "'")
                            .text),
              2);
    // From the second seller on: the first seller's invoice no longer counts.
    campo("VENDEDOR_DESDE", vendedores[1][0].text);
    compara(" AND IdVendedor >= '" + vendedores[1][0].text + "'");
    EXPECT_EQ(
        std::stoi(sql().scalar("SELECT COUNT(*) FROM AUX_MAYORES WHERE " + Clave + " AND NUMERO = '90000001'").text),
        1);
}

} // namespace
} // namespace solicitudtest
