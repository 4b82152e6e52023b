/*
 * Sets up the shared fixtures for the report tests. A demo database is built once per process in a
 * scratch folder and registered as the data source "demo", while each Workspace gets its own
 * program folder and makes it the platform's program folder. Preview and print doubles record what
 * they receive in function-local static lists. ScopedOutputDoubles empties those lists before
 * installing the doubles and uninstalls them when it is destroyed. The remaining helpers point a
 * ReportControl at the demo data, run a definition on it, and read back files and lines.
 */
#include "report_test_support.h"

#include "demo_database.h"
#include "platform/adodb/data_sources.h"
#include "platform/report/report_control.h"
#include "platform/utility/program_folder.h"
#include "scratch_folder.h"

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace report::test {
namespace fs = std::filesystem;

namespace {
// Appends "-" to the prefix and throws std::runtime_error when newScratchFolder gives back an
// empty path, so callers never work with an empty folder.
std::string makeTempFolder(const char *prefix)
{
    std::string pattern = testsupport::newScratchFolder(std::string(prefix) + "-");
    if (pattern.empty())
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

// Built on the first call to demo() and removed only when static objects are destroyed at process
// exit, so every test in the process shares one database.
struct DemoDatabase
{
    std::string folder;
    DemoDatabase()
    {
        folder = makeTempFolder("report-demo");
        demodb::DemoOptions options;
        options.folder = folder;
        options.lines = 2000;
        demodb::createDemoDatabases(options);
        // Registers the folder with the global data sources under "demo", which is how connection
        // text naming DSN=demo finds this SQLite folder.
        adodb::DataSources::global().remember("demo", "Server=sqlite:" + folder + ";Database=DEMO;");
    }
    ~DemoDatabase()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when the folder is already
        // gone or cannot be removed.
        fs::remove_all(folder, ec);
    }
};

DemoDatabase &demo()
{
    // A function-local static, so its initialisation happens once and is thread-safe.
    static DemoDatabase db;
    return db;
}
} // namespace

void ensureGuiApplication()
{
    // Any existing application instance is reused, including a QApplication made elsewhere, so a
    // second one is never created.
    if (QCoreApplication::instance())
        return;
    // Static because Qt requires argc and argv to stay valid for the application's whole lifetime;
    // argv ends with a null entry.
    static int argc = 1;
    static char name[] = "report-test";
    static char *argv[] = {name, nullptr};
    // Never deleted, so the application lives until the process ends.
    new QGuiApplication(argc, argv);
}

Workspace::Workspace()
{
    // Forces the demo database and its "demo" data source to exist before any report in this
    // workspace runs.
    demo();
    program_ = makeTempFolder("report-program");
    // Each Workspace points the global program folder at its own fresh folder, so the most
    // recently constructed one wins.
    platform::setProgramFolder(program_);
}

Workspace::~Workspace()
{
    std::error_code ec;
    fs::remove_all(program_, ec);
}

const std::string &Workspace::databaseFolder()
{
    return demo().folder;
}

const std::string &Workspace::password()
{
    // One fixed password shared by connectionText and useDemo, so the two always agree.
    static const std::string pwd = "S3creto;x";
    return pwd;
}

std::string Workspace::connectionText()
{
    return "DSN=demo; UID=sa; PWD=" + password();
}

std::string Workspace::write(const std::string &name, const std::string &text) const
{
    // Names are taken relative to the program folder. Opening in binary mode writes the bytes
    // unchanged, and a failed open writes nothing yet still returns the path.
    std::string path = (fs::path(program_) / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Joins MV_ASIENTOS to MA_CUENTAS and groups by account while Corte is 'S'. The Importe column
// keeps a sum and Acumulado keeps a running total per group. The per-type summary stays off while
// Resumenes is 'N'.
const char *const LedgerDefinition = R"json({
  "format": "trelvox-report",
  "version": 1,
  "title": "Mayor de prueba",
  "source": {
    "tables": [
      {"name": "MV_ASIENTOS",
       "columns": {"ID": "integer", "FECHA": "date", "TC": "text", "CUENTA": "text", "IMPORTE": "number",
                   "NUMERO ASIENTO": "integer", "DEBE-HABER": "text"}},
      {"name": "MA_CUENTAS", "join": "inner", "on": [["MV_ASIENTOS.CUENTA", "MA_CUENTAS.CODIGO"]],
       "columns": {"CODIGO": "text", "DESCRIPCION": "text", "tipovista": "text"}}
    ]
  },
  "fields": {"MV_ASIENTOS.SIGNO": "{MV_ASIENTOS.DEBE-HABER} + '*'"},
  "formulas": {
    "CuentaNombre": "{MA_CUENTAS.CODIGO} + ' ' + {MA_CUENTAS.DESCRIPCION}",
    "Corte": "'S'",
    "Resumenes": "'N'"
  },
  "groups": [
    {"key": "{MV_ASIENTOS.CUENTA}", "header": "{@CuentaNombre}", "when": "{@Corte} = 'S'"}
  ],
  "columns": [
    {"heading": "Fecha", "value": "{MV_ASIENTOS.FECHA}", "width": 22},
    {"heading": "Tipo", "value": "{MV_ASIENTOS.TC}", "width": 12},
    {"heading": "Asiento", "value": "{MV_ASIENTOS.NUMERO ASIENTO}", "width": 18, "align": "right"},
    {"heading": "Importe", "value": "{MV_ASIENTOS.IMPORTE}", "width": 30, "align": "right", "total": "sum"},
    {"heading": "Acumulado", "value": "{MV_ASIENTOS.IMPORTE}", "width": 30, "align": "right", "running": "group"}
  ],
  "summaries": [
    {"title": "Resumen por tipo", "key": "{MV_ASIENTOS.TC}", "when": "{@Resumenes} = 'S'",
     "columns": [{"heading": "Tipo", "value": "{MV_ASIENTOS.TC}"},
                 {"heading": "Cantidad", "value": "{MV_ASIENTOS.ID}", "total": "count"},
                 {"heading": "Importe", "value": "{MV_ASIENTOS.IMPORTE}", "total": "sum"}]}
  ],
  "page": {"linesPerPage": 60}
})json";

// Static storage, so tests can read the recordings even though the installed service object is
// owned elsewhere.
std::vector<RecordingPreview::Shown> &RecordingPreview::shown()
{
    static std::vector<Shown> list;
    return list;
}
void RecordingPreview::show(const RenderedDocument &document, const PreviewOptions &options)
{
    // Stores withPagesHeld of the document rather than the reference it was given.
    shown().push_back({withPagesHeld(document), options});
}

std::vector<RenderedDocument> &RecordingPrinter::printed()
{
    static std::vector<RenderedDocument> list;
    return list;
}
std::vector<std::string> &RecordingPrinter::printerNames()
{
    static std::vector<std::string> list;
    return list;
}
// Always reports success. printerNames grows in step with printed, so the same index pairs a
// document with its printer.
bool RecordingPrinter::print(const RenderedDocument &document, const std::string &printerName)
{
    printed().push_back(withPagesHeld(document));
    printerNames().push_back(printerName);
    return true;
}

// The lists are emptied before the doubles are installed, so a test sees only its own output.
ScopedOutputDoubles::ScopedOutputDoubles()
{
    RecordingPreview::shown().clear();
    RecordingPrinter::printed().clear();
    RecordingPrinter::printerNames().clear();
    setPreviewService(std::make_unique<RecordingPreview>());
    setPrintService(std::make_unique<RecordingPrinter>());
}
ScopedOutputDoubles::~ScopedOutputDoubles()
{
    // Passing nullptr uninstalls both doubles when the test ends.
    setPreviewService(nullptr);
    setPrintService(nullptr);
}

std::string readFile(const std::string &path)
{
    // A file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void useDemo(ReportControl &control, const Workspace &workspace, const std::string &file)
{
    control.setCadenaConexionReporte(Workspace::connectionText());
    control.setServidorLogon("demo");
    control.setUsuarioLogon("sa");
    control.setClaveLogon(Workspace::password());
    control.setArchivoReporte(workspace.programFolder() + "/" + file);
}

RenderedDocument runOnDemo(const Workspace &workspace, const std::string &file, const std::string &selection)
{
    ReportControl ctl;
    useDemo(ctl, workspace, file);
    // An empty selection leaves the control's own selection formula in place.
    if (!selection.empty())
        ctl.setFormulaSeleccion(selection);
    ctl.setAccionImprimir(1);
    ctl.LlamadaFinal();
    // When the run left no document, a default-constructed RenderedDocument is returned.
    return ctl.lastDocument() ? withPagesHeld(*ctl.lastDocument()) : RenderedDocument{};
}

std::vector<const Line *> allLines(const RenderedDocument &document)
{
    // The pointers refer into `document` and stay valid only while it lives unchanged.
    std::vector<const Line *> out;
    for (const Page &p : document.pages)
        for (const Line &l : p.lines)
            out.push_back(&l);
    return out;
}

} // namespace report::test
