// The work-table fill and the further database of a report request, the
// copy statement that brings the further database's rows in, and the
// account-exclusion condition.
#include "report_form/tabla_trabajo.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "ledger_data/genera_auxiliar_mayores.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/lectura_secuencial.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"
#include "report_form/textos_seleccion.h"
#include "startup/claves_inicio.h"
#include "startup/verifica_conexion.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>

namespace report_form {

namespace {

constexpr const char *CRLF = "\r\n";

// The copied columns, in the statement's order. UNEGOCIO closes the list:
// without it the copied rows would fail every business-unit condition.
constexpr std::array<const char *, 40> Columnas{"USUARIO",        "CUENTA",         "CCOSTO",
                                                "SALDO_ANTERIOR", "SALDO_PERIODO",  "SALDO_ACTUAL",
                                                "NUMERO ASIENTO", "SECUENCIA",      "FECHA",
                                                "VENCIMIENTO",    "DETALLE",        "TC",
                                                "SUCURSAL",       "NUMERO",         "LETRA",
                                                "IMPORTE-DEBE",   "IMPORTE-HABER",  "SALDO_PARCIAL",
                                                "Tipo_Reg",       "TituloCopiador", "NroComprobanteBancario",
                                                "ConVto",         "OrdenDeCompra",  "AP_TCO",
                                                "AP_SUCURSAL",    "AP_NUMERO",      "AP_LETRA",
                                                "IdVendedor",     "IdComprobante",  "EsSaldoApertura",
                                                "Cotizacion",     "Moneda",         "IdCajas",
                                                "Adicional1",     "Adicional2",     "Adicional3",
                                                "Adicional4",     "Adicional5",     "Adicional6",
                                                "UNEGOCIO"};

bool caracterPlano(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

std::string leerArchivo(const std::string &ruta)
{
    std::optional<std::string> bytes = platform::readNamedFile(ruta);
    if (!bytes)
        throw rt::Error::runtime(rt::errnum::FileNotFound);
    return std::move(*bytes);
}

std::string apostrofosDobles(const std::string &texto)
{
    return rt::Replace(texto, "'", "''");
}

rt::Error nombreNoAceptado(const std::string &que)
{
    // The name is not repeated: the file's line may hold the password beside it.
    return rt::Error(rt::errnum::InvalidProcedureCall,
                     "El nombre de " + que +
                         " de BasesMar.txt no es válido (solo letras, números, \"_\", \"-\" y \".\")",
                     "GeneraSQLInsert");
}

void cerrarConexion(DB_Dll &db, bool ignorarErrores)
{
    if (ignorarErrores) {
        try {
            db.gCnn.close();
        } catch (const std::exception &) {
        }
    } else {
        db.gCnn.close();
    }
    db.gOpenFlag = false;
}

} // namespace

BaseAdicional LeeBaseAdicional(const std::string &contenido)
{
    ModGlobal::LecturaSecuencial lectura(contenido);
    BaseAdicional b;
    b.Base = lectura.leerCampo();
    b.Usuario = lectura.leerCampo();
    b.Password = lectura.leerCampo();
    b.Servidor = lectura.leerCampo();
    return b;
}

bool NombreBaseAceptable(const std::string &nombre)
{
    if (nombre.empty())
        return false;
    for (char c : nombre)
        if (!caracterPlano(c))
            return false;
    return true;
}

bool NombreServidorAceptable(const std::string &nombre)
{
    constexpr std::string_view incrustado = "sqlite:";
    if (nombre.size() > incrustado.size() &&
        rt::SameText(nombre.substr(0, incrustado.size()), std::string(incrustado))) {
        // The embedded database's folder: a path, still nothing that could
        // close the bracket or the statement.
        for (char c : nombre.substr(incrustado.size()))
            if (!caracterPlano(c) && c != '/' && c != '\\' && c != ':')
                return false;
        return true;
    }
    return NombreBaseAceptable(nombre);
}

void GeneraSQLInsert(std::string &Sentencia, const std::string &Db, const std::string & /*US*/,
                     const std::string & /*PW*/, const std::string &SR, const std::string &Puesto)
{
    if (!NombreServidorAceptable(SR))
        throw nombreNoAceptado("servidor");
    if (!NombreBaseAceptable(Db))
        throw nombreNoAceptado("base de datos");

    std::string s = std::string("SET IDENTITY_INSERT aux_mayores OFF") + CRLF + "insert into aux_mayores (" + CRLF;
    const std::size_t ultima = Columnas.size() - 1;
    for (std::size_t i = 0; i <= ultima; ++i) {
        const std::string nombre = std::string("[") + Columnas[i] + "]";
        if (i == 0)
            s += nombre + " ,";
        else if (i == 1)
            s += "    " + nombre + "  ,";
        else
            s += "    " + nombre + (i == ultima ? " )" : ",");
        s += CRLF;
    }
    s += std::string("select") + CRLF;
    for (std::size_t i = 0; i <= ultima; ++i)
        s += std::string("    [") + Columnas[i] + "]" + (i == ultima ? "" : ",") + CRLF;
    s += " from [" + SR + "]." + Db +
         ".dbo.aux_mayores WHERE USUARIO = " + DB_Dll::shared().SQLValue(rt::Variant(Puesto), "'") + CRLF;
    Sentencia = s;
}

std::string Cuentas_Varias_de_Mayor(bool SqlDB, bool FormCuentas)
{
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset rs;
    db.AbrirRecordset("select * from TA_TITCOPIADORES", rs);
    if (rs.state() != adodb::ObjectState::Open || rs.eof()) {
        db.CierraRecordset(rs);
        return {};
    }
    const std::string campo = FormCuentas ? "{Aux_Mayores.CUENTA}" : "{ma_cuentas.codigo}";
    std::string texto;
    bool primera = true;
    for (; !rs.eof(); rs.moveNext()) {
        const std::string desde = Dll_Funciones().ValorCampo(rs["Desde"].value()).toString();
        const std::string hasta = Dll_Funciones().ValorCampo(rs["Hasta"].value()).toString();
        if (SqlDB) {
            // Stored codes, still texts between apostrophes: doubled.
            texto += std::string(primera ? " (" : " AND (") + "trim(codigo)< '" + apostrofosDobles(rt::Trim(desde)) +
                     "' OR trim(codigo)> '" + apostrofosDobles(rt::Trim(hasta)) + (primera ? "') " : "')");
        } else {
            texto += std::string(primera ? "(" : " AND (") + campo + " < '" + apostrofosDobles(desde) + "' OR " +
                     campo + " > '" + apostrofosDobles(hasta) + (primera ? "')" : "') ");
        }
        primera = false;
    }
    db.CierraRecordset(rs);
    texto = rt::Trim(texto);
    if (SqlDB)
        texto += " and not titulo";
    return texto;
}

// ---- the fill -------------------------------------------------------------

TablaTrabajo::TablaTrabajo(const ledger::PedidoMayores &pedido, const TipoReporte &tipo,
                           rt::StepRunner::Handler manejador, ServiciosTablaTrabajo servicios)
    : pedido_(pedido), reconstruye_(!tipo.EstadoKV), manejador_(std::move(manejador)), s_(std::move(servicios))
{
    if (!s_.constructor)
        s_.constructor = [](const ledger::PedidoMayores &p) {
            return ledger::GeneraMayores(p, data::loginValues().gPuesto);
        };
    if (!s_.acceso)
        s_.acceso = [](const ModGlobal::ClavesInicio &claves) {
            std::string conexion;
            ModGlobal::VerificaConexion(claves, conexion, 3);
        };
}

LlenadoTabla TablaTrabajo::Llenar()
{
    rt::StepRunner run(manejador_);
    const bool reconstruye = reconstruye_;
    if (reconstruye) {
        bool fallo = false;
        run([&] {
            const ledger::ResultadoMayores r = s_.constructor(pedido_);
            fallo = r.HuboError;
            pedido_.IncluirProforma = r.IncluirProforma;
        });
        if (!run || fallo)
            return {false, pedido_.IncluirProforma};
    }
    return {BaseDeDatosAdicional(reconstruye), pedido_.IncluirProforma};
}

namespace {

// Opens the further database on a connection of its own, as the log-in there
// would open it (its login and password are the database name), and lets it go.
bool BaseAlcanzable(const BaseAdicional &otra)
{
    DB_Dll prueba;
    prueba.gUsuario = prueba.gDBName = prueba.gUserPassWord = otra.Base;
    prueba.gServidor = ModGlobal::HostDeServidor(otra.Servidor);
    try {
        prueba.OpenServerADODB(false, 3, {}, false, false);
    } catch (const rt::Error &) {
        return false;
    }
    const bool abierta = prueba.gOpenFlag && prueba.gCnn.state() == adodb::ObjectState::Open;
    if (abierta)
        prueba.gCnn.close();
    return abierta;
}

} // namespace

bool TablaTrabajo::BaseDeDatosAdicional(bool reconstruida)
{
    rt::StepRunner run(manejador_);
    std::string archivo;
    run([&] {
        archivo = platform::findFileNoCase(Dll_Funciones().BarraFinal(platform::programFolder()), "BasesMar.txt");
    });
    std::error_code ec;
    if (!run || archivo.empty() || !std::filesystem::is_regular_file(platform::toLocalPath(archivo), ec))
        return bool(run);

    DB_Dll &db = DB_Dll::shared();
    data::LoginValues &login = data::loginValues();
    const std::string baseAnterior = db.gDBName, usuarioAnterior = db.gUsuario, servidorAnterior = db.gServidor;
    const std::string modoAnterior = login.gModo;

    // Read and checked before anything is closed: a name that could change
    // the copy statement stops the step here, with the program where it was.
    BaseAdicional otra;
    bool aceptada = false;
    run([&] {
        aceptada = false;
        otra = LeeBaseAdicional(leerArchivo(archivo));
        if (!NombreServidorAceptable(otra.Servidor))
            throw nombreNoAceptado("servidor");
        if (!NombreBaseAceptable(otra.Base))
            throw nombreNoAceptado("base de datos");
        aceptada = true;
    });
    if (!run)
        return false;
    if (!aceptada)
        return true;

    // The log-ins take the values as values, so none can add a key; the user
    // check keeps the application user's own password.
    auto claves = [&](const std::string &servidor, const std::string &base, const std::string &usuario) {
        ModGlobal::ClavesInicio c;
        c.ParametroAdicional = "V";
        c.Servidor = servidor;
        c.DbName = base;
        c.Usuario = usuario;
        c.UsuarioLogeado = login.gUsuarioLogeado;
        c.Caja = login.gCaja;
        return c;
    };

    // The log-in there ends the program when it cannot connect; a further
    // database that cannot be reached fails this report instead, with the
    // first database still open.
    if (!BaseAlcanzable(otra)) {
        ui::dialogs().msgBox("No se pudo conectar con la base de datos " + otra.Base + " del servidor " +
                                 otra.Servidor + " (BasesMar.txt)." + "\r\n" + "El reporte no se generó.",
                             vb::Critical + vb::OKOnly, "Aviso al operador");
        return false;
    }

    cerrarConexion(db, true);
    run([&] { s_.acceso(claves(otra.Servidor, otra.Base, otra.Usuario)); });

    bool fallo = false;
    run([&] {
        // The further build reads the payment delays whatever the kind, and no projection.
        ledger::PedidoMayores otroPedido = pedido_;
        otroPedido.PorVencimiento = false;
        otroPedido.CalculaAtrasos = true;
        fallo = s_.constructor(otroPedido).HuboError;
    });
    // A failed build there is not copied: its rows may be half made.
    const bool copiar = run && !fallo;
    if (copiar)
        run([&] {
            db.EjecutaConsultaSQL("update aux_mayores set ccosto = '1' WHERE USUARIO = " +
                                  db.SQLValue(rt::Variant(rt::Trim(login.gPuesto)), "'"));
        });

    // Back to the first database whatever happened there.
    rt::StepRunner vuelta(manejador_);
    vuelta([&] { cerrarConexion(db, false); });
    vuelta([&] { s_.acceso(claves(servidorAnterior, baseAnterior, usuarioAnterior)); });
    login.gModo = modoAnterior;
    if (!vuelta || !run || !copiar)
        return false;

    if (!reconstruida)
        run([&] {
            // Nothing rebuilt the workstation's rows: earlier copies would pile up.
            db.EjecutaConsultaSQL("delete from aux_mayores where USUARIO = " +
                                  db.SQLValue(rt::Variant(login.gPuesto), "'"));
        });
    run([&] {
        std::string sentencia;
        GeneraSQLInsert(sentencia, otra.Base, otra.Usuario, otra.Password, otra.Servidor, login.gPuesto);
        db.EjecutaConsultaSQL(sentencia);
    });
    return bool(run);
}

} // namespace report_form
