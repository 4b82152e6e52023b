// The program's end seen from outside, as a backup or the next workstation
// finds the database afterwards. The real program (its start from the command
// text, the main window, the report driver and engine with the engine's own
// connections, the lookup box with its own) runs in a process of its own and
// leaves through a way the operator meets; the program's end runs no
// destructor, so whatever it does not close stays open until the process is
// gone. Its files are then read from this process: every database must stand
// whole in its own file, with no log or index left beside it, and a copy of
// the file alone must hold what the session held at its end (the access
// log's exit time among it).
#include "db/demo_fixture.h"
#include "platform/mail/smtp_fixture.h"

#include "case_name.h"
#include "command.h"
#include "print_dialog_steps.h"
#include "print_server.h"
#include "qt_application.h"
#include "real_desktop.h"
#include "scratch_folder.h"
#include "several_programs.h"
#include "waiting.h"

#include "controls/lookup/busqueda_codigo_qt.h"
#include "data/connection_texts.h"
#include "data/date_literal.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "forms/contexto_formularios.h"
#include "forms/servicios_formulario.h"
#include "lookup_lists/dll_consulta.h"
#include "platform/errors/end_program.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/data_connector.h"
#include "platform/report/qt/preview_service.h"
#include "platform/report/qt/preview_window.h"
#include "platform/report/qt/print_services.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "report_form/impresor_destino.h"
#include "report_form/rp_trelvox.h"
#include "report_form/rt_crystal2.h"
#include "report_form/salida_mail.h"
#include "sending/frm_enviar.h"
#include "startup/liberar_objetos.h"
#include "startup/verifica_conexion.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

// What the operator does before leaving.
enum class Antes { Pantalla, Impresora, Mensaje, Consulta };
// How the program ends: "Cerrar" on the toolbar (the unload writes the exit
// time and releases the shared objects), or the server lost while a second
// report starts and the reconnection refused with "No" (no unload at all).
enum class Fin { Cerrar, ServidorPerdido };

struct Caso
{
    const char *nombre;
    Antes antes;
    Fin fin;
};

void PrintTo(const Caso &c, std::ostream *os)
{
    testsupport::printCase(c.nombre, os);
}

const Caso Casos[] = {
    {"screen report then Cerrar", Antes::Pantalla, Fin::Cerrar},
    {"printer report then Cerrar", Antes::Impresora, Fin::Cerrar},
    {"mailed report then Cerrar", Antes::Mensaje, Fin::Cerrar},
    {"lookup list then Cerrar", Antes::Consulta, Fin::Cerrar},
    {"screen report then server lost", Antes::Pantalla, Fin::ServidorPerdido},
    {"lookup list then server lost", Antes::Consulta, Fin::ServidorPerdido},
};

// Files of the shared folder: the program folder, the boxes shown (one a
// line, as they came), and what the session held at its end.
constexpr const char *Programa = "programa";
constexpr const char *Cajas = "cajas";
constexpr const char *Sesion = "sesion";
// Written among the boxes once the way out starts.
constexpr const char *MarcaSalida = "--- salida";

std::string unaLinea(std::string texto)
{
    for (char &c : texto)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return texto;
}

// The boxes the program shows, each written down as it comes (the process
// ends without flushing anything of ours), then answered by the script.
class CajasAnotadas : public ui::DialogService
{
public:
    explicit CajasAnotadas(std::string archivo) : archivo_(std::move(archivo)) {}

    void anotar(const std::string &linea) const { std::ofstream(archivo_, std::ios::app) << linea << '\n'; }

    int msgBox(const std::string &prompt, int style, const std::string &title) override
    {
        anotar(title + "\t" + unaLinea(prompt));
        return guion.msgBox(prompt, style, title);
    }
    std::string inputBox(const std::string &prompt, const std::string &title, const std::string &texto) override
    {
        anotar(title + "\t" + unaLinea(prompt));
        return guion.inputBox(prompt, title, texto);
    }
    std::string openFile(const ui::FileChoice &eleccion) override
    {
        anotar(eleccion.title + "\t(abrir)");
        return guion.openFile(eleccion);
    }
    std::string saveFile(const ui::FileChoice &eleccion) override
    {
        anotar(eleccion.title + "\t(guardar)");
        return guion.saveFile(eleccion);
    }
    std::vector<std::string> openFiles(const ui::FileChoice &eleccion) override
    {
        anotar(eleccion.title + "\t(abrir varios)");
        return guion.openFiles(eleccion);
    }
    int showModal(ui::ModalForm &form) override
    {
        anotar(form.formName() + "\t(ventana)");
        return guion.showModal(form);
    }
    void showModeless(ui::ModalForm &form) override
    {
        anotar(form.formName() + "\t(ventana)");
        guion.showModeless(form);
    }
    void timedMessage(ui::ModalForm &ventana, const std::string &texto, int estilo, const std::string &titulo,
                      int segundos) override
    {
        anotar(titulo + "\t" + unaLinea(texto));
        guion.timedMessage(ventana, texto, estilo, titulo, segundos);
    }

    ui::ScriptedDialogs guion;

private:
    std::string archivo_;
};

// Every table of a database file, its rows counted and each row's values
// hashed and summed, so that neither side relies on the order rows come in.
using Contenido = std::map<std::string, std::pair<long, std::uint64_t>>;

Contenido contenido(const std::string &archivo)
{
    const demotest::Db db(archivo);
    Contenido tablas;
    for (const demotest::Row &t : db.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        auto &[filas, suma] = tablas[t[0].text];
        for (const demotest::Row &fila : db.rows("SELECT * FROM \"" + t[0].text + "\"")) {
            std::uint64_t h = 1469598103934665603ull;
            for (const demotest::Cell &c : fila) {
                for (unsigned char b : (c.null ? std::string("\x01null") : "\x02" + c.text))
                    h = (h ^ b) * 1099511628211ull;
                h = (h ^ 0xFF) * 1099511628211ull;
            }
            ++filas;
            suma += h;
        }
    }
    return tablas;
}

std::string leer(const std::string &archivo)
{
    std::ifstream in(archivo);
    std::stringstream texto;
    texto << in.rdbuf();
    return texto.str();
}

std::vector<std::string> lineas(const std::string &archivo)
{
    std::vector<std::string> todas;
    std::ifstream in(archivo);
    for (std::string l; std::getline(in, l);)
        todas.push_back(l);
    return todas;
}

// What the session held: its access-log row and every table of each
// database of the program folder, written where the process that started it
// reads it afterwards.
void escribirSesion(const std::string &compartida)
{
    std::ofstream out(compartida + "/" + Sesion, std::ios::trunc);
    const std::string carpeta = compartida + "/" + Programa;
    out << "acceso\t" << data::loginValues().gIdControlAcceso << '\n';
    for (const fs::directory_entry &e : fs::directory_iterator(carpeta)) {
        if (e.path().extension() != ".db")
            continue;
        for (const auto &[tabla, filas] : contenido(e.path().string()))
            out << "tabla\t" << e.path().filename().string() << '\t' << tabla << '\t' << filas.first << '\t'
                << filas.second << '\n';
    }
}

report::PreviewWindow *vistaPrevia()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = dynamic_cast<report::PreviewWindow *>(w); v && v->isVisible())
            return v;
    return nullptr;
}

class FinDelPrograma : public ::testing::TestWithParam<Caso>
{
protected:
    // The program in this process, up to its end.
    void programa();
    void antes(Rp_Trelvox &ventana, CajasAnotadas &cajas);
    static void servidorPerdido();

    // In the test's own process: the files the program left.
    void revisarArchivos(const std::string &compartida);
};

void FinDelPrograma::programa()
{
    const Caso &caso = GetParam();
    const std::string compartida = testsupport::sharedFolder();
    const std::string carpeta = compartida + "/" + Programa;
    // Whatever the run leaves in temporary folders stays in the shared one,
    // which the test's own process removes: nothing here is removed at the end.
    ::setenv("TMPDIR", compartida.c_str(), 1);
    ::setenv("TEMP", (compartida + "/temporal").c_str(), 1);
    ::unsetenv("TMP");
    ::setenv("COMPUTERNAME", "pc01", 1);
    ::setenv("USERNAME", "juan", 1);
    testsupport::qtApplication();
    // Until the way out, an end of the program is a failure of this process,
    // never an exit with 0.
    rt::setEndProgramThrows(true);

    // As main() sets the program up, the boxes written down and scripted.
    auto anotadas = std::make_unique<CajasAnotadas>(compartida + "/" + Cajas);
    CajasAnotadas &cajas = *anotadas;
    ui::setDialogs(std::move(anotadas));
    // Answered, so that an end which shows it still ends: the box is read
    // from the file afterwards.
    cajas.guion.alwaysAnswerFor("AVISO AL OPERADOR", vb::OK);
    forms::InstalarServiciosFormulario();
    report::setPreviewService(std::make_unique<report::QtPreviewService>());
    report::setPrintService(std::make_unique<report::QtPrintService>());
    RT_Crystal2::InstalarEnDestinoImpresion();
    RT_Crystal2::setSalidaPorMail(&report_form::SalidaPorMail);
    Dll_Funciones::setEscritorFechaSQL(&data::sqlDateLiteral);
    ModGlobal::setFuenteNombreBase([] { return DB_Dll::shared().gDBName; });
    report::setTableNames([](const std::string &tabla) { return DB_Dll::shared().TablaParaLeer(tabla); });
    // The engine keeps the program's own connector: one connection of its
    // own per logon, opened by the data layer and kept.
    report::setDataConnector(report::makeLogonConnector());
    platform::setProgramFolder(carpeta);
    platform::setExecutableName("trelvox");
    ModGlobal::setArgumentosPrograma(
        {"@Server=sqlite:" + carpeta + ";@DbName=DEMO;@Usuario=ADMIN;@Password=demo1234;@ParametroAdicional=V;"});

    Rp_Trelvox ventana;
    ventana.Form_Load();
    ASSERT_NE(data::loginValues().gIdControlAcceso, 0) << "the start wrote no access-log row";
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana, testsupport::PatienceMs));
    ventana.OptVC[0]->setChecked(true);
    ventana.OptTipo[0]->setChecked(true);
    // Every account: the title account alone has no movements.
    ventana.Campo("CUENTA_DESDE").setText("1");
    ventana.Campo("CUENTA_HASTA").setText("9");

    antes(ventana, cajas);
    if (::testing::Test::HasFatalFailure())
        return;

    cajas.anotar(MarcaSalida);
    escribirSesion(compartida);
    if (caso.fin == Fin::Cerrar) {
        // The unload writes the exit time and releases the shared objects;
        // the last step of the release, which the program leaves empty,
        // reads what the session left: nothing writes after it.
        ModGlobal::setLiberador(ModGlobal::ObjetoGlobal::DestinoImpresion,
                                [compartida] { escribirSesion(compartida); });
    }
    rt::setEndProgramThrows(false);
    DB_Dll::InstalaCierreAlTerminar();
    if (caso.fin == Fin::Cerrar) {
        ventana.TBarRep1_click("Cerrar");
    } else {
        servidorPerdido();
        cajas.guion.answerFor("Conexión a la base de datos", vb::No);
        ventana.TBarRep1_click("Pantalla");
    }
    ADD_FAILURE() << "the way out returned instead of ending the program";
}

void FinDelPrograma::antes(Rp_Trelvox &ventana, CajasAnotadas &cajas)
{
    // A report of this kind asks first whether the proforma vouchers go in.
    if (GetParam().antes != Antes::Consulta)
        cajas.guion.answerFor("Atención", vb::No);
    switch (GetParam().antes) {
    case Antes::Pantalla: {
        testsupport::OperatorSteps cerrar({[] {
            report::PreviewWindow *vista = vistaPrevia();
            if (!vista)
                return false;
            vista->close();
            return true;
        }});
        ventana.TBarRep1_click("Pantalla");
        ASSERT_TRUE(cerrar.done()) << "no preview came up; boxes:\n" << leer(testsupport::sharedFolder() + "/" + Cajas);
        return;
    }
    case Antes::Impresora:
        ventana.TBarRep1_click("Impresora");
        return;
    case Antes::Mensaje:
        // The last report went with "ENVIO AUTOMATICO" ticked: this one goes
        // without waiting for the operator.
        envios::FrmEnviar::instancia().setEnvioAutomatico(1);
        ventana.TBarRep1_click("Mensaje");
        return;
    case Antes::Consulta: {
        // A letter in the seller's field opens the lookup box over it, on
        // its own connection; F5 there opens the selection list, whose first
        // row the operator takes.
        cajas.guion.answerForm("frmConsulta", [](ui::ModalForm &f) {
            auto &lista = dynamic_cast<VentanaConsulta &>(f);
            lista.Elegida = lista.Filas.empty() ? -1 : 0;
            return 1;
        });
        QLineEdit *vendedor = ventana.CampoQt("VENDEDOR_DESDE");
        vendedor->setFocus();
        QTest::keyClicks(vendedor, "a");
        ASSERT_TRUE(ventana.BusquedaCodigo1->isVisible()) << "the lookup box did not open";
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : vendedor, Qt::Key_F5);
        ASSERT_FALSE(cajas.guion.shown().empty()) << "F5 opened no selection list";
        EXPECT_EQ(cajas.guion.last().title, "frmConsulta");
        return;
    }
    }
}

// The server goes away: the shared connection is dropped, and its connection
// text now leads to a server that is not there, so that every reopening is
// refused. The other connections of the process stay as they were.
void FinDelPrograma::servidorPerdido()
{
    DB_Dll &db = DB_Dll::shared();
    db.gCnn.close();
    db.gConnString = data::sqlServerConnectionText("sqlite:" + testsupport::sharedFolder() + "/apagado", db.gDBName,
                                                   db.gUsuario, db.gUserPassWord, db.gExtended);
}

// Logs and indexes of a database left beside it, anywhere in the folder.
std::vector<std::string> registrosDejados(const std::string &carpeta)
{
    std::vector<std::string> dejados;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(carpeta)) {
        const std::string nombre = e.path().filename().string();
        for (const char *cola : {"-wal", "-shm", "-journal"})
            if (nombre.ends_with(cola))
                dejados.push_back(fs::relative(e.path(), carpeta).string() + " (" +
                                  std::to_string(fs::file_size(e.path())) + " bytes)");
    }
    return dejados;
}

void FinDelPrograma::revisarArchivos(const std::string &compartida)
{
    const Caso &caso = GetParam();
    const std::string carpeta = compartida + "/" + Programa;

    // First of all, before anything here opens a database of the folder.
    EXPECT_EQ(registrosDejados(carpeta), std::vector<std::string>{}) << "left beside the databases";

    // The boxes of the way out: none but the reconnection question it was
    // answered "No" to (the end's "AVISO AL OPERADOR" above all).
    const std::vector<std::string> todas = lineas(compartida + "/" + Cajas);
    const auto marca = std::find(todas.begin(), todas.end(), MarcaSalida);
    ASSERT_NE(marca, todas.end()) << "the program never reached the way out";
    std::vector<std::string> alSalir;
    for (auto it = std::next(marca); it != todas.end(); ++it)
        alSalir.push_back(it->substr(0, it->find('\t')));
    const std::vector<std::string> esperadas =
        caso.fin == Fin::Cerrar ? std::vector<std::string>{} : std::vector<std::string>{"Conexión a la base de datos"};
    EXPECT_EQ(alSalir, esperadas) << "boxes after the way out started:\n" << leer(compartida + "/" + Cajas);

    // What the session held at its end.
    long acceso = 0;
    std::map<std::string, Contenido> sesion;
    for (const std::string &l : lineas(compartida + "/" + Sesion)) {
        std::istringstream campos(l);
        std::string que;
        std::getline(campos, que, '\t');
        if (que == "acceso") {
            campos >> acceso;
        } else if (que == "tabla") {
            std::string archivo, tabla;
            std::getline(campos, archivo, '\t');
            std::getline(campos, tabla, '\t');
            auto &[filas, suma] = sesion[archivo][tabla];
            campos >> filas >> suma;
        }
    }
    ASSERT_NE(acceso, 0) << "no access-log row of the session";
    ASSERT_TRUE(sesion.count("DEMO.db")) << "nothing read of the session's database";

    // Each database copied alone, as a backup takes it.
    const testsupport::ScratchFolder copia("fin-del-programa-copia-");
    for (const auto &[archivo, tablas] : sesion) {
        SCOPED_TRACE(archivo + " copied alone");
        fs::copy_file(fs::path(carpeta) / archivo, fs::path(copia.path()) / archivo);
        const std::string copiado = copia.file(archivo);
        EXPECT_EQ(demotest::Db(copiado).scalar("PRAGMA quick_check").text, "ok");
        const Contenido leido = contenido(copiado);
        for (const auto &[tabla, filas] : tablas) {
            const auto hay = leido.find(tabla);
            ASSERT_NE(hay, leido.end()) << "table " << tabla << " missing";
            EXPECT_EQ(hay->second.first, filas.first) << "rows of " << tabla;
            EXPECT_EQ(hay->second.second, filas.second) << "values of " << tabla;
        }
    }
    const demotest::Db demo(copia.file("DEMO.db"));
    const std::vector<demotest::Row> fila =
        demo.rows("SELECT Usuario, EGRESO FROM CONTROL_ACCESO WHERE ID = " + std::to_string(acceso));
    ASSERT_EQ(fila.size(), 1u) << "the session's access-log row is not in the copy";
    EXPECT_EQ(fila[0][0].text, "ADMIN");
    // The exit time is written by the unload alone.
    EXPECT_EQ(fila[0][1].null, caso.fin != Fin::Cerrar) << "EGRESO: " << fila[0][1].text;
}

TEST_P(FinDelPrograma, EveryDatabaseStandsWholeInItsOwnFileAfterTheEnd)
{
    if (testsupport::programNumber()) {
        // What stops the program before its end is told by name, with the
        // boxes it showed.
        try {
            programa();
        } catch (const rt::ProgramEnded &e) {
            ADD_FAILURE() << "the program ended (" << e.code << ") before the way out; boxes:\n"
                          << leer(testsupport::sharedFolder() + "/" + Cajas);
        } catch (const ui::UnexpectedDialog &e) {
            ADD_FAILURE() << "a box nobody expected: " << e.description;
        }
        return;
    }
    const Caso &caso = GetParam();

    std::unique_ptr<testsupport::PrintServer> impresora;
    if (caso.antes == Antes::Impresora) {
        if (const std::string por = testsupport::PrintServer::missing(); !por.empty())
            GTEST_SKIP() << "No print server to print on: " << por;
        // Started here: the program's process reaches it through the
        // environment it inherits.
        impresora = std::make_unique<testsupport::PrintServer>();
        ASSERT_TRUE(impresora->start()) << impresora->error();
        ASSERT_TRUE(impresora->addQueue("PDF") && impresora->setDefault("PDF")) << impresora->error();
    }

    const testsupport::ScratchFolder compartida("fin-del-programa-");
    const std::string carpeta = compartida.file(Programa);
    fs::create_directory(carpeta);
    fs::create_directory(compartida.file("temporal"));
    for (const char *base : {"DEMO.db", "KV_ESTADISTICAS.db"})
        fs::copy_file(fs::path(demotest::demoFolder()) / base, fs::path(carpeta) / base);
    for (const fs::directory_entry &e : fs::directory_iterator(TRELVOX_REPORTS_DIR))
        if (e.path().extension() == ".rpt")
            fs::copy_file(e.path(), fs::path(carpeta) / e.path().filename());

    std::size_t correos = 0;
    if (caso.antes == Antes::Mensaje) {
        const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
        correos = servidor.saved().size();
        // The mail account of the settings, on the local test server; the
        // demo administrator has none of his own.
        const demotest::Db demo(carpeta + "/DEMO.db");
        demo.exec("UPDATE ta_usuarios SET eMail_Server = NULL, email_usuario = NULL, email_Password = NULL, "
                  "email_ServerOtro = NULL, email_de = NULL WHERE nombre = 'ADMIN'");
        const std::pair<const char *, std::string> ajustes[] = {
            {"email_server", "OTRO"},
            {"email_usuario", mailtest::User},
            {"email_password", mailtest::Password},
            {"eMail_OtroServer", "127.0.0.1"},
            {"email_puerto", std::to_string(servidor.plain())},
            {"eMail_SSL", "NO"},
            {"email_de", "ventas@estudio.example"},
            {"EMAIL_PARATRELVOX", "cliente@estudio.example"},
            {"EMAIL_ASUNTOTRELVOX", "Saldos de clientes"},
        };
        for (const auto &[clave, valor] : ajustes) {
            demo.exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '" + std::string(clave) + "'");
            demo.exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('" + std::string(clave) + "', '" +
                      valor + "', '')");
        }
    }

    const std::vector<testsupport::ProgramEnd> fines = testsupport::runPrograms(compartida.path(), 1);
    ASSERT_EQ(fines.size(), 1u);
    const testsupport::ProgramEnd &fin = fines.front();
    ASSERT_TRUE(fin.ok) << "the program's process failed:\n" << fin.output;
    // A test that ran to its end would have said so: the process ended in
    // the middle of it, through the program's end.
    EXPECT_EQ(fin.output.find("[  PASSED  ]"), std::string::npos) << fin.output;

    revisarArchivos(compartida.path());

    if (impresora) {
        EXPECT_TRUE(impresora->waitPrinted("PDF")) << impresora->error();
        EXPECT_EQ(impresora->completedJobs("PDF"), 1);
    }
    if (caso.antes == Antes::Mensaje) {
        EXPECT_EQ(mailtest::SmtpServer::instance().saved().size(), correos + 1) << "the report's mail";
    }
}

INSTANTIATE_TEST_SUITE_P(Salidas, FinDelPrograma, ::testing::ValuesIn(Casos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return testsupport::caseName(i.param.nombre); });

// The program as its user starts it: the program itself (its own main()
// and every step it takes there) on a real desktop, given the demo's
// command text, worked through the keyboard and the mouse, and left by Esc.
class ProgramaReal
{
public:
    // The program and what it reads beside it (reports, toolbars, icons)
    // copied into `carpeta`, where the databases lie: the program's folder
    // is the one it runs from.
    ProgramaReal(const std::string &carpeta, const std::string &temporal, const std::string &salida)
    {
        namespace fs = std::filesystem;
        for (const fs::directory_entry &e : fs::directory_iterator(TRELVOX_REPORTS_DIR)) {
            const std::string ext = e.path().extension().string();
            if (ext == ".rpt" || ext == ".json")
                fs::copy_file(e.path(), fs::path(carpeta) / e.path().filename());
        }
        fs::copy(fs::path(TRELVOX_REPORTS_DIR) / "img_menu", fs::path(carpeta) / "img_menu",
                 fs::copy_options::recursive);
        const std::string programa = carpeta + "/trelvox";
        fs::copy_file(TRELVOX_PROGRAM, programa);
        std::string texto =
            "@Server=sqlite:" + carpeta + ";@DbName=DEMO;@Usuario=ADMIN;@Password=demo1234;@ParametroAdicional=V;";
        // Its temporary files, and the mark that refuses a second copy, in
        // the test's own folder; the desktop's display, unscaled.
        std::vector<std::string> entorno;
        for (char **e = environ; *e; ++e) {
            const std::string_view v(*e);
            if (!v.starts_with("TMPDIR=") && !v.starts_with("TEMP=") && !v.starts_with("TMP=") &&
                !v.starts_with("QT_SCALE_FACTOR="))
                entorno.emplace_back(v);
        }
        entorno.insert(entorno.end(), {"TMPDIR=" + temporal, "TEMP=" + temporal, "QT_SCALE_FACTOR=1"});
        std::vector<char *> envp;
        for (std::string &e : entorno)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string nombre = programa;
        char *argv[] = {nombre.data(), texto.data(), nullptr};
        posix_spawn_file_actions_t acciones;
        posix_spawn_file_actions_init(&acciones);
        posix_spawn_file_actions_addopen(&acciones, STDOUT_FILENO, salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&acciones, STDOUT_FILENO, STDERR_FILENO);
        if (::posix_spawn(&pid_, programa.c_str(), &acciones, nullptr, argv, envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&acciones);
    }
    ~ProgramaReal()
    {
        if (pid_ > 0 && !termino()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ProgramaReal(const ProgramaReal &) = delete;
    ProgramaReal &operator=(const ProgramaReal &) = delete;

    bool empezo() const { return pid_ > 0; }
    bool termino()
    {
        if (estado_ < 0 && ::waitpid(pid_, &estado_, WNOHANG) != pid_)
            estado_ = -1;
        return estado_ >= 0;
    }
    // How it ended: its exit code, or "signal <n>".
    std::string fin() const
    {
        return WIFEXITED(estado_) ? std::to_string(WEXITSTATUS(estado_))
                                  : "signal " + std::to_string(WTERMSIG(estado_));
    }

private:
    pid_t pid_ = -1;
    int estado_ = -1;
};

std::string xdotool(const std::vector<std::string> &palabras)
{
    std::vector<std::string> orden{"xdotool"};
    orden.insert(orden.end(), palabras.begin(), palabras.end());
    std::string dicho = testsupport::runCommand(orden).value_or("");
    while (!dicho.empty() && dicho.back() == '\n')
        dicho.pop_back();
    return dicho;
}

// The title of the window the window manager holds active.
std::string ventanaActiva()
{
    return xdotool({"getactivewindow", "getwindowname"});
}

// The toolbar's buttons ("Pantalla" to "Cerrar") of the program's window
// `ventana` as the screen shows them: greyed while an action runs, when the
// window drops every key and click.
QImage botonera(const std::string &ventana)
{
    const QImage todo = QGuiApplication::primaryScreen()->grabWindow(std::stoul(ventana)).toImage();
    return todo.copy(0, 0, std::min(todo.width(), 330), std::min(todo.height(), 60));
}

// The highest access-log row of a database file.
long ultimoAcceso(const std::string &archivo)
{
    return std::atol(demotest::Db(archivo).scalar("SELECT COALESCE(MAX(ID), 0) FROM CONTROL_ACCESO").text.c_str());
}

// The program started as its user starts it, with the report engine's
// connection open on the file after a report to the screen, ended by Esc
// (the toolbar's "Cerrar"): main()'s own steps close every connection at
// the end, and the database stands whole in its own file, the session's
// access-log row and exit time among its rows, nothing beside it.
TEST(FinDelProgramaReal, AfterAReportAndEscEveryDatabaseStandsWholeInItsOwnFile)
{
    if (const std::string falta = testsupport::RealDesktop::missingPrograms(); !falta.empty())
        GTEST_SKIP() << "A real desktop needs " << falta << ", which this machine lacks (scripts/setup installs them)";
    ASSERT_EQ(testsupport::RealDesktop::start(), "");
    // This process looks at the screen as the operator does.
    testsupport::qtApplication();
    const testsupport::ScratchFolder compartida("fin-del-programa-real-");
    const std::string carpeta = compartida.file(Programa);
    fs::create_directory(carpeta);
    fs::create_directory(compartida.file("temporal"));
    for (const char *base : {"DEMO.db", "KV_ESTADISTICAS.db"})
        fs::copy_file(fs::path(demotest::demoFolder()) / base, fs::path(carpeta) / base);
    const long antes = ultimoAcceso(carpeta + "/DEMO.db");
    const std::string salida = compartida.file("salida");

    ProgramaReal programa(carpeta, compartida.file("temporal"), salida);
    ASSERT_TRUE(programa.empezo()) << "the program could not be started";
    // "" once `listo` holds, else what went wrong, with what the program said.
    const auto paso = [&](const std::string &que, const std::function<bool()> &listo) -> std::string {
        if (testsupport::waitUntil([&] { return listo() || programa.termino(); }) && !programa.termino())
            return "";
        return que + "; the active window: \"" + ventanaActiva() + "\"; the program said:\n" + leer(salida);
    };
    const auto activa = [&](const std::string &titulo) { return [titulo] { return ventanaActiva() == titulo; }; };
    // The main window, and the account range typed into "Cuenta", where the
    // window puts the caret: every account (the title account alone has no
    // movements).
    ASSERT_EQ(paso("the main window never came up", activa("Reportes de Ventas")), "");
    const std::string ventana = xdotool({"getactivewindow"});
    xdotool({"type", "--delay", "30", "1"});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "30", "9"});
    // The toolbar as the idle window draws it, the pointer off it: the
    // same look twice running.
    xdotool({"mousemove", "0", "0"});
    QImage libre = botonera(ventana);
    ASSERT_EQ(paso("the toolbar never settled",
                   [&] {
                       QImage ahora = botonera(ventana);
                       const bool igual = ahora == libre;
                       libre = std::move(ahora);
                       return igual;
                   }),
              "");
    // "Pantalla", the toolbar's first button, has no key: clicked.
    xdotool({"mousemove", "--window", ventana, "36", "25", "click", "1", "mousemove", "0", "0"});
    ASSERT_EQ(paso("\"Pantalla\" asked nothing", activa("Atención")), "");
    // The proforma vouchers stay out: "No".
    xdotool({"key", "Tab"});
    xdotool({"key", "space"});
    ASSERT_EQ(paso("no preview came up", activa("Cuenta Corriente")), "");
    xdotool({"key", "Escape"});
    ASSERT_EQ(paso("the preview did not give the main window back", activa("Reportes de Ventas")), "");
    // The action ends a moment after its preview, and until then the window
    // drops every key: once the toolbar is drawn as before, Esc is the
    // toolbar's "Cerrar".
    ASSERT_EQ(paso("the toolbar stayed greyed", [&] { return botonera(ventana) == libre; }), "");
    xdotool({"key", "Escape"});
    ASSERT_TRUE(testsupport::waitUntil([&] { return programa.termino(); }))
        << "Esc did not end the program; the active window: \"" << ventanaActiva() << "\"";
    EXPECT_EQ(programa.fin(), "0") << leer(salida);

    // First of all, before anything here opens a database of the folder.
    EXPECT_EQ(registrosDejados(carpeta), std::vector<std::string>{}) << "left beside the databases";
    const testsupport::ScratchFolder copia("fin-del-programa-real-copia-");
    for (const char *base : {"DEMO.db", "KV_ESTADISTICAS.db"}) {
        SCOPED_TRACE(std::string(base) + " copied alone");
        fs::copy_file(fs::path(carpeta) / base, fs::path(copia.path()) / base);
        EXPECT_EQ(demotest::Db(copia.file(base)).scalar("PRAGMA quick_check").text, "ok");
    }
    const std::vector<demotest::Row> sesion =
        demotest::Db(copia.file("DEMO.db"))
            .rows("SELECT Usuario, EGRESO FROM CONTROL_ACCESO WHERE ID > " + std::to_string(antes));
    ASSERT_EQ(sesion.size(), 1u) << "the session's access-log row is not in the file alone";
    EXPECT_EQ(sesion[0][0].text, "ADMIN");
    EXPECT_FALSE(sesion[0][1].null) << "the exit time is not in the file alone";
}

} // namespace
