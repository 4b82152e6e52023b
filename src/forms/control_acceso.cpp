/*
 * Drives the login dialog through a VistaAcceso view. Loading fills the list of registered
 * databases and puts prompts into blank boxes. Picking an entry copies its server, port and
 * database into the boxes. Accepting stores the typed credentials, registers the connection when
 * the bases file is missing, and hides the view. CmdRegistrar_Click runs the registration as
 * numbered steps: it tests the connection, falls back to the shared DB_Dll connection, then
 * records the entry at once or leaves it pending for start-up.
 */
#include "forms/control_acceso.h"

#include "data/connection_texts.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/acceso_directo.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "services/file_services.h"
#include "startup/alta_pendiente.h"
#include "startup/lbm_common.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <unistd.h>

const char *const ControlAcceso::Marca = "Trelvox";
const char *const ControlAcceso::DireccionWeb = "https://trelvox.example";

namespace {

// Errors of the registration that are part of its normal course (a close of
// an already closed connection, the service answers of the original's server
// start) and only move it on to the next statement.
bool seSigueConElSiguiente(std::int32_t numero)
{
    return numero == 3704 || numero == 1056 || numero == 440 || numero == 20480 ||
           numero == static_cast<std::int32_t>(0x80070420u);
}

QString q(const std::string &texto)
{
    return QString::fromStdString(texto);
}

} // namespace

ControlAcceso::ControlAcceso(VistaAcceso &vista) : vista_(vista) {}

void ControlAcceso::Cargar()
{
    llenarlist();
    MensajeInicial(data::LoginBox::TxtUserId);
    MensajeInicial(data::LoginBox::TxtUserPassword);
    MensajeInicial(data::LoginBox::TxtDbName);
    MensajeInicial(data::LoginBox::TxtServidor);
}

std::string ControlAcceso::MensajeDe(data::LoginBox caja)
{
    switch (caja) {
    case data::LoginBox::TxtUserId:
        return "Ingrese el usuario";
    case data::LoginBox::TxtDbName:
        return "ingrese el nombre de la base de datos";
    case data::LoginBox::TxtServidor:
        return "ingrese el nombre del servidor e instancia";
    default:
        return {};
    }
}

void ControlAcceso::MensajeInicial(data::LoginBox caja)
{
    // Setting the placeholder raises the box's own change event, which comes
    // back here.
    if (enMensajeInicial_)
        return;
    enMensajeInicial_ = true;
    const std::string mensaje = MensajeDe(caja);
    const std::string actual = vista_.texto(caja);
    // The prompt goes back only when the box is blank or already shows it, so typed text is kept.
    // The marked length is that of the trimmed prompt, which is 0 for the password box with its
    // empty prompt.
    if (rt::Trim(actual).empty() || actual == mensaje) {
        vista_.ponerTexto(caja, mensaje);
        vista_.marcarMensaje(caja, static_cast<int>(rt::Len(rt::Trim(vista_.texto(caja)))));
    }
    enMensajeInicial_ = false;
}

void ControlAcceso::llenarlist()
{
    const ArchivoBases::Lista lista = archivo_.Claves();
    vista_.mostrarLista(lista.claves);
    // With an incomplete or empty list nothing is selected, and the boxes keep what they hold.
    if (!lista.completa || lista.claves.empty())
        return;
    // Selecting the first entry is a click on it.
    vista_.seleccionar(0);
    lstBases_Click();
}

std::optional<RegistroBase> ControlAcceso::DatosBase(const std::string &Nombre)
{
    return archivo_.DatosBase(Nombre);
}

void ControlAcceso::AsignarDatosBase()
{
    // An entry no longer in the file gives empty boxes.
    const RegistroBase registro = DatosBase(rt::Trim(vista_.entradaSeleccionada())).value_or(RegistroBase{});
    std::string servidor = registro.servidor;
    const std::size_t dosPuntos = servidor.find(':');
    // A "server:port" entry is split; for example, "srv1:1500" gives server "SRV1" and port
    // "1500". An embedded-server name keeps its colon. Without a split, puerto_ keeps its earlier
    // value.
    if (dosPuntos != std::string::npos && !ArchivoBases::EsServidorIncrustado(servidor)) {
        puerto_ = servidor.substr(dosPuntos + 1);
        servidor = rt::UCase(rt::Trim(servidor.substr(0, dosPuntos)));
    }
    vista_.ponerTexto(data::LoginBox::TxtServidor, servidor);
    // User and password are always cleared, so a choice from the list never carries credentials
    // over.
    vista_.ponerTexto(data::LoginBox::TxtUserId, {});
    vista_.ponerTexto(data::LoginBox::TxtUserPassword, {});
    vista_.ponerTexto(data::LoginBox::TxtDbName, registro.base);
    vista_.ponerTexto(data::LoginBox::TxtPuerto, puerto_);
}

void ControlAcceso::lstBases_DblClick()
{
    AsignarDatosBase();
    // The boxes have just been filled with an empty user and password, and those empty values are
    // what the accept stores.
    bcAceptar_Click();
}

void ControlAcceso::bcAceptar_Click()
{
    data::LoginValues &login = data::loginValues();
    login.gUsuarioLogeado = vista_.texto(data::LoginBox::TxtUserId);
    login.gPasswordLogeado = vista_.texto(data::LoginBox::TxtUserPassword);
    // Aceptar is set before the registration runs, so it stays true even when the registration
    // reports a failure.
    Aceptar = true;
    RegistrarBases();
    vista_.ocultar();
}

void ControlAcceso::bcCancelar_Click()
{
    Aceptar = false;
    vista_.ocultar();
}

void ControlAcceso::RegistrarBases()
{
    // Registration happens only while the bases file does not exist.
    if (ModGlobal::ExisteArchivoSinComillas(ArchivoBases::Ruta()))
        return;
    // The same connection, tested on an earlier attempt of this login, waits
    // for its user: testing it again would close the shared connection the
    // start-up is checking the user on.
    const std::string clave =
        ArchivoBases::ClaveConexion(vista_.texto(data::LoginBox::TxtDbName), vista_.texto(data::LoginBox::TxtServidor));
    if (LBM_Common::HayAltaPendiente(clave))
        return;
    // The record is written once the start-up accepts the user; until then the
    // boxes keep what was typed, as the callers read them next.
    registroDiferido_ = true;
    // registroDiferido_ is true only around this call, so agregarRegistro leaves a pending entry
    // here. When CmdRegistrar_Click runs on its own, it writes the record directly.
    CmdRegistrar_Click();
    registroDiferido_ = false;
}

bool ControlAcceso::ExisteBaseDeDatos(const std::string &Servidor, const std::string &Db, const std::string &Usuario,
                                      const std::string &Password, const std::string &Proveedor)
{
    DB_Dll &db = DB_Dll::shared();
    try {
        if (db.gOpenFlag)
            db.gCnn.close();
        // Typed values cannot add settings of their own to the text.
        const std::string texto =
            "PROVIDER=" + data::connectionValue(Proveedor) + ";" + "Server=" + data::connectionValue(Servidor) + ";" +
            "Database =" + data::connectionValue(Db) + ";" + "UId=" + data::connectionValue(Usuario) + ";" +
            "Pwd=" + data::connectionValue(Password) + ";";
        // A failure to open or to close is caught and gives false. On success the connection is
        // left closed, and gOpenFlag is not touched.
        db.gCnn.open(texto, {}, {}, -1);
        db.gCnn.close();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void ControlAcceso::agregarRegistro(const std::string &clave, const std::string &servidor)
{
    const std::string base = vista_.texto(data::LoginBox::TxtDbName);
    // A deferred entry is handed to start-up with the database name in all three name fields;
    // otherwise the entry is written at once.
    if (registroDiferido_) {
        LBM_Common::DejarAltaPendiente({clave, base, base, base, servidor});
        return;
    }
    const bool oracle = false;
    LBM_Common::AgregarBaseRegistrada(clave, base, base, base, servidor, {}, oracle);
}

// "ODBC.exe" is a separate program of the suite that registers the connection
// with the workstation's data sources. It gets the connection as one argument
// and nobody waits for it.
void ControlAcceso::iniciarOdbc(const std::string &servidor)
{
    const std::string carpeta = platform::programFolder();
    const std::string ruta = platform::findFileNoCase(carpeta, "ODBC.exe");
    std::error_code ec;
    // A missing or non-executable program is skipped silently; only a failed start raises error
    // 53.
    if (!std::filesystem::is_regular_file(ruta, ec) || ::access(ruta.c_str(), X_OK) != 0)
        return;
    const std::string argumento = "Server=" + servidor + ";DB=" + DB_Dll::shared().gDBName + ";";
    if (!QProcess::startDetached(q(ruta), QStringList{q(argumento)}, q(carpeta)))
        throw rt::Error(53, "File not found", "trelvox");
}

void ControlAcceso::CmdRegistrar_Click()
{
    enum Paso {
        Clave,
        Duplicado,
        Puerto,
        Recortes,
        Prueba,
        AgregarProbada,
        CerrarAntes,
        Respaldo,
        AgregarRespaldo,
        Odbc,
        Cerrar,
        MarcarCerrada,
        Lista,
        Fin
    };
    DB_Dll &db = DB_Dll::shared();
    std::string clave;
    std::string servidor;
    // Steps run in enum order, each going to paso + 1 unless it picks another, and a return ends
    // the sequence. A successful Prueba jumps to AgregarProbada and then to Odbc, skipping
    // CerrarAntes through AgregarRespaldo; a failed test goes to CerrarAntes.
    int paso = Clave;
    while (paso != Fin) {
        int siguiente = paso + 1;
        try {
            switch (paso) {
            case Clave:
                clave = ArchivoBases::ClaveConexion(vista_.texto(data::LoginBox::TxtDbName),
                                                    vista_.texto(data::LoginBox::TxtServidor));
                break;
            case Duplicado:
                // An existing entry with a non-blank server counts as a duplicate and ends the
                // registration with a notice.
                if (const std::optional<RegistroBase> registro = DatosBase(clave);
                    registro && !rt::Trim(registro->servidor).empty()) {
                    ui::dialogs().msgBox("La conexion que intenta registrar ya existe ", vb::Information, "Atencion");
                    return;
                }
                break;
            case Puerto: {
                const rt::Currency valor = Dll_Funciones().ValorMoneda(vista_.texto(data::LoginBox::TxtPuerto));
                // A port whose currency value is zero becomes 1433; any other value is turned back
                // into text.
                puerto_ = valor == rt::Currency() ? std::string("1433") : rt::CStr(rt::Variant(valor));
                break;
            }
            case Recortes:
                // The trimmed texts are written back into the boxes, so the later steps and the
                // caller read them trimmed.
                for (data::LoginBox caja : {data::LoginBox::TxtServidor, data::LoginBox::TxtUserId,
                                            data::LoginBox::TxtUserPassword, data::LoginBox::TxtDbName})
                    vista_.ponerTexto(caja, rt::Trim(vista_.texto(caja)));
                servidor = vista_.texto(data::LoginBox::TxtServidor);
                break;
            case Prueba: {
                const std::string base = rt::UCase(vista_.texto(data::LoginBox::TxtDbName));
                // The test uses the upper-cased database name as database, user and password
                // alike, with the SQLOLEDB provider.
                siguiente = ExisteBaseDeDatos(servidor, base, base, base, "SQLOLEDB") ? AgregarProbada : CerrarAntes;
                break;
            }
            case AgregarProbada:
                agregarRegistro(clave, servidor);
                siguiente = Odbc;
                break;
            case CerrarAntes:
                if (db.gOpenFlag)
                    db.gCnn.close();
                break;
            case Respaldo:
                db.gServidor = vista_.texto(data::LoginBox::TxtServidor);
                db.gUsuario = vista_.texto(data::LoginBox::TxtUserId);
                db.gUserPassWord = vista_.texto(data::LoginBox::TxtUserPassword);
                db.gDBName = vista_.texto(data::LoginBox::TxtDbName);
                // The fallback opens the shared connection with the typed server, user and
                // password, and the next step reads the outcome from gOpenFlag.
                db.OpenServerADODB(false, 3, {}, true, true);
                break;
            case AgregarRespaldo:
                // A failed fallback ends the registration with a notice, before ODBC.exe is
                // started.
                if (!db.gOpenFlag) {
                    ui::dialogs().msgBox("NO SE PUDO CONECTAR AL SERVIDOR " +
                                             vista_.texto(data::LoginBox::TxtServidor) +
                                             " VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO",
                                         vb::Information, "AVISO AL OPERADOR");
                    return;
                }
                agregarRegistro(clave, servidor);
                break;
            case Odbc:
                iniciarOdbc(servidor);
                break;
            case Cerrar:
                // The shared connection is closed whichever path led here.
                db.gCnn.close();
                break;
            // The shared connection was closed above: its flag says so too.
            case MarcarCerrada:
                db.gOpenFlag = false;
                break;
            case Lista:
                // The list is reloaded so that a new entry shows. With a complete, non-empty list
                // this also selects the first entry and runs its click.
                llenarlist();
                break;
            default:
                break;
            }
        } catch (const std::exception &excepcion) {
            // Errors of the runtime's own type keep their number; any other exception is converted
            // by StepRunner so that its number can be checked.
            const auto *propio = dynamic_cast<const rt::Error *>(&excepcion);
            const rt::Error error = propio ? *propio : rt::StepRunner::asError(excepcion);
            if (!seSigueConElSiguiente(error.number())) {
                LBM_Common::MostrarErrorRegistro(error);
                // The rest of the registration is skipped up to the program
                // "ODBC.exe"; from there on every statement is tried once.
                if (paso < Odbc)
                    siguiente = Odbc;
            }
        }
        paso = siguiente;
    }
}

void ControlAcceso::CmdLineaComando_Click()
{
    AccesoDirecto::Crear(vista_.texto(data::LoginBox::TxtServidor), vista_.texto(data::LoginBox::TxtDbName),
                         vista_.texto(data::LoginBox::TxtUserId));
}

void ControlAcceso::Label8_Click()
{
    ModGlobal::EjecutarArchivo(DireccionWeb, true);
}

bool ControlAcceso::EjecutarCmdRegDB(const std::string &Archivo, std::string &ErrDevuelto)
{
    // The command line is split by Qt's quoting rules: the first part is the program and the rest
    // are its arguments.
    QStringList partes = QProcess::splitCommand(q(Archivo));
    QProcess proceso;
    if (!partes.isEmpty()) {
        const QString programa = partes.takeFirst();
        proceso.start(programa, partes);
    }
    // An empty command leaves the program unset and is reported like a start failure.
    if (proceso.program().isEmpty() || !proceso.waitForStarted()) {
        ErrDevuelto = "Error al ejecutar el comando";
        return false;
    }
    // The window keeps answering while the command runs.
    while (proceso.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents();
        proceso.waitForFinished(20);
    }
    // The call returns only after the process has ended; the result is true whatever the exit
    // code.
    return true;
}
