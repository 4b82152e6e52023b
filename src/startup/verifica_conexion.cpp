// The start-up sequence. Every operation runs as one step under a single
// handler: the notice window is closed, error 5 (an invalid call or argument)
// skips the failing operation and the sequence goes on without the notice,
// and any other error ends the program without a message.
#include "startup/verifica_conexion.h"

#include "data/connection_texts.h"
#include "data/db_dll.h"
#include "data/login_form.h"
#include "data/login_values.h"
#include "data/sql_value.h"
#include "lookup_lists/dll_consulta.h"
#include "lookup_lists/genera_archivo_busquedas.h"
#include "platform/errors/end_program.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/report/destino_impresion.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/notice_display.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/dll_ini.h"
#include "platform/utility/program_folder.h"
#include "services/accion_comprobante.h"
#include "services/cfg_mas_usadas.h"
#include "services/settings.h"
#include "startup/alta_pendiente.h"
#include "startup/aviso_objetos_propios.h"
#include "startup/claves_inicio.h"
#include "startup/conectar_estadisticas.h"
#include "startup/ingreso_egreso.h"
#include "startup/usuario_valido.h"

#include <filesystem>

namespace ModGlobal {

ValoresInicio &valoresInicio()
{
    static ValoresInicio valores;
    return valores;
}

namespace {

std::vector<std::string> &argumentos()
{
    static std::vector<std::string> lista;
    return lista;
}

// The password stored in the user row is taken for this marker.
constexpr const char *ClaveDeLaFila = "* *";
constexpr const char *CRLF = "\r\n";

void cerrarCartel()
{
    try {
        ui::noticeDisplay().CartelCerrar();
    } catch (const std::exception &) {
    }
}

int manejador(const rt::Error &error)
{
    cerrarCartel();
    if (error.number() == rt::errnum::InvalidProcedureCall)
        return vb::Ignore;
    rt::EndProgram();
}

class Inicio
{
public:
    Inicio(std::string &ConnString, long lCursor) : run_(manejador), connString_(ConnString), lCursor_(lCursor) {}

    void Correr(bool UltimoValor, const std::string *Parametros, const ClavesInicio *Claves);

private:
    enum class Intentos { Exito, Reconectar, Agotados };

    void Oracle();
    void Conectar();
    void PreparaConexion();
    void ClaveGuardada();
    bool Valido();
    Intentos Dialogo();

    DB_Dll &db_ = DB_Dll::shared();
    data::LoginValues &login_ = data::loginValues();
    Dll_Funciones funciones_;
    rt::StepRunner run_;
    std::string &connString_;
    long lCursor_;
    std::string carpeta_;
    ClavesInicio claves_;
    bool adminPrevio_ = false;
};

void Inicio::Correr(bool UltimoValor, const std::string *Parametros, const ClavesInicio *Claves)
{
    ui::NoticeDisplay &cartel = ui::noticeDisplay();
    LBM_Common::DescartarAltaPendiente();
    run_([&] { cartel.CartelInicio("Conectando Base de Datos", false); });
    run_([&] {
        bool cancelado = false;
        cartel.CartelMostrar(cancelado, rt::Variant("Iniciando Aplicacion"), rt::Variant(platform::executableName()),
                             rt::Variant("Espere por favor"));
    });
    run_([&] { carpeta_ = funciones_.BarraFinal(platform::programFolder()); });
    run_([&] { valoresInicio().ArchivoAyuda = carpeta_ + platform::toLocalPath("htmlhelp\\talvexplus.chm"); });
    run_([&] {
        gCLetra = 0;
        gCFondo = 0xFFFFFF;
    });

    std::string texto;
    if (Parametros) {
        run_([&] { texto = Parametros->empty() ? LineaComando() : *Parametros; });
        run_([&] {
            if (UltimoValor && rt::Trim(texto).empty())
                texto = TextoConexionIni();
        });
    }
    run_([&] { login_.gPuesto = PuestoDeTrabajo(); });
    run_([&] {
        const std::string valor = Dll_Ini().LeeIni("ZO000do.INI", login_.gPuesto, "FlatToolbars", "1");
        valoresInicio().gFlatToolbars = rt::Variant(rt::Val(rt::Variant(valor)));
    });

    // A failed login leaves the administrator flag as this call found it,
    // although the connection step has already set it for the named user.
    adminPrevio_ = db_.gEsAdmin;
    if (!db_.gOpenFlag) {
        run_([&] {
            claves_ = Parametros ? LeeClaves(texto) : *Claves;
            AplicaClaves(claves_, login_);
        });
        run_([&] { Oracle(); });
        Conectar();
    }

    for (;;) {
        PreparaConexion();
        ClaveGuardada();
        if (Valido())
            break;
        run_([&] { db_.gEsAdmin = adminPrevio_; });
        run_([&] {
            ui::dialogs().msgBox(std::string("El usuario o clave en la base de datos es incorrecto!") + CRLF +
                                     "Intentelo nuevamente",
                                 vb::Critical + vb::OKOnly, "Atencion!");
        });
        const Intentos resultado = Dialogo();
        if (resultado == Intentos::Exito)
            break;
        if (resultado == Intentos::Agotados) {
            run_([&] {
                ui::dialogs().msgBox(std::string("Demasiados intentos para iniciar sesion!") + CRLF +
                                         "Comuniquese con el administrador de sistemas",
                                     vb::Critical + vb::OKOnly, "Atencion!");
            });
            rt::EndProgram();
        }
        // The dialog named another database or server: connect there and check again.
        Conectar();
    }

    // The user is accepted: a connection the login window registered may now be written.
    LBM_Common::EscribirAltaPendiente();
    run_([&] { RegistraIngresoTarea({}); });
    run_([&] { cartel.CartelCerrar(); });
    // At start-up only (not when a report moves to a further database): a
    // missing view of the program's own is named now, not mid-report.
    if (Parametros)
        AvisaObjetosPropios(db_);
}

// A server text starting with "#" names an Oracle server; the connection
// text is built from the keys unless the caller gave one.
void Inicio::Oracle()
{
    if (rt::Trim(claves_.Servidor).empty() || rt::Left(rt::Trim(claves_.Servidor), 1) != "#")
        return;
    claves_.Servidor = rt::Replace(claves_.Servidor, "#", "", 1, 1);
    if (connString_.empty())
        connString_ = data::oracleConnectionText(claves_.DbName, claves_.Usuario, claves_.Password.value_or(""));
}

void Inicio::Conectar()
{
    // The login of the shared connection is the database name, and so is its password.
    run_([&] { db_.gUsuario = db_.gDBName = db_.gUserPassWord = claves_.DbName; });
    run_([&] { db_.gServidor = HostDeServidor(claves_.Servidor); });
    run_([&] {
        const bool pide = rt::Trim(claves_.Servidor).empty() || rt::Trim(claves_.Usuario).empty();
        db_.OpenServerADODB(pide, lCursor_, connString_, true, true);
    });
    if (!db_.gOpenFlag)
        rt::EndProgram();

    run_([&] { ConectarEstadisticas(); });
    run_([&] { db_.gCnn.setCommandTimeout(gTimeOut); });
    run_([&] { db_.gCnn.setIsolationLevel(adodb::IsolationLevel::ReadUncommitted); });
}

void Inicio::PreparaConexion()
{
    if (db_.gDBName.empty())
        return;
    // Values go in as connection-text values, so that none can add a setting.
    run_([&] {
        login_.gConnStringODBC = "DSN=" + data::connectionValue(db_.gDBName) +
                                 "; UID=" + data::connectionValue(db_.gUsuario) +
                                 "; PWD=" + data::connectionValue(db_.gUserPassWord);
    });
    run_([&] { KorvelPrint2::DestinoImpresion::instance().CarpetaPrograma = carpeta_; });
    run_([&] { db_.gCnn.setDefaultDatabase(db_.gDBName); });
    Dll_Consulta &consulta = Dll_Consulta::shared();
    run_([&] { consulta.CadenaConexion = db_.gConnString; });
    run_([&] { consulta.Activa = true; });
    run_([&] { consulta.ArchivoConsultas = platform::findFileNoCase(carpeta_, "consultas.kvx"); });
    run_([&] {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(platform::toLocalPath(consulta.ArchivoConsultas), ec))
            GeneraArchivoBusquedas();
    });
    run_([&] { CfgMasUsadas(carpeta_); });
}

// The suite's menu starts this program with the database name as password
// once it has checked the user itself: the password is then the user's stored one.
void Inicio::ClaveGuardada()
{
    if (login_.gPasswordLogeado != ClaveDeLaFila)
        return;
    adodb::Recordset rs;
    run_([&] {
        db_.AbrirRecordset("Select * from ta_usuarios  with(nolock)  where Nombre = " +
                               data::SQLValue(rt::Variant(login_.gUsuarioLogeado), "'"),
                           rs, nullptr, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true);
    });
    run_([&] {
        if (rs.state() == adodb::ObjectState::Open && !rs.eof())
            login_.gPasswordLogeado =
                funciones_.DecodificaClave(funciones_.ValorCampo(rs["Password"].value()).toString());
    });
    run_([&] { db_.CierraRecordset(rs); });
}

bool Inicio::Valido()
{
    return run_.value<bool>([&] { return UsuarioValido(login_.gUsuarioLogeado, login_.gPasswordLogeado); }, false);
}

Inicio::Intentos Inicio::Dialogo()
{
    using data::LoginBox;
    for (int intento = 1; intento <= 3; ++intento) {
        std::unique_ptr<data::LoginForm> form;
        run_([&] {
            form = data::showLoginForm(db_.gDBName, db_.gServidor, login_.gUsuarioLogeado, login_.gPasswordLogeado);
        });
        if (!form || !form->Aceptar())
            rt::EndProgram();
        // What the window's confirm button does; a form without that button is read the same way.
        login_.gUsuarioLogeado = form->text(LoginBox::TxtUserId);
        login_.gPasswordLogeado = form->text(LoginBox::TxtUserPassword);

        if (Valido()) {
            const std::string base = form->text(LoginBox::TxtDbName);
            const std::string servidor = form->text(LoginBox::TxtServidor);
            if (rt::SameText(base, db_.gDBName) && rt::SameText(servidor, db_.gServidor))
                return Intentos::Exito;
            claves_.DbName = base;
            claves_.Servidor = servidor;
            return Intentos::Reconectar;
        }
        run_([&] { ui::dialogs().msgBox("Usuario o Clave incorrecta", vb::Information + vb::OKOnly, "Atencion"); });
        run_([&] {
            std::string complemento = "0";
            RegistrarAccionComprobante({}, {}, complemento, true, false, false, "Intento de inicio de sesion fallido",
                                       {}, false);
        });
    }
    return Intentos::Agotados;
}

} // namespace

void setArgumentosPrograma(const std::vector<std::string> &lista)
{
    argumentos() = lista;
}

std::string LineaComando()
{
    return rt::Join(argumentos(), " ");
}

void VerificaConexion(bool UltimoValor, const std::string &Parametros, std::string &ConnString, long lCursor)
{
    Inicio(ConnString, lCursor).Correr(UltimoValor, &Parametros, nullptr);
}

void VerificaConexion(const ClavesInicio &Claves, std::string &ConnString, long lCursor)
{
    Inicio(ConnString, lCursor).Correr(false, nullptr, &Claves);
}

} // namespace ModGlobal
