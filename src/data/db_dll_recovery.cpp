// DB_Dll: recovery of a lost connection.
//
// Two protocols meet here. Recordsets and the connection check react to the
// layer's "connection unusable" numbers (0x80004005, 3709, 3704): one silent
// reopening while the object's counter is below 2, then the question, then
// series of attempts in the reconnection window. Statements and lookups react
// to the provider's native error 11 with a few silent reopenings of their own
// before they ask. Giving up ends the program: nothing the program does after
// a lost connection could be trusted to have reached the database.
#include "data/db_dll.h"

#include "data/frm_reconectar.h"
#include "platform/adodb/ado_error.h"
#include "platform/adodb/process_connections.h"
#include "platform/errors/end_program.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>

namespace {

const std::string CRLF = "\r\n";

// The server each database was reached through by an object's connection
// (its name in upper case), kept past the objects: a log is told by
// whichever connection closes its file last, the report engine's at the
// program's end among them, when the shared object may be released already.
// Never destroyed: a close at the process's exit may still tell.
std::map<std::string, std::string> &servidoresDeBases()
{
    static auto *servidores = new std::map<std::string, std::string>;
    return *servidores;
}

// "<base> (Servidor <servidor>)", the server left out where none is known.
std::string nombreConServidor(const std::string &base)
{
    const std::map<std::string, std::string> &servidores = servidoresDeBases();
    const auto conocida = servidores.find(rt::UCase(base));
    if (conocida == servidores.end() || conocida->second.empty())
        return base;
    return base + " (Servidor " + conocida->second + ")";
}

bool esPerdidaDeConexion(std::int32_t numero)
{
    return numero == adodb::errnum::Unspecified || numero == adodb::errnum::ConnectionUnusable ||
           numero == adodb::errnum::ObjectClosed;
}

// Clears the flag however the question ends (an answer, or a test's
// unexpected-dialog stop).
struct BanderaEnPantalla
{
    explicit BanderaEnPantalla(bool &flag) : flag_(flag) { flag_ = true; }
    ~BanderaEnPantalla() { flag_ = false; }
    bool &flag_;
};

} // namespace

bool DB_Dll::ReintentaConectar()
{
    // The file moved under a build or a transaction: opening the text again
    // would reach another file (or this one after another program had the
    // path), and the work would go on there. The connection stays as it is,
    // lost, so that what it wrote still reaches the file it opened; the
    // work fails with its box. Still open, it keeps its open flag: the
    // settings and lookups read through it must not turn empty.
    if (gCnn.workCut())
        return false;
    gOpenFlag = false;
    const data::TiemposReconexion &tiempos = data::tiemposReconexion();
    try {
        // An instance that was never given a connection has nothing to reopen,
        // whatever gConnString holds.
        const bool existe =
            conexionCreada_ || gCnn.state() != adodb::ObjectState::Closed || !gCnn.connectionString().empty();
        std::string texto;
        if (existe) {
            texto = gConnString;
            // A close that left the file's last rows out of it ends the
            // program as a file replaced does: its box has told the operator.
            if (gCnn.state() != adodb::ObjectState::Closed && CierraConexion())
                rt::EndProgram();
            if (texto.empty())
                texto = gCnn.connectionString();
        }
        if (texto.empty())
            return false;
        // The reopening must not hang on a server that is gone; gConnString keeps its text.
        if (rt::InStr(1, texto, "Connect Timeout=", rt::CompareMode::Text) == 0)
            texto += ";Connect Timeout=" + std::to_string(tiempos.esperaConexionSegundos);
        conexionCreada_ = true;
        gCnn.setConnectionTimeout(tiempos.esperaConexionSegundos);
        gCnn.setCommandTimeout(tiempos.esperaComandoSegundos);
        AbreConexion(texto);
        gOpenFlag = gCnn.state() == adodb::ObjectState::Open;
        return gOpenFlag;
    } catch (const rt::Error &) {
    } catch (const std::exception &) {
    }
    gOpenFlag = false;
    if (gCnn.fileReplaced())
        TerminaPorBaseReemplazada();
    return false;
}

void DB_Dll::TerminaPorBaseReemplazada() const
{
    const DB_Dll &compartido = DB_Dll::shared();
    const std::string texto = CRLF + "La base de datos " + compartido.gDBName + " (Servidor " + compartido.gServidor +
                              ")" + CRLF + "fue movida o reemplazada mientras el programa la tenía abierta." + CRLF +
                              CRLF + "Cierre el programa en todas las terminales y luego vuelva a abrirlo." + CRLF;
    ui::dialogs().msgBox(texto, vb::OKOnly + vb::Critical, "AVISO AL OPERADOR");
    rt::EndProgram();
}

bool DB_Dll::CierraConexion()
{
    try {
        gCnn.close();
    } catch (const rt::Error &) {
    }
    AvisaRegistrosDejados();
    return !gCnn.leftLogs().empty();
}

void DB_Dll::AbreConexion(const std::string &texto)
{
    gCnn.open(texto, {}, {}, -1);
    servidoresDeBases()[rt::UCase(gCnn.defaultDatabase())] = gServidor;
}

void DB_Dll::AvisaRegistrosDejados(const std::vector<adodb::FailedClose> &fallidos)
{
    const std::vector<adodb::LeftLog> dejados = adodb::takeLeftLogs();
    if (dejados.empty() && fallidos.empty())
        return;
    // One paragraph a database, each file named once, in the order the
    // closes left them.
    std::vector<std::pair<std::string, std::vector<std::string>>> bases;
    for (const adodb::LeftLog &log : dejados) {
        auto base = std::find_if(bases.begin(), bases.end(), [&](const auto &b) { return b.first == log.database; });
        if (base == bases.end())
            base = bases.insert(bases.end(), {log.database, {}});
        if (std::find(base->second.begin(), base->second.end(), log.file) == base->second.end())
            base->second.push_back(log.file);
    }
    std::string texto = CRLF;
    for (const auto &[base, archivos] : bases) {
        std::string lista;
        for (const std::string &archivo : archivos)
            lista += (lista.empty() ? "" : ", ") + archivo;
        texto += "La base de datos " + nombreConServidor(base) + CRLF +
                 "se cerró sin sus últimas filas: no están en el archivo " + lista + "." + CRLF;
    }
    if (!bases.empty())
        texto += "Quedaron en su registro de cambios, que otro programa tiene abierto con otra base de datos o no "
                 "dejó escribir en él." +
                 CRLF;
    if (!bases.empty() && !fallidos.empty())
        texto += CRLF;
    for (const adodb::FailedClose &fallido : fallidos)
        texto += "La conexión con la base de datos " + nombreConServidor(fallido.database) +
                 " no se pudo cerrar: " + fallido.what + CRLF;
    texto += CRLF + "Cierre el programa en todas las terminales y luego vuelva a abrirlo." + CRLF;
    ui::dialogs().msgBox(texto, vb::OKOnly + vb::Critical, "AVISO AL OPERADOR");
}

bool DB_Dll::AsegurarConexion()
{
    for (;;) {
        try {
            if (gCnn.state() != adodb::ObjectState::Open) {
                conexionCreada_ = true;
                AbreConexion(gConnString);
            }
            gOpenFlag = gCnn.state() == adodb::ObjectState::Open;
            return gOpenFlag;
        } catch (const rt::Error &e) {
            const long respuesta = PreguntaReconexion(e.number(), contadorAsegurarConexion_, "AsegurarConexion");
            if (respuesta == 1)
                continue;
            if (respuesta == 2)
                rt::EndProgram();
            if (funciones_.TrataError(e, "AsegurarConexion") == vb::Retry)
                continue;
            return false;
        }
    }
}

long DB_Dll::PreguntaReconexion(std::int32_t numero, int &contador, const std::string &rutina)
{
    if (!esPerdidaDeConexion(numero))
        return 0;
    // Work cut by the file's move is not reconnected: it goes to the
    // caller's own error box.
    if (gCnn.workCut())
        return 0;
    if (contador < 2) {
        ++contador;
        if (ReintentaConectar()) {
            contador = 0;
            return 1;
        }
    }
    // A database call made while the question is up (from the events the
    // series serves) goes to its caller's ordinary error dialog instead.
    if (preguntaEnPantalla_)
        return 0;
    int respuesta = 0;
    {
        BanderaEnPantalla bandera(preguntaEnPantalla_);
        const std::string texto = "SE PERDIÓ LA CONEXION CON EL SERVIDOR. (" + DB_Dll::shared().gServidor + ") " +
                                  CRLF + CRLF + "¿Querés que intentemos reconectar (Sí) " + CRLF +
                                  "o cerrar la aplicación (No)?";
        respuesta = ui::dialogs().msgBox(texto, vb::YesNo + vb::Critical, "Conexión a la base de datos");
    }
    if (respuesta == vb::Yes && BucleReconexion(10, rutina)) {
        contador = 0;
        return 1;
    }
    return 2;
}

void DB_Dll::PausaReconexion() const
{
    const data::TiemposReconexion &tiempos = data::tiemposReconexion();
    if (tiempos.dormir)
        tiempos.dormir(tiempos.pausaMs);
    else if (tiempos.pausaMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(tiempos.pausaMs));
}

bool DB_Dll::BucleReconexion(int intentos, const std::string &rutina)
{
    std::unique_ptr<data::FrmReconectar> ventana = data::createFrmReconectar();
    bool mostrada = false;
    bool conectado = false;
    for (;;) {
        ventana->Cancelar = false;
        ventana->Reintentar = false;
        ventana->setLblMensaje("Intentando reconectar con el servidor..." + CRLF + rutina);
        ventana->setPrgIntentos(0);
        ventana->Refresh();
        if (!mostrada) {
            ui::dialogs().showModal(*ventana);
            mostrada = true;
        }
        ventana->Refresh();
        ventana->DoEvents();

        for (int i = 1; i <= intentos; ++i) {
            // The buttons only set flags; they are read here, so the attempt
            // under way always finishes.
            if (ventana->Cancelar || ventana->Reintentar)
                break;
            // The share of the series done, a half going to the even neighbour.
            ventana->setPrgIntentos(static_cast<int>(std::nearbyint(i * 100.0 / intentos)));
            ventana->setCmdReintentarEnabled(i == intentos);
            ventana->DoEvents();
            if (ReintentaConectar()) {
                conectado = true;
                break;
            }
            PausaReconexion();
            ventana->DoEvents();
        }

        if (ventana->Cancelar || gOpenFlag) {
            ventana->Unload();
            return conectado;
        }
        // Series follow one another until a reconnection works or the user gives up.
        intentos = 10;
        ventana->setPrgIntentos(0);
    }
}

// The provider said the connection is gone (native 11) about the very
// failure being handled, not about an older one still in the list.
bool DB_Dll::ConexionPerdida(const rt::Error &error) const
{
    const adodb::Errors &errores = gCnn.errors();
    return !errores.empty() && errores.item(0).nativeError() == adodb::native::LostConnection &&
           errores.item(0).number() == error.number();
}

// No ends the program at once; Yes returns to the caller's loop.
void DB_Dll::PreguntaPerdidaConexion() const
{
    const DB_Dll &compartido = DB_Dll::shared();
    const std::string texto = CRLF + CRLF + CRLF + "Se perdio la conexion con la base de datos " + compartido.gDBName +
                              CRLF + " Servidor " + compartido.gServidor + CRLF + CRLF +
                              "Elija SI para reintentar conectarse" + CRLF + "Elija NO para cerrar la aplicacion" +
                              CRLF + CRLF + CRLF;
    if (ui::dialogs().msgBox(texto, vb::YesNo + vb::Critical, "AVISO AL OPERADOR") != vb::Yes)
        rt::EndProgram();
}

// Statements and DatosTabla: a reopening that works counts, and at the third
// the caller stops retrying; reopenings that fail are retried at once, and
// from the third failure on every further failure asks. Work cut by the
// file's move stops at once, unasked.
DB_Dll::TrasPerdida DB_Dll::ProtocoloPerdida(int &contador)
{
    if (gCnn.workCut())
        return TrasPerdida::Tope;
    if (ReintentaConectar()) {
        ++contador;
        return contador < 3 ? TrasPerdida::Reintentar : TrasPerdida::Tope;
    }
    for (;;) {
        if (ReintentaConectar())
            return TrasPerdida::Reintentar;
        ++contador;
        if (contador < 3)
            continue;
        PreguntaPerdidaConexion();
    }
}

// The existence lookups: two reopenings, then the question after each failure.
DB_Dll::TrasPerdida DB_Dll::ProtocoloPerdidaExistencia(int &contador)
{
    if (gCnn.workCut())
        return TrasPerdida::Tope;
    bool reconectado = ReintentaConectar();
    for (;;) {
        if (!reconectado)
            reconectado = ReintentaConectar();
        if (reconectado) {
            ++contador;
            return contador < 3 ? TrasPerdida::Reintentar : TrasPerdida::Tope;
        }
        PreguntaPerdidaConexion();
    }
}
