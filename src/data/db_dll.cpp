// DB_Dll: the object's life, its connection and the texts it opens.
#include "data/db_dll.h"

#include "data/connection_texts.h"
#include "data/date_literal.h"
#include "data/executable_name.h"
#include "data/login_form.h"
#include "data/login_values.h"
#include "data/provider_names.h"
#include "platform/adodb/process_connections.h"
#include "platform/errors/end_program.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"

namespace {

std::unique_ptr<DB_Dll> &sharedInstance()
{
    static std::unique_ptr<DB_Dll> instance;
    return instance;
}

// The example instance name shown in the connection-error message.
constexpr const char *EjemploInstancia = "INSTANCIA";

} // namespace

DB_Dll::DB_Dll() = default;
// The program's end closes the connection: a close that left a database's
// last rows out of its file is told then too.
DB_Dll::~DB_Dll()
{
    if (gCnn.state() != adodb::ObjectState::Open)
        return;
    try {
        CierraConexion();
    } catch (...) {
        // A box that cannot be shown at the end changes nothing.
    }
}

DB_Dll &DB_Dll::shared()
{
    auto &instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<DB_Dll>();
    return *instance;
}

void DB_Dll::releaseShared()
{
    sharedInstance().reset();
}

void DB_Dll::InstalaCierreAlTerminar()
{
    rt::setBeforeEndProgram(&DB_Dll::TerminaConexiones);
}

void DB_Dll::TerminaConexiones()
{
    AvisaRegistrosDejados(adodb::closeEveryConnection());
}

void DB_Dll::ArmaCadenaConexion()
{
    if (gServidor.find('#') != std::string::npos)
        gConnString = data::oracleConnectionText(gDBName, gUsuario, gUserPassWord);
    else
        gConnString = data::sqlServerConnectionText(gServidor, gDBName, gUsuario, gUserPassWord, gExtended);
}

// Shows the login window filled with the current values; false (and
// gOpenFlag false) when the user cancels.
bool DB_Dll::PasoAcceso()
{
    using data::LoginBox;
    const data::LoginValues &login = data::loginValues();
    const std::unique_ptr<data::LoginForm> form =
        data::showLoginForm(gDBName, gServidor, login.gUsuarioLogeado, login.gPasswordLogeado);

    if (!form->Aceptar()) {
        gOpenFlag = false;
        return false;
    }
    gOpenFlag = true;
    gDBName = form->text(LoginBox::TxtDbName);
    gServidor = form->text(LoginBox::TxtServidor);
    // The suite's database login and its password are the database name.
    gUsuario = form->text(LoginBox::TxtDbName);
    gUserPassWord = form->text(LoginBox::TxtDbName);
    if (form->CboPlataformaDB() > 0) {
        gProveedor = "OraOLEDB.Oracle.1";
        if (gServidor.find('#') == std::string::npos)
            gServidor = "#" + gServidor;
    } else {
        gProveedor = data::pSQLOLEDB();
    }
    return true;
}

std::string DB_Dll::MensajeErrorConexion() const
{
    const adodb::Error &e = gCnn.errors().item(0);
    const DB_Dll &compartido = DB_Dll::shared();
    const std::string CR = "\r", CRLF = "\r\n";
    return " Estado de Sql: " + e.sqlState() + CR +                            //
           "Numero de Error: " + std::to_string(e.number()) + CR +             //
           "Descripcion: " + e.description() + CR +                            //
           "Codigo Nativo: " + std::to_string(e.nativeError()) + CR + CRLF +   //
           "Nombre de Proceso: " + data::executableName() + CR + CRLF + CRLF + //
           "1. Verifique el Usuario, contraseña y base de datos" + CRLF +      //
           "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, por ejemplo : " +
           compartido.gServidor + "\\" + EjemploInstancia + CRLF +                                           //
           "3. Verifique si el inicio de sesion para el usuario " + compartido.gUsuario + " existe" + CRLF + //
           CRLF + CRLF + " - Desea Intentarlo Nuevamente??? ";
}

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, const std::string &ConnString, bool ValidaAdmin,
                             bool MuestraError)
{
    bool cerradaUnaVez = false;
    gOpenFlag = true;
    if (gProveedor.empty())
        gProveedor = data::pSQLOLEDB();
    if (rt::Trim(ConnString).empty())
        ArmaCadenaConexion();
    else
        gConnString = ConnString; // a given text is used as it is, without a time-out clause
    if (PideParametrosSQL) {
        if (!PasoAcceso())
            return;
        ArmaCadenaConexion();
    }

    for (;;) {
        try {
            gCnn.setConnectionTimeout(3);
            gCnn.setCursorLocation(static_cast<adodb::CursorLocation>(lCursor));
            conexionCreada_ = true;
            AbreConexion(gConnString);
            if (ValidaAdmin && !rt::Trim(gDBName).empty())
                gCnn.setDefaultDatabase(gDBName);
            break;
        } catch (const rt::Error &e) {
            // An instance opened already is closed and opened again, once per call.
            // This comes before the provider's list: 3705 is not the provider's and
            // the list may still describe an earlier failure.
            if (e.number() == adodb::errnum::ObjectOpen && !cerradaUnaVez) {
                cerradaUnaVez = true;
                if (CierraConexion())
                    rt::EndProgram();
                continue;
            }
            // Callers read gOpenFlag to learn whether the connection is open, so
            // every failure that gives up leaves it false.
            gOpenFlag = false;
            if (!MuestraError)
                return;
            if (gCnn.errors().empty()) {
                ui::dialogs().msgBox(e.description(), vb::OKOnly, {});
                return;
            }
            const int answer = ui::dialogs().msgBox(MensajeErrorConexion(), vb::YesNo + vb::Critical,
                                                    " Error de Conexion a Base de Datos");
            if (answer != vb::Yes)
                return;
            gCnn.errors().clear();
            if (!PasoAcceso())
                return;
            ArmaCadenaConexion();
        }
    }

    if (this == &DB_Dll::shared())
        data::setProviderKind(gCnn.dialect() == adodb::Dialect::SQLite ? data::ProviderKind::SQLite
                                                                       : data::ProviderKind::SqlServer);
    DecideAdministrador(ValidaAdmin, MuestraError);
}

// Administrators see the tables whole. The user table is looked for in the
// shared object's database (in this one's while the shared object has no
// open connection: there is nothing else to ask then); a database without
// one leaves the flag as it was, and the statistics connection (no
// messages) makes its user one.
void DB_Dll::DecideAdministrador(bool ValidaAdmin, bool MuestraError)
{
    if (!ValidaAdmin) {
        gEsAdmin = true;
        return;
    }
    DB_Dll &compartido = DB_Dll::shared();
    DB_Dll &catalogo = compartido.gCnn.state() == adodb::ObjectState::Open ? compartido : *this;
    if (!catalogo.ExisteTablaDB("TA_USUARIOS"))
        return;
    if (!MuestraError) {
        gEsAdmin = true;
        return;
    }
    const rt::Variant administrador = DatosTabla("ta_usuarios", data::loginValues().gUsuarioLogeado, "Administrador",
                                                 "nombre", rt::Variant(std::int32_t(8)), {}, true, false);
    gEsAdmin = rt::Val(administrador) == 1;
}

// Asks for the database file; false when the user gave none.
bool DB_Dll::EligeArchivo()
{
    if (!CmdDlg)
        CmdDlg = std::make_unique<data::DialogoArchivo>();
    CmdDlg->Titulo = "Buscar Base de Datos";
    CmdDlg->Filtro = "Base de Datos de Microsoft Access |*.MDB";
    CmdDlg->Mostrar();
    gDBName = CmdDlg->NombreArchivo;
    return !CmdDlg->Estado;
}

void DB_Dll::OpenLocalADODB(const std::string &ConnString, const std::string &CadenaID, const std::string &CadenaPWD)
{
    std::string clausulaClave;
    bool claveGuardadaProbada = false;
    for (;;) {
        if (rt::Trim(gDBName).empty() && !EligeArchivo())
            return;
        std::string texto = ConnString.empty() ? data::fileConnectionText(gProveedor, gDBName, CadenaID, gUsuario,
                                                                          CadenaPWD, gUserPassWord, gExtended)
                                               : ConnString;
        texto += clausulaClave;
        try {
            conexionCreada_ = true;
            AbreConexion(texto);
            gConnString = texto;
            if (this == &DB_Dll::shared())
                data::setProviderKind(data::ProviderKind::SQLite);
            return;
        } catch (const rt::Error &e) {
            const std::string estado = gCnn.errors().empty() ? std::string() : gCnn.errors().item(0).sqlState();
            if (!gCnn.errors().empty() && (estado == "3024" || estado == "3051" || estado == "3044")) {
                // File not found, not openable or a bad path: choose again.
                if (!EligeArchivo())
                    return;
                continue;
            }
            if (!gCnn.errors().empty() && estado == "3031") {
                // Wrong database password. The stored one is tried once; after
                // that the user is asked, and an empty answer gives up.
                if (!claveGuardadaProbada && gIgnoraPassWord.toBool()) {
                    claveGuardadaProbada = true;
                    clausulaClave = "Jet OLEDB:Database Password=" + data::connectionValue(gUserPassWord) + ";";
                    continue;
                }
                const std::string clave = ui::dialogs().inputBox("ingrese el password:", "Password Access");
                if (clave.empty())
                    return;
                clausulaClave = " Jet OLEDB:Database Password=" + data::connectionValue(clave) + ";";
                continue;
            }
            ui::dialogs().msgBox(std::to_string(e.number()) + "  " + e.description(), vb::OKOnly + vb::Critical, {});
            return;
        }
    }
}
