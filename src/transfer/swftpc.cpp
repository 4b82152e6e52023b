#include "transfer/swftpc.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/dll_ini.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"
#include "transfer/c_ftp.h"
#include "transfer/frm_main_ftp.h"
#include "transfer/nombre_archivo.h"
#include "transfer/ventanas_transferencia.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

namespace SWFTPc {

namespace {

namespace fs = std::filesystem;

constexpr int Opacidad = 220;
constexpr int Paso = 5;
constexpr int Ancho = 6375;
constexpr int Alto = 2190;

bool igual(const std::string &a, const char *b)
{
    return rt::StrComp(a, b, rt::CompareMode::Text) == 0;
}

// The values and state of one run.
struct Corrida : Trabajo
{
    VentanasTransferencia &ventanas;
    const std::function<void()> &ceder;
    std::string linea;
    bool conectado = false;
    cFTP cliente;

    Corrida(VentanasTransferencia &v, const std::function<void()> &c) : ventanas(v), ceder(c), cliente(v, c) {}

    void dejarCorrer()
    {
        if (ceder)
            ceder();
    }
    void ubicar(long cerrar) { ventanas.UbicarNotificacion(cerrar, Opacidad, Paso, Ancho, Alto); }
    std::string local(const std::string &nombre) const { return platform::toLocalPath(DIRDESTINO + nombre); }

    void Conectar()
    {
        conectado = false;
        if (cliente.OpenConnection(SERVER, USUARIO, PASSWORD, rt::Variant(PUERTO))) {
            conectado = true;
        } else {
            // For the rest of the run, reconnections included.
            SERVER = Dll_Ini().LeeIni("zo000do.ini", "TransferenciaFTP", "ServidorAlternativo", "");
            conectado = cliente.OpenConnection(SERVER, USUARIO, PASSWORD, rt::Variant(PUERTO));
        }
        if (!conectado)
            return;
        if (rt::Trim(DIRWEB).empty())
            DIRWEB = "/";
        else if (DIRWEB.front() != '/')
            DIRWEB = "/" + DIRWEB;
        cliente.FtpCreaArbolDirectorios(rt::Variant(DIRWEB));
        cliente.SetFTPDirectory(DIRWEB);
        // Created writable: a read-only folder would refuse the downloads.
        const fs::path destino = platform::toLocalPath(DIRDESTINO);
        std::error_code falla;
        if (!destino.empty() && !fs::exists(destino, falla))
            fs::create_directories(destino);
    }
};

std::string textoError(const rt::Error &e, const Corrida &c)
{
    return "Error " + e.description() + "\r\nArchivo:" + c.ARCHIVO + "\r\nDest: " + c.DIRDESTINO +
           "\r\nimagen: " + c.linea + "\r\nDirWeb " + c.DIRWEB;
}

// What the line's attempts left on the server, one entry a name: an
// attempt's part stays until the file is stored whole under that very name.
using Partes = std::vector<cFTP::Parte>;

void Anotar(const cFTP &cliente, Partes &partes)
{
    const auto &parte = cliente.ParteDejada();
    if (!parte)
        return;
    const auto misma =
        std::find_if(partes.begin(), partes.end(), [&](const cFTP::Parte &p) { return p.nombre == parte->nombre; });
    if (misma == partes.end())
        partes.push_back(*parte);
    else
        *misma = *parte;
}

void Guardada(Partes &partes, const std::string &nombre)
{
    std::erase_if(partes, [&](const cFTP::Parte &p) { return p.nombre == nombre; });
}

// Each part the attempts at `linea` left, on a line of its own after the
// line's result ("** OK" too), and to the caller even when the operator
// left the run: the part is on the server either way.
void ContarPartes(Corrida &c, rt::StepRunner &paso, const std::string &linea, const Partes &partes)
{
    for (const cFTP::Parte &parte : partes) {
        paso([&] { c.ventanas.LblInfo(LineaParte(parte)); });
        if (c.alQuedarParte)
            c.alQuedarParte(linea, parte);
    }
}

// A new name stored under the first of it, its "_2", "_3"... that this
// client could claim; "" when none. `partes` as in SubirLinea.
std::string GuardarNuevo(Corrida &c, const std::string &linea, Partes &partes)
{
    for (int sufijo = 1; sufijo <= transferencia::SufijosMaximos; ++sufijo) {
        const std::string nombre = sufijo == 1 ? linea : transferencia::ConSufijo(linea, sufijo);
        if (transferencia::FallaDeNombre(nombre) != transferencia::FallaNombre::Ninguna)
            return {};
        const cFTP::Nuevo guardado = c.cliente.FTPUploadFileNuevo(c.local(linea), nombre);
        Anotar(c.cliente, partes);
        switch (guardado) {
        case cFTP::Nuevo::Guardado:
            return nombre;
        case cFTP::Nuevo::Fallo:
            return {};
        case cFTP::Nuevo::Ocupado:
            break;
        }
    }
    return {};
}

// One attempt at a line of the command file; the caller is told under
// which name it was stored. `partes` gains what the attempt left on the
// server: a part under a name stays there whatever the next attempt meets,
// unless it stores the file whole under that name.
bool SubirLinea(Corrida &c, const std::string &linea, Partes &partes)
{
    std::string guardado;
    if (c.NUEVOS) {
        guardado = GuardarNuevo(c, linea, partes);
    } else {
        if (c.cliente.FTPUploadFile(c.local(linea), linea))
            guardado = linea;
        Anotar(c.cliente, partes);
    }
    if (guardado.empty())
        return false;
    // The whole file is there now, over what an earlier attempt left.
    Guardada(partes, guardado);
    if (c.alGuardar)
        c.alGuardar(linea, guardado);
    return true;
}

void SubirComandos(Corrida &c, rt::StepRunner &paso, bool &estado, const std::string &carpetaComandos)
{
    std::string ruta = carpetaComandos;
    if (ruta.empty() || (ruta.back() != '\\' && ruta.back() != '/'))
        ruta += "/";
    ruta = platform::toLocalPath(ruta);
    ruta = platform::findFileNoCase(ruta.substr(0, ruta.size() - 1), c.ARCHIVO);

    std::vector<std::string> lineas;
    paso([&] {
        const std::optional<std::string> texto = platform::readNamedFile(ruta);
        if (!texto)
            throw rt::Error::runtime(rt::errnum::FileNotFound);
        std::istringstream archivo(*texto);
        lineas.clear();
        std::string linea;
        while (std::getline(archivo, linea)) {
            if (!linea.empty() && linea.back() == '\r')
                linea.pop_back();
            // UTF-8, taken as it is: a guess would turn a name whose bytes
            // happen to read as Windows-1252 into another name.
            lineas.push_back(linea);
        }
    });
    if (!paso)
        return;
    const std::string total = std::to_string(static_cast<std::int16_t>(lineas.size()));
    std::int16_t numero = 0;
    for (const auto &linea : lineas) {
        ++numero;
        c.linea = linea;
        if (linea.empty())
            continue;
        const std::string titulo = "Subiendo " + std::to_string(numero) + " de " + total;
        paso([&] {
            c.ventanas.Caption("||FTP Subiendo||");
            c.ventanas.LblTitulo(titulo);
            c.ventanas.LblInfo("Subiendo " + linea);
            c.ubicar(0);
            c.dejarCorrer();
        });
        bool subido = false;
        // The line's own, across its first attempt and its retry: a retry
        // refused at once, or one that stores the file under "_2", leaves
        // the part the first one left.
        Partes partes;
        paso([&] { subido = SubirLinea(c, linea, partes); });
        if (subido)
            estado = false;
        if (!subido && paso) {
            paso([&] {
                c.ventanas.Caption("||FTP Subiendo||");
                c.ventanas.LblTitulo(titulo);
                c.ventanas.LblInfo("** FALLO  " + linea);
            });
            paso([&] { c.Conectar(); });
            if (c.conectado) {
                paso([&] {
                    c.ventanas.LblInfo("** REINTENTANDO  " + linea);
                    if (SubirLinea(c, linea, partes)) {
                        estado = false;
                        c.ventanas.LblInfo("** OK  " + linea);
                    }
                });
            }
            paso([&] { c.ubicar(0); });
        }
        ContarPartes(c, paso, linea, partes);
        paso([&] { c.dejarCorrer(); });
        if (!paso)
            return;
    }
}

void SubirTodos(Corrida &c, rt::StepRunner &paso)
{
    std::vector<std::string> nombres;
    paso([&] {
        nombres.clear();
        for (const auto &entrada : fs::directory_iterator(platform::toLocalPath(c.DIRDESTINO)))
            if (entrada.is_regular_file())
                nombres.push_back(entrada.path().filename().string());
        std::sort(nombres.begin(), nombres.end());
    });
    for (const auto &nombre : nombres) {
        if (!paso)
            return;
        bool subido = false;
        paso([&] {
            c.ventanas.Caption("||FTP Subiendo||");
            c.ventanas.LblTitulo("Subiendo Información");
            c.ventanas.LblInfo("Subiendo " + nombre);
            c.ubicar(0);
            c.dejarCorrer();
        });
        // What the file's attempts left on the server, as for a line of the command file.
        Partes partes;
        const auto intentar = [&] {
            subido = c.cliente.FTPUploadFile(c.local(nombre), nombre);
            Anotar(c.cliente, partes);
            if (subido)
                Guardada(partes, nombre);
        };
        paso(intentar);
        if (!subido) {
            paso([&] {
                c.ventanas.Caption("||FTP Subiendo||");
                c.ventanas.LblTitulo("Subiendo ");
                c.ventanas.LblInfo("** FALLO  " + nombre);
            });
            paso([&] { c.Conectar(); });
            if (c.conectado)
                paso(intentar);
            paso([&] { c.ubicar(0); });
        }
        ContarPartes(c, paso, nombre, partes);
        paso([&] { c.dejarCorrer(); });
    }
}

void BajarTodos(Corrida &c, rt::StepRunner &paso)
{
    paso([&] { c.cliente.GetDirectoryListing("*.*"); });
    std::vector<std::string> nombres;
    for (const auto &item : c.cliente.Directory())
        if (!item.Directory)
            nombres.push_back(rt::Trim(item.Filename));
    std::size_t bajados = 0;
    for (const auto &nombre : nombres) {
        // Nothing is written outside DIRDESTINO, whatever the server lists.
        if (!NombreLocalSeguro(nombre))
            continue;
        paso([&] { bajados += c.cliente.FTPDownloadFile(c.local(nombre), nombre) ? 1 : 0; });
        if (!paso)
            return;
    }
    // The files the server left out of a listing it cut are not fetched,
    // and nothing else would tell that they were there.
    if (const auto &recorte = c.cliente.ListadoRecortado()) {
        paso([&] {
            c.ventanas.Caption("||FTP Descargando||");
            c.ventanas.LblTitulo("Descargando Información");
            c.ventanas.LblInfo("** LISTADO PARCIAL  " + c.DIRWEB + ": se bajaron " + std::to_string(bajados) + " de " +
                               std::to_string(nombres.size()) +
                               " archivos listados; el servidor listó la carpeta solo en parte: " + *recorte);
            c.ubicar(0);
        });
    }
}

void UnArchivo(Corrida &c, rt::StepRunner &paso, bool bajar)
{
    paso([&] {
        c.ventanas.Caption(bajar ? "||FTP Descargando||" : "||FTP Subiendo||");
        c.ventanas.LblTitulo(bajar ? "Descargando Información" : "Subiendo Información");
        c.ventanas.LblInfo((bajar ? "Descargando " : "Subiendo ") + c.ARCHIVO);
        c.ubicar(0);
    });
    paso([&] {
        if (bajar)
            c.cliente.FTPDownloadFile(c.local(c.ARCHIVO), c.ARCHIVO);
        else
            c.cliente.FTPUploadFile(c.local(c.ARCHIVO), c.ARCHIVO);
    });
}

} // namespace

std::string ValorClave(const std::string &texto, const std::string &clave)
{
    // Where the items start: a key inside a value ("SERVER=ftp.archivos.com"
    // for ARCHIVO) is never read as one.
    long posicion = 0;
    for (long inicio = 1; inicio <= rt::Len(texto);) {
        while (inicio <= rt::Len(texto) && rt::Mid(texto, inicio, 1) == " ")
            ++inicio;
        if (rt::StrComp(rt::Mid(texto, inicio, rt::Len(clave)), clave, rt::CompareMode::Text) == 0) {
            posicion = inicio;
            break;
        }
        const long separador = rt::InStr(inicio, texto, ";");
        if (separador == 0)
            break;
        inicio = separador + 1;
    }
    if (posicion > 32767)
        throw rt::Error::runtime(rt::errnum::Overflow);
    if (posicion == 0)
        return {};
    const long desde = posicion + rt::Len(clave) + 1;
    const long fin = rt::InStr(posicion + rt::Len(clave), texto, ";");
    if (fin > 32767)
        throw rt::Error::runtime(rt::errnum::Overflow);
    // Without a ";" the length is negative: the runtime's Mid refuses it.
    if (fin - desde < 0)
        throw rt::Error::runtime(rt::errnum::InvalidProcedureCall);
    return rt::Mid(texto, desde, fin - desde);
}

std::string LineaParte(const cFTP::Parte &parte)
{
    // "guarda" only where the server itself refused the removal and said
    // the name holds the part; where it could not be asked, why not.
    const char *que = parte.propia ? ": el servidor guarda parte del archivo bajo ese nombre y no permitió borrarla: "
                      : !parte.preguntado
                          ? ": el servidor puede tener parte del archivo bajo ese nombre y no se le pudo preguntar: "
                          : ": el servidor puede tener parte del archivo bajo ese nombre: ";
    return "** PARTE  " + parte.nombre + que + parte.palabras;
}

bool NombreLocalSeguro(const std::string &nombre)
{
    return transferencia::FallaDeNombre(nombre) == transferencia::FallaNombre::Ninguna;
}

namespace {

void Comenzar(bool &estado, std::string &carpetaComandos)
{
    if (carpetaComandos.empty())
        carpetaComandos = Dll_Funciones().BarraFinal(platform::programFolder());
    estado = true;
}

// Every error of a run asks the operator: Abort, Retry, Ignore.
rt::StepRunner::Handler AlOperador(const Corrida &c)
{
    return
        [&c](const rt::Error &e) { return ui::dialogs().msgBox(textoError(e, c), vb::AbortRetryIgnore, "Atencion"); };
}

// The run itself, once the values are read.
void Correr(Corrida &c, rt::StepRunner &paso, bool &estado, const std::string &carpetaComandos)
{
    if (rt::Trim(c.PUERTO).empty())
        c.PUERTO = "21";
    c.cliente.OcultarMsg = true;
    c.cliente.pProxyName = rt::Variant(c.PROXY);
    c.cliente.pProxyPass = rt::Variant(c.PROXYPASS);
    c.cliente.SetModePassive();
    c.cliente.SetTransferBinary();

    paso([&] { c.Conectar(); });
    if (!paso)
        return;

    if (c.conectado) {
        if (igual(c.ARCHIVO, "TODOS")) {
            if (igual(c.DOWNLOAD, "SI"))
                BajarTodos(c, paso);
            else
                SubirTodos(c, paso);
        } else if (igual(c.ARCHIVO, "ComandosI.txt")) {
            SubirComandos(c, paso, estado, carpetaComandos);
        } else if (igual(c.DOWNLOAD, "SI") || igual(c.DOWNLOAD, "NO")) {
            UnArchivo(c, paso, igual(c.DOWNLOAD, "SI"));
        } else if (igual(c.DOWNLOAD, "BORRAR")) {
            paso([&] { c.cliente.DeleteFTPFile(c.ARCHIVO); });
        }
    }
    if (!paso)
        return;

    paso([&] { c.ubicar(1); });
    paso([&] {
        if (frmMainFTP().Abierta())
            frmMainFTP().Unload();
    });
}

} // namespace

void EjecutarFTP(const Trabajo &trabajo, bool &estado, std::string &carpetaComandos, VentanasTransferencia &ventanas,
                 const std::function<void()> &ceder)
{
    Comenzar(estado, carpetaComandos);
    Corrida c(ventanas, ceder);
    static_cast<Trabajo &>(c) = trabajo;
    rt::StepRunner paso(AlOperador(c));
    Correr(c, paso, estado, carpetaComandos);
}

void EjecutarFTP(const std::string &parametros, bool &estado, std::string &carpetaComandos,
                 VentanasTransferencia &ventanas, const std::function<void()> &ceder)
{
    Comenzar(estado, carpetaComandos);
    if (rt::Trim(parametros).empty()) {
        ui::dialogs().showModeless(frmMainFTP());
        return;
    }

    Corrida c(ventanas, ceder);
    rt::StepRunner paso(AlOperador(c));

    struct Clave
    {
        const char *nombre;
        std::string Trabajo::*valor;
    };
    const Clave claves[] = {
        {"DOWNLOAD", &Trabajo::DOWNLOAD},   {"SERVER", &Trabajo::SERVER},         {"USUARIO", &Trabajo::USUARIO},
        {"PASSWORD", &Trabajo::PASSWORD},   {"PUERTO", &Trabajo::PUERTO},         {"ARCHIVO", &Trabajo::ARCHIVO},
        {"DIRWEB", &Trabajo::DIRWEB},       {"DIRDESTINO", &Trabajo::DIRDESTINO}, {"PROXY", &Trabajo::PROXY},
        {"PROXYPASS", &Trabajo::PROXYPASS},
    };
    for (const auto &clave : claves)
        paso([&] { c.*clave.valor = ValorClave(parametros, clave.nombre); });
    if (!paso)
        return;
    Correr(c, paso, estado, carpetaComandos);
}

} // namespace SWFTPc
