/*
 * Runs a report request end to end for the account kinds and gives the rendered result back. SetUp
 * copies the shipped definitions into the program folder and points reports at the demo
 * connection, and TearDown restores the logon connector. prepara builds the form snapshot and pide
 * runs the request from it. ejecuta and intenta then read the document back from the saved-report
 * file or the recording preview. The static helpers pick lines, columns and totals out of a
 * rendered document in cents.
 */
#include "ledger_reports_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "ledger_data/genera_auxiliar_mayores.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/data_connector.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/saved_report.h"
#include "platform/utility/program_folder.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/rt_crystal2.h"
#include "report_form/tabla_trabajo.h"
#include "services/settings.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace reportstest {

void LedgerReportsTest::SetUp()
{
    // The GUI application must exist before the base fixture sets up.
    report::test::ensureGuiApplication();
    SolicitudTest::SetUp();
    for (const auto &entry : fs::directory_iterator(TRELVOX_REPORTS_DIR))
        if (entry.path().extension() == ".rpt")
            fs::copy_file(entry.path(), fs::path(carpeta()) / entry.path().filename());
    // Reports read the demo database through its open connection instead of logging on.
    report::setDataConnector(report::makeFixedConnector(DB_Dll::shared().gCnn));
    archivo_ = carpeta() + "/salida.rpt";
    driverReal = true;
}

void LedgerReportsTest::TearDown()
{
    report::setDataConnector(report::makeLogonConnector());
    SolicitudTest::TearDown();
}

std::string LedgerReportsTest::carpeta() const
{
    return platform::programFolder();
}

int LedgerReportsTest::latestYear()
{
    return int(sql().scalar("SELECT MAX(PERIODO) FROM MV_EJERCICIOS").number);
}

void LedgerReportsTest::prepara(const Caso &c)
{
    // A fresh design-time snapshot for each case, so options from an earlier case in the same test
    // do not carry over.
    foto = report_form::FotoFormulario::Diseno(false);
    foto.EjecutandoReporte = true;
    tipo(c.tipo);
    if (c.compras)
        compras();
    else
        data::loginValues().gModo.assign(1, 'V');
    // The global period and the PERIODO field both take the latest fiscal year, so the request and
    // the form agree.
    ModGlobal::gPeriodo = std::int16_t(latestYear());
    campo("PERIODO", std::to_string(latestYear()));
    // The business units as the window lists them, none ticked.
    for (const demotest::Row &r : sql().rows("SELECT CODIGO, DESCRIPCION FROM TA_UNIDADNEGOCIO ORDER BY CODIGO")) {
        std::string texto = r[0].text;
        texto += "  - ";
        texto += r[1].text;
        // Each entry reads "CODE  - DESCRIPTION"; none ticked means no unit is picked.
        foto.LstUneg.push_back({texto, false});
    }
    ModGlobal::gUsaFacturaProforma = c.conProforma;
    // Only Yes is preset; callers that want No register that answer after prepara.
    if (c.conProforma)
        dialogs->alwaysAnswerFor("Atención", vb::Yes);
    // The options run last, so they can override anything set above.
    if (c.opciones)
        c.opciones(foto);
}

void LedgerReportsTest::solicita(bool pantalla)
{
    // Recordings from an earlier run are cleared, so intenta never returns an older document.
    report::test::RecordingPreview::shown().clear();
    pide(pantalla ? 0 : 2, 7, archivo_);
}

const report::RenderedDocument &LedgerReportsTest::ejecuta(bool pantalla)
{
    std::optional<report::RenderedDocument> documento = intenta(pantalla);
    if (!documento)
        ADD_FAILURE() << "no report: " << (dialogs->shown().empty() ? "" : dialogs->last().prompt);
    // The document is kept in the fixture, so the returned reference stays valid until the next
    // ejecuta; on failure it is an empty document.
    documento_ = documento ? std::move(*documento) : report::RenderedDocument{};
    return documento_;
}

std::optional<report::RenderedDocument> LedgerReportsTest::intenta(bool pantalla)
{
    solicita(pantalla);
    // pide deletes the file before each run, so a file that exists was written by this run. The
    // file takes precedence over the preview.
    if (fs::exists(archivo_))
        return report::readSavedReport(archivo_);
    if (!report::test::RecordingPreview::shown().empty())
        return report::test::RecordingPreview::shown().back().document;
    return std::nullopt;
}

bool LedgerReportsTest::exporta(long tipo, const std::string &archivo)
{
    pide(2, tipo, archivo);
    return fs::exists(archivo);
}

void LedgerReportsTest::pide(int destino, long tipo, const std::string &archivo)
{
    namespace kp = KorvelPrint2;
    std::error_code ec;
    // The error code makes a missing file a no-op instead of an exception.
    fs::remove(archivo, ec);
    frm_RT_Crystal2::unload();
    RT_Crystal2::CrystalAsignarValor("PrintFileName", rt::Variant(archivo));
    RT_Crystal2::CrystalAsignarValor("PrintFileType", rt::Variant(std::int32_t(tipo)));
    kp::DestinoImpresion::instance().Destino = std::int16_t(destino);

    report_form::ServiciosSolicitud s = servicios();
    s.tablaTrabajo = report_form::ServiciosTablaTrabajo{};
    // The hook is wrapped around GeneraMayores, so it runs after the rows are built and before the
    // result goes back to the request.
    if (trasConstruir)
        s.tablaTrabajo->constructor = [this](const ledger::PedidoMayores &p) {
            const ledger::ResultadoMayores r = ledger::GeneraMayores(p, data::loginValues().gPuesto);
            trasConstruir();
            return r;
        };
    // Each run replaces the previous request object.
    solicitud = std::make_unique<report_form::SolicitudReporte>(foto, std::move(s));
    solicitud->Aceptar();
}

std::vector<const report::Line *> LedgerReportsTest::lineas(const report::RenderedDocument &doc, report::LineKind kind,
                                                            int layout)
{
    std::vector<const report::Line *> out;
    for (const report::Line *l : report::test::allLines(doc))
        if (l->kind == kind && l->layout == layout)
            out.push_back(l);
    return out;
}

std::size_t LedgerReportsTest::columna(const report::RenderedDocument &doc, const std::string &heading, int layout)
{
    // layouts.at throws when the layout does not exist.
    const auto &cols = doc.layouts.at(std::size_t(layout)).columns;
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (cols[i].heading == heading)
            return i;
    // Returns column 0 after the failure, so the test goes on reading that column.
    ADD_FAILURE() << "no column " << heading;
    return 0;
}

std::int64_t LedgerReportsTest::centavos(const rt::Variant &v)
{
    if (v.isEmpty() || v.isNull())
        return 0;
    // The raw value is divided by 100 with halves rounded away from zero. Raw 12,350 gives 124,
    // and raw -12,349 gives -123.
    return (v.toCurrency().raw() + (v.toCurrency().raw() >= 0 ? 50 : -50)) / 100;
}

std::int64_t LedgerReportsTest::totalGeneral(const report::RenderedDocument &doc, std::size_t col)
{
    const auto pies = lineas(doc, report::LineKind::ReportFooter);
    if (pies.empty()) {
        ADD_FAILURE() << "no grand total";
        return 0;
    }
    // With several footer lines, the last one holds the grand total.
    return centavos(pies.back()->values.at(col));
}

} // namespace reportstest
