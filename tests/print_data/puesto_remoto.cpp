// Another workstation on the test's database file: a program of its own that
// opens the file as the program does and builds one receipt or one ledger.
// Every box it shows goes to its standard output as one line
//
//     CAJA <style>|<title>|<prompt>
//
// and waits for the answer, a number on a line of its standard input. The
// build's outcome ends the output: "FIN 1" when it says it reached its end
// whole, "FIN 0" when it says it failed.
//
//     puesto_remoto <folder> <workstation> <time-out s> recibo <TC> <point of sale> <number> <letter> <copies> <items>
//     puesto_remoto <folder> <workstation> <time-out s> mayor
//
// Before the build, TRELVOX_TOPE_PAGINAS=N lets the database grow to N pages
// at most (the connection refuses any further page as SQLite does on a full
// disk) and TRELVOX_TOPE_ARCHIVO=B lets the process write no file past B
// bytes (a write beyond fails as on a disk that filled).
#include "demo_session.h"

#include "data/db_dll.h"
#include "ledger_data/genera_auxiliar_mayores.h"
#include "platform/ui/scripted_dialogs.h"
#include "print_data/imp_recibos.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Boxes asked of the test driving this program.
class CajasPorTuberia : public ui::ScriptedDialogs
{
public:
    int msgBox(const std::string &prompt, int style, const std::string &title) override
    {
        std::string linea = prompt;
        for (char &c : linea)
            if (c == '\r' || c == '\n')
                c = ' ';
        std::cout << "CAJA " << style << '|' << title << '|' << linea << std::endl;
        std::string respuesta;
        if (!std::getline(std::cin, respuesta))
            std::_Exit(3);
        return std::atoi(respuesta.c_str());
    }
};

long &topePaginas()
{
    static long tope = 0;
    return tope;
}

int aplicaTope(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    const std::string pragma = "PRAGMA max_page_count = " + std::to_string(topePaginas());
    sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

void limites()
{
    if (const char *paginas = std::getenv("TRELVOX_TOPE_PAGINAS")) {
        topePaginas() = std::atol(paginas);
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&aplicaTope));
    }
    if (const char *bytes = std::getenv("TRELVOX_TOPE_ARCHIVO")) {
        // A write past the limit then fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit tope{};
        tope.rlim_cur = tope.rlim_max = static_cast<rlim_t>(std::atoll(bytes));
        setrlimit(RLIMIT_FSIZE, &tope);
    }
}

bool recibo(char **a)
{
    std::string tc = a[0], sucursal = a[1], numero = a[2], letra = a[3], cuenta;
    std::int32_t copias = std::atoi(a[4]), items = std::atoi(a[5]);
    std::vector<std::string> formulas{"cero", "uno"};
    return IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(tc, sucursal, numero, letra, cuenta, formulas, copias, items);
}

// The collections detail with the payment delays: rows inserted, then
// updated in batches.
bool mayor(const std::string &puesto)
{
    ledger::PedidoMayores p;
    p.FechaDesde = "01/01/1980";
    p.FechaHasta = "31/12/2026";
    p.Tipo = ledger::TipoMayores::CobranzasPagos;
    p.Origen = "VENTAS";
    p.MostrarAvance = false; // no window in this program
    return !ledger::GeneraMayores(p, puesto).HuboError;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5)
        return 2;
    const std::string trabajo = argv[4];
    if ((trabajo == "recibo" && argc < 11) || (trabajo != "recibo" && trabajo != "mayor"))
        return 2;
    if (!bench::abreDemo(argv[1], 0, argv[2]))
        return 4;
    ui::setDialogs(std::make_unique<CajasPorTuberia>());
    DB_Dll &db = DB_Dll::shared();
    limites();
    if (std::getenv("TRELVOX_TOPE_PAGINAS") && !db.ReintentaConectar())
        return 4;
    db.gCnn.setCommandTimeout(std::atoi(argv[3]));
    // Each statement sent, for a test that reads where a build stopped.
    if (std::getenv("TRELVOX_TRAZA"))
        db.setStatementObserver([](const std::string &sql) { std::cout << "SQL " << sql << std::endl; });
    const bool completo = trabajo == "recibo" ? recibo(argv + 5) : mayor(argv[2]);
    std::cout << "FIN " << (completo ? 1 : 0) << std::endl;
    return 0;
}
