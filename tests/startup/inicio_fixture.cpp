/*
 * Builds the demo databases once per process in a template folder, then gives each test a fresh
 * scratch folder holding copies of DEMO.db and KV_ESTADISTICAS.db, which becomes the program
 * folder. SetUp saves and replaces the machine and user environment variables, makes the program's
 * end throw, and clears the process-wide login, connection, lookup and print state that an earlier
 * test may have left. TearDown closes the query handle before it removes the folder, then resets
 * the shared state and restores the saved variables. The helpers build command texts, run
 * VerificaConexion and report whether it ended the program, write the ini, queue answers for the
 * login form and count rows in the copied DEMO.db.
 */
#include "inicio_fixture.h"

#include "data/db_dll.h"
#include "data/login_form.h"
#include "data/login_values.h"
#include "demo_database.h"
#include "lookup_lists/dll_consulta.h"
#include "platform/errors/end_program.h"
#include "platform/report/destino_impresion.h"
#include "platform/utility/program_folder.h"
#include "services/config_cache.h"
#include "services/config_store.h"
#include "services/estadisticas.h"
#include "startup/conectar_estadisticas.h"
#include "startup/verifica_conexion.h"

#include "environment.h"
#include "scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace iniciotest {

namespace {

// The demo databases, made once per process and copied for each test.
struct Plantilla
{
    // The template folder, removed with everything in it when the process ends.
    std::string carpeta;
    Plantilla()
    {
        // An empty result means no folder could be made.
        std::string pattern = testsupport::newScratchFolder("inicio-plantilla-");
        if (pattern.empty())
            throw std::runtime_error("cannot make a temporary folder");
        carpeta = pattern;
        // The stored passwords are encoded with the key of the program folder's ini: none here.
        platform::setProgramFolder(carpeta);
        demodb::DemoOptions opciones;
        opciones.folder = carpeta;
        opciones.lines = 200;
        demodb::createDemoDatabases(opciones);
        // Cleared again so that no test starts with the template folder as its program folder.
        platform::setProgramFolder({});
    }
    ~Plantilla()
    {
        // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
        std::error_code ec;
        fs::remove_all(carpeta, ec);
    }
};

const std::string &plantilla()
{
    // A function-local static is built on the first call only and destroyed at process exit; if
    // its constructor throws, the next call tries again.
    static const Plantilla p;
    return p.carpeta;
}

} // namespace

void InicioTest::SetUp()
{
    const std::string origen = plantilla();
    std::string pattern = testsupport::newScratchFolder("inicio-test-");
    ASSERT_FALSE(pattern.empty());
    folder_ = pattern;
    // copy_file throws if the target exists, which a fresh scratch folder rules out; anything else
    // a test needs, such as the ini, is written into this folder later.
    fs::copy_file(fs::path(origen) / "DEMO.db", fs::path(folder_) / "DEMO.db");
    fs::copy_file(fs::path(origen) / "KV_ESTADISTICAS.db", fs::path(folder_) / "KV_ESTADISTICAS.db");

    platform::setProgramFolder(folder_);
    platform::setExecutableName("trelvox");
    // Saved as optionals so that TearDown can leave an unset variable unset again.
    equipo_ = testsupport::variable("COMPUTERNAME");
    usuario_ = testsupport::variable("USERNAME");
    setenv("COMPUTERNAME", "equipo1", 1);
    setenv("USERNAME", "ana", 1);
    // The program's end now throws rt::ProgramEnded, which iniciar catches.
    rt::setEndProgramThrows(true);

    // These are process-wide singletons, so each must be reset here or one test's login would leak
    // into the next.
    data::loginValues() = {};
    DB_Dll::releaseShared();
    ModGlobal::gDBEstadisticas.reset();
    ModGlobal::gTimeOut = 0;
    ModGlobal::valoresInicio() = {};
    ModGlobal::setArgumentosPrograma({});
    Dll_Consulta::shared() = {};
    KorvelPrint2::DestinoImpresion::instance().CarpetaPrograma.clear();
}

void InicioTest::TearDown()
{
    // Closed first so that the database file is no longer held open when the folder is removed.
    principal_.reset();
    ModGlobal::gDBEstadisticas.reset();
    DB_Dll::releaseShared();
    data::loginValues() = {};
    ModGlobal::gTablaCfg.clear();
    ModGlobal::ProgramasConCacheCfg().clear();
    ModGlobal::gCacheCfg.reset();
    ModGlobal::gCacheCfgPrecargada = false;
    ModGlobal::setArgumentosPrograma({});
    rt::setEndProgramThrows(false);
    testsupport::restore("COMPUTERNAME", equipo_);
    testsupport::restore("USERNAME", usuario_);
    platform::setExecutableName({});
    platform::setProgramFolder({});
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

std::string InicioTest::claves(const std::string &resto) const
{
    // With the folder /tmp/x and resto "@Caja=2;", this gives
    // "@Server=sqlite:/tmp/x;@DbName=DEMO;@Caja=2;".
    return "@Server=" + servidor() + ";@DbName=DEMO;" + resto;
}

bool InicioTest::iniciar(const std::string &texto)
{
    std::string conexion;
    try {
        // The false keeps the ini's connection section out of use; the connection text is
        // discarded, and any exception other than ProgramEnded reaches the test.
        ModGlobal::VerificaConexion(false, texto, conexion, 3);
    } catch (const rt::ProgramEnded &) {
        return false;
    }
    return true;
}

void InicioTest::escribirIni(const std::string &contenido) const
{
    // The temporary stream replaces any earlier file and is flushed and closed at the end of the
    // statement.
    std::ofstream(fs::path(folder_) / "zo000do.ini") << contenido;
}

void InicioTest::confirmarDialogo(const std::string &usuario, const std::string &clave,
                                  const std::optional<std::string> &base)
{
    // The values are captured by copy because the answer runs later, when the start-up shows the
    // form; without `base` the form keeps the database it was opened with.
    dialogs_->answerForm("frmAcceso", [=](ui::ModalForm &f) {
        auto &form = dynamic_cast<data::LoginForm &>(f);
        form.setText(data::LoginBox::TxtUserId, usuario);
        form.setText(data::LoginBox::TxtUserPassword, clave);
        if (base)
            form.setText(data::LoginBox::TxtDbName, *base);
        form.setAceptar(true);
        return 1;
    });
}

void InicioTest::cancelarDialogo()
{
    dialogs_->answerForm("frmAcceso", [](ui::ModalForm &f) {
        // A refused form is how the start-up sees a cancelled login.
        dynamic_cast<data::LoginForm &>(f).setAceptar(false);
        return 0;
    });
}

configtest::Archivo &InicioTest::principal()
{
    // Opened on first use and reused until TearDown.
    if (!principal_)
        principal_ = std::make_unique<configtest::Archivo>(folder_ + "/DEMO.db");
    return *principal_;
}

long InicioTest::cuenta(const std::string &tabla)
{
    // count(*) always yields one row; value_or only covers a null result, and stol throws on
    // anything that is not a number.
    return std::stol(principal().scalar("SELECT count(*) FROM " + tabla).value_or("0"));
}

} // namespace iniciotest
