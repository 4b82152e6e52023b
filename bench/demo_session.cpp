/*
 * Generates the demo database only when DEMO.db is absent, then sets the process-wide state the
 * program's code reads (program folder, scripted dialogs instead of windows, the SQL date writer,
 * the workstation, the proforma flag) and only after that opens the shared DB_Dll connection on
 * the SQLite provider. Success is read from the connection's gOpenFlag, not from a return value.
 * informado wraps a benchmark's work and turns the three kinds of failure it catches into one
 * printed line and status 1.
 */
#include "demo_session.h"

#include "data/date_literal.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "demo_database.h"
#include "platform/errors/error.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "services/settings.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace bench {

bool abreDemo(const std::string &carpeta, long long lineas, const char *puesto)
{
    const std::string archivo = carpeta + "/DEMO.db";
    // An existing file is reused whatever `lineas` asks for, so changing the line count needs a
    // fresh folder.
    if (!std::filesystem::exists(archivo)) {
        demodb::DemoOptions o;
        o.folder = carpeta;
        o.lines = lineas;
        std::printf("generating %lld ledger lines into %s ...\n", lineas, carpeta.c_str());
        demodb::createDemoDatabases(o);
    }
    platform::setProgramFolder(carpeta);
    ui::setDialogs(std::make_unique<ui::ScriptedDialogs>());
    Dll_Funciones::setEscritorFechaSQL(&data::sqlDateLiteral);
    data::loginValues().gPuesto = puesto;
    ModGlobal::gUsaFacturaProforma = true;
    DB_Dll &db = DB_Dll::shared();
    // The server and database names must be set before OpenServerADODB, which reads them from the
    // shared object.
    db.gServidor = "sqlite:" + carpeta;
    db.gDBName = "DEMO";
    db.OpenServerADODB(false, 3, {}, false, true);
    if (!db.gOpenFlag) {
        std::fprintf(stderr, "cannot open %s\n", archivo.c_str());
        return false;
    }
    // Reached only after a successful open; a time-out of 0 lets long ledger statements run to the
    // end.
    db.gCnn.setCommandTimeout(0);
    return true;
}

int informado(const std::function<int()> &trabajo)
{
    try {
        return trabajo();
    } catch (const rt::Error &e) {
        std::fprintf(stderr, "error %ld: %s\n", long(e.number()), e.description().c_str());
    } catch (const ui::UnexpectedDialog &d) {
        std::fprintf(stderr, "unexpected dialog: %s\n", d.description.c_str());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
    }
    // Reached only when one of the handlers above ran; otherwise the job's own status is returned.
    return 1;
}

} // namespace bench
