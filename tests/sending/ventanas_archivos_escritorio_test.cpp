// The program's file windows opened on its database's folder, on a real
// desktop (an X server of the test's own with openbox) whose desktop theme
// would draw its own file dialog inside the process: the attachment window
// ("Agregar"), the picture chooser ("Buscar"), an export's save window and
// the database chooser of an empty database name, each looked at and
// cancelled with a real Escape. None opens a file of the folder (an inotify
// watch), the workstation's locks on its database stay (/proc/locks), and the
// sqlite3 shell reading the file and ending leaves its log in place. A second
// workstation, a process of its own, then logs in and out, the first writes
// its entry and exit and ends: the file passes quick_check and holds both.
#include "envio_fixture.h"
#include "waiting.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/process_connections.h"
#include "platform/adodb/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sending/frm_enviar.h"
#include "services/estadisticas.h"
#include "startup/ingreso_egreso.h"

#include "command.h"
#include "forms/en_el_escritorio.h"
#include "process_locks.h"
#include "real_desktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;
using testsupport::DesktopScript;
using testsupport::RealDesktop;

// The desktop theme that has a file dialog of its own, drawn in the process,
// where the machine has it: the windows must not use it.
const bool temaDelEscritorio = [] {
    if (fs::exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so"))
        setenv("QT_QPA_PLATFORMTHEME", "gtk3", 1);
    return true;
}();

class VentanasDeArchivos : public formstest::EnElEscritorio<sendingtest::VentanaEnvioTest>
{
protected:
    void SetUp() override
    {
        EnElEscritorio::SetUp();
        if (!listo())
            return;
        anterior_ = fs::current_path();
        // The operator started the program in the database's folder.
        fs::current_path(folder_);
    }
    void alTerminar() override
    {
        if (FrmEnviar::instancia().cargada())
            FrmEnviar::instancia().Unload();
        fs::current_path(anterior_);
    }
    std::string base() const { return folder_ + "/EMPRESA.db"; }
    // What of the workstation's locks on its two databases is missing ("").
    std::string candadosQueFaltan() const
    {
        return testsupport::missingDatabaseLocks(::getpid(), folder_ + "/EMPRESA.db") +
               testsupport::missingDatabaseLocks(::getpid(), folder_ + "/KV_ESTADISTICAS.db");
    }

    // The file window, active, once it shows `nombre` of the folder with its
    // type: the folder has been listed (one pass over it, whatever the
    // window's filter shows of it), as a look at it gives the operator.
    bool ventanaListada(const char *nombre) const
    {
        auto *ventana = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!ventana || !RealDesktop::active(ventana))
            return false;
        auto *modelo = ventana->findChild<QFileSystemModel *>();
        if (!modelo)
            return false;
        const QModelIndex raiz = modelo->index(QString::fromStdString(folder_));
        for (int fila = 0; fila < modelo->rowCount(raiz); ++fila)
            if (modelo->index(fila, 0, raiz).data().toString() == QLatin1String(nombre))
                return !modelo->index(fila, 2, raiz).data().toString().isEmpty();
        return false;
    }

    fs::path anterior_;
};

// The second workstation: a process of its own on the same file, logging in
// (its entry row) and out (its exit stamp) through its own connection.
bool segundoPuesto(const std::string &carpeta)
{
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        int estado = 1;
        try {
            adodb::Connection cn;
            cn.open("PROVIDER=SQLOLEDB;Server=sqlite:" + carpeta + ";Database =EMPRESA;UId=EMPRESA;Pwd=EMPRESA;");
            cn.execute("INSERT INTO CONTROL_ACCESO (Maquina, Usuario, Formulario, Ingreso) VALUES ('PUESTO2', "
                       "'DEMO', 'TRELVOX', '2026-12-16 10:00:00')");
            cn.execute("UPDATE CONTROL_ACCESO SET EGRESO = '2026-12-16 10:05:00' WHERE Maquina = 'PUESTO2'");
            cn.close();
            estado = 0;
        } catch (...) {
        }
        ::_exit(estado);
    }
    int estado = 0;
    return hijo > 0 && ::waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

TEST_F(VentanasDeArchivos, EachFileWindowOnTheDatabasesFolderOpensNoFileOfItAndTheLocksStay)
{
    if (!listo())
        return;
    if (testsupport::tool("sqlite3").empty())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    ASSERT_EQ(candadosQueFaltan(), "");
    // What the picture chooser and the database chooser show beside the
    // database's files, which their filters leave out.
    std::ofstream(folder_ + "/logo.Jpg") << "imagen";
    std::ofstream(folder_ + "/respaldo.MDB") << "base";
    testsupport::FolderOpens aperturas(folder_);

    FrmEnviar &f = sendingtest::ventanaDeFactura("ana@x.test");
    QWidget &v = f.ventana();
    const QString adjuntos = f.ventana().txtAttach->text();
    std::vector<std::string> vistas;
    // Each window: how the operator opens it from the send window, a file of
    // the folder it shows once listed (its filter leaves the database's files
    // out of some), and what follows its cancel.
    struct Ventana
    {
        const char *cual;
        std::function<void()> abrir;
        const char *muestra;
        bool cajaDeCancelar = false;
    };
    const Ventana ventanas[] = {
        {"the attachment window (\"Agregar\")", [&] { RealDesktop::click(*f.ventana().cmdBrowse); }, "EMPRESA.db-wal",
         true},
        {"the picture chooser (\"Buscar\")", [&] { QTimer::singleShot(0, &v, [&] { f.CmdBuscar_Click(); }); },
         "logo.Jpg"},
        {"an export's save window",
         [&] {
             QTimer::singleShot(0, &v, [&] {
                 ui::FileChoice eleccion;
                 eleccion.title = "Imprimir en un archivo";
                 eleccion.initialDir = folder_;
                 EXPECT_EQ(ui::dialogs().saveFile(eleccion), "");
             });
         },
         "EMPRESA.db-wal"},
        {"the database chooser of an empty database name",
         [&] {
             QTimer::singleShot(0, &v, [] {
                 DB_Dll local;
                 local.OpenLocalADODB();
                 EXPECT_EQ(local.gCnn.state(), adodb::ObjectState::Closed) << "a cancelled choice opened a database";
             });
         },
         "respaldo.MDB"},
    };
    const auto ventanaActiva = [&] { return RealDesktop::active(&v) && QApplication::activeModalWidget() == &v; };
    DesktopScript guion;
    guion.thenActive("the send window", v);
    for (const Ventana &ventana : ventanas) {
        guion.then(std::string("the send window, active before ") + ventana.cual, ventanaActiva, ventana.abrir);
        guion.then(
            std::string(ventana.cual) + " listing the folder", [&] { return ventanaListada(ventana.muestra); },
            [&] {
                vistas.push_back(QApplication::activeModalWidget()->windowTitle().toStdString());
                RealDesktop::key("Escape");
            });
        // "Agregar"'s cancel has a box of its own ("Se seleccionó Cancelar."), answered.
        if (ventana.cajaDeCancelar)
            guion.then(
                "the cancel's box",
                [&] {
                    auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                    return caja && RealDesktop::active(caja);
                },
                [&] { RealDesktop::key("Return"); });
    }
    guion.then("the send window, active at the end", ventanaActiva, [&] { f.Unload(); });
    guion.start();
    f.Show();
    guion.waitToEnd();
    EXPECT_TRUE(guion.failures().empty()) << guion.failures().front();
    EXPECT_EQ(vistas.size(), 4u);
    EXPECT_EQ(f.ventana().txtAttach->text(), adjuntos);

    for (const std::string &nombre : aperturas.opened())
        if (nombre != ".")
            ADD_FAILURE() << "a window opened " << nombre;
    EXPECT_EQ(candadosQueFaltan(), "") << "the workstation's locks are gone";

    // Another program reads the file and ends beside the workstation: it is
    // not the last, and leaves the log.
    EXPECT_EQ(testsupport::runCommand({"sqlite3", base(), "SELECT count(*) >= 0 FROM CONTROL_ACCESO"}).value_or("?"),
              "1\n");
    EXPECT_TRUE(fs::exists(base() + "-wal")) << "the shell took itself for the last program and removed the log";

    ASSERT_TRUE(segundoPuesto(folder_)) << "the second workstation could not log in and out";
    ModGlobal::RegistraIngresoTarea();
    ModGlobal::RegistraEgreso();
    const long propio = data::loginValues().gIdControlAcceso;
    DB_Dll::shared().CierraConexion();
    ModGlobal::gDBEstadisticas->CierraConexion();
    // Read with the dialect loaded: the demo's text columns use its collation.
    const auto leer = [&](const std::string &sql) {
        return testsupport::runCommand(
                   {"sqlite3", "-batch", "-cmd", std::string(".load ") + TSQL_EXTENSION_PATH, base(), sql},
                   folder_ + "/shell.err")
            .value_or("(the shell failed)");
    };
    EXPECT_EQ(leer("PRAGMA quick_check"), "ok\n");
    EXPECT_EQ(leer("SELECT count(*) FROM CONTROL_ACCESO WHERE EGRESO IS NOT NULL AND (Maquina = 'PUESTO2' OR ID = " +
                   std::to_string(propio) + ")"),
              "2\n");
}

} // namespace
