// The customers' current-account report (RP_CTACTE) over a large range of
// work rows, rendered to a file through the report control as the report
// window sets it up, timed, with the memory it took. Not a test: it prints
// figures for docs/performance.md.
//
//     report_bench [--folder DIR] [--desde CODE] [--hasta CODE] [--tipo-archivo 31|7] [--out FILE]
//                  [--build 0|1] [--lines N] [--count 0|1] [--report FILE]
//
// --folder: where DEMO.db is (generated with --lines ledger lines, default
// 1,000,000, when missing). --desde/--hasta: the accounts of the work rows
// (default the customers 110301001 to 110301257, about 100,000 voucher lines
// on the 1,000,000-line demo). --build 1 (the default) builds the work rows
// (ledger kind 2, 2024 to 2026, sales) first, untimed; --build 0 renders the
// rows an earlier run left for the bench's workstation. --tipo-archivo: the
// control's PrintFileType, 31 (PDF, the default) or 7 (the saved report).
// --count 0 leaves out the count of the report's lines after the render (a
// query over the work table, a twentieth of a timed run's time). --report:
// another report definition in place of the program's RP_CTACTE.rpt. A run
// that fails (a report that cannot be rendered, a file that cannot be
// written) prints why on standard error and ends with status 1.
//
// Memory: "render peak" is the process's resident high-water mark (VmHWM)
// reset just before the render, so the build before it does not count;
// "growth" is that peak less the resident size when the render started;
// "process peak" is getrusage's ru_maxrss over the whole run. The resident
// size counts the pages of the database file that SQLite reads through its
// memory map (clean pages of the file, shared with the system's cache), so
// the program's own memory is shown apart: "own peak", the highest anonymous
// resident size (RssAnon) seen by sampling every 2 ms during the render.
#include "demo_session.h"

#include "data/date_literal.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "demo_database.h"
#include "ledger_data/genera_auxiliar_mayores.h"
#include "platform/errors/error.h"
#include "platform/report/data_connector.h"
#include "platform/report/report_control.h"
#include "platform/runtime/variant.h"
#include "platform/tsql/executor.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "services/settings.h"

#include <QGuiApplication>

#include <sqlite3.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char *Puesto = "BENCH|LEDGER";

double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 where missing.
long statusKb(const std::string &field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

// Resets the resident high-water mark (Linux 4.0 on); false where refused.
bool resetPeak()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return bool(out);
}

// The resident anonymous memory in kB, as RssAnon: /proc/self/statm's
// resident pages less its shared ones (the file's and shared memory's).
// Read every 2 ms during the render: /proc/self/status, which the kernel
// composes of some fifty fields, took a twentieth of the render's processor
// time from the very process it measured; statm is two counters.
long anonKb()
{
    static const long pageKb = sysconf(_SC_PAGESIZE) / 1024;
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0, shared = 0;
    const bool read = f && std::fscanf(f, "%ld %ld %ld", &size, &resident, &shared) == 3;
    if (f)
        std::fclose(f);
    return read ? (resident - shared) * pageKb : -1;
}

// The highest RssAnon seen from start to stop. A render that fails leaves
// by an exception: the sampler's thread is stopped on the way out, so that
// the failure is told instead of the process aborting on a running thread.
class AnonSampler
{
public:
    AnonSampler()
        : thread_([this] {
              while (!stop_) {
                  peak_ = std::max(peak_.load(), anonKb());
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~AnonSampler() { stop(); }
    AnonSampler(const AnonSampler &) = delete;
    AnonSampler &operator=(const AnonSampler &) = delete;
    long stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return std::max(peak_.load(), anonKb());
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> peak_{0};
    std::thread thread_;
};

double mib(long kb)
{
    return double(kb) / 1024.0;
}

// The work rows the report shows as detail lines (the balance rows have no date).
long long detailRows(const std::string &file)
{
    sqlite3 *db = nullptr;
    long long n = -1;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        (tsql::installFunctions(db), true) &&
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = ?1 AND FECHA IS NOT NULL", -1, &st,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, Puesto, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

void buildRows(const std::string &desde, const std::string &hasta)
{
    std::string fechaDesde = "01/01/2024", fechaHasta = "31/12/2026", cuentaDesde = desde, cuentaHasta = hasta,
                condicion, origen = "VENTAS", vendDesde, vendHasta, unidad;
    std::int16_t kind = 2, proforma = 1;
    bool remitos = false, articulos = false, cobranzas = false, avance = true, huboError = false,
         porVencimiento = false;
    rt::Variant atrasos(true);
    const auto t0 = Clock::now();
    ModGlobal::GeneraAuxiliarMayores(fechaDesde, fechaHasta, cuentaDesde, cuentaHasta, condicion, kind, remitos,
                                     articulos, cobranzas, origen, avance, vendDesde, vendHasta, proforma, huboError,
                                     porVencimiento, atrasos, unidad);
    if (huboError)
        throw std::runtime_error("the ledger build failed");
    std::printf("work rows built in %.2f s\n", since(t0));
}

// The control as the report window leaves it for the current-account report
// of kind 0 on the work table: the workstation's rows, ordered by date and
// voucher, the title, filter and company formulas, the file destination.
void setUp(report::ReportControl &ctl, const std::string &report, const std::string &desde, const std::string &hasta,
           const std::string &out, long type)
{
    ctl.setArchivoReporte(report);
    ctl.setFormulaSeleccion(std::string(" trimleft(trimright({aux_mayores.usuario})) = '") + Puesto + "'");
    ctl.setFormulasReporte(0, "NOMBREREP= 'Cuenta Corriente'");
    ctl.setFormulasReporte(1, "Parametros = ' Fecha Desde: 01/01/2024 Hasta: 31/12/2026 Cuenta Desde: " + desde +
                                  " Hasta: " + hasta + "'");
    ctl.setFormulasReporte(2, "empresa = 'Empresa de demostración'");
    const char *orden[] = {"+{AUX_MAYORES.Fecha}",  "+{AUX_MAYORES.Tc}",    "+{AUX_MAYORES.Sucursal}",
                           "+{AUX_MAYORES.Numero}", "+{AUX_MAYORES.Letra}", "+{AUX_MAYORES.Vencimiento}"};
    for (int i = 0; i < 6; ++i)
        ctl.setOrdenCampos(i, orden[i]);
    ctl.setDestinoSalida(report::destination::File);
    ctl.setProperty("PrintFileName", rt::Variant(out));
    ctl.setProperty("PrintFileType", rt::Variant(std::int32_t(type)));
    ctl.setOpcionesVentana(1, true);
    ctl.setEstadoVentana(2);
    ctl.setAccionImprimir(1);
}

} // namespace

int main(int argc, char **argv)
{
    std::string carpeta = (std::filesystem::temp_directory_path() / "trelvox-ledger-bench").string();
    std::string desde = "110301001", hasta = "110301257", salida;
    std::string reporte = std::string(TRELVOX_REPORTS_DIR) + "/RP_CTACTE.rpt";
    long tipoArchivo = 31;
    bool construir = true, contar = true;
    long long lineas = 1000000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--folder")
            carpeta = argv[i + 1];
        else if (a == "--desde")
            desde = argv[i + 1];
        else if (a == "--hasta")
            hasta = argv[i + 1];
        else if (a == "--tipo-archivo")
            tipoArchivo = std::atol(argv[i + 1]);
        else if (a == "--out")
            salida = argv[i + 1];
        else if (a == "--build")
            construir = std::atoi(argv[i + 1]) != 0;
        else if (a == "--lines")
            lineas = std::atoll(argv[i + 1]);
        else if (a == "--count")
            contar = std::atoi(argv[i + 1]) != 0;
        else if (a == "--report")
            reporte = argv[i + 1];
    }
    if (salida.empty())
        salida = carpeta + (tipoArchivo == 31 ? "/report_bench.pdf" : "/report_bench.rpt");
    // The program always runs with its window system; the bench has no screen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const std::string archivo = carpeta + "/DEMO.db";
    return bench::informado([&] {
        if (!bench::abreDemo(carpeta, lineas, Puesto))
            return 1;
        DB_Dll &db = DB_Dll::shared();
        if (construir)
            buildRows(desde, hasta);
        report::setDataConnector(report::makeFixedConnector(db.gCnn));

        report::ReportControl ctl;
        setUp(ctl, reporte, desde, hasta, salida, tipoArchivo);
        const bool reset = resetPeak();
        const long rssAntes = statusKb("VmRSS");
        AnonSampler propio;
        const auto t0 = Clock::now();
        ctl.LlamadaFinal();
        const double segundos = since(t0);
        const long picoPropio = propio.stop();
        const long pico = statusKb("VmHWM");
        rusage uso{};
        getrusage(RUSAGE_SELF, &uso);
        std::error_code ec;
        const long long lineasReporte = contar ? detailRows(archivo) : -1;
        const auto tamano = std::filesystem::file_size(salida, ec);
        std::printf("render: %.3f s, %lld lines, %s, %lld bytes\n", segundos, lineasReporte,
                    tipoArchivo == 31 ? "PDF" : "saved report", ec ? -1LL : static_cast<long long>(tamano));
        std::printf("memory: render peak %.1f MiB%s, growth %.1f MiB, process peak %.1f MiB, own peak %.1f MiB\n",
                    mib(pico), reset ? "" : " (not reset: includes the build)", mib(pico - rssAntes),
                    mib(uso.ru_maxrss), mib(picoPropio));
        DB_Dll::releaseShared();
        return 0;
    });
}
