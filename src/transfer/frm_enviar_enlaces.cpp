#include "transfer/frm_enviar_enlaces.h"

#include "forms/caja_texto.h"
#include "forms/eventos_pendientes.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/http/http_client.h"
#include "platform/http/url_path.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/env_temp_folder.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"
#include "sending/mod_help_desk_web.h"
#include "services/config_store.h"
#include "services/date_services.h"
#include "services/file_services.h"
#include "transfer/cuenta_subida.h"
#include "transfer/nombre_archivo.h"
#include "transfer/swftpc.h"
#include "transfer/swftpc_programa.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char *ArchivoComandos = "ComandosI.txt";
constexpr const char *SinServidor =
    "No está configurado el servidor para subir archivos (\"Servidor\" en la sección [TransferenciaFTP] de "
    "zo000do.ini), comuniquelo a su proveedor de sistemas.";
constexpr const char *Ancla = "<a href='";
constexpr const char *CierreAncla = "' </a>.";

// One upload's own folder inside the user's working folder (mode 0700,
// an unpredictable name), with the copy in "archivo/" and the command file
// beside that folder, so that the copy can be named as the command file.
// Removed with all it holds when the upload ends.
class CarpetaSubida
{
public:
    CarpetaSubida()
    {
        std::string plantilla = platform::toLocalPath(platform::envTemporaryFolder()) + "subida-XXXXXX";
        if (!::mkdtemp(plantilla.data()))
            return;
        raiz_ = plantilla + "/";
        std::error_code falla;
        if (!fs::create_directory(raiz_ + "archivo", falla))
            return;
        valida_ = true;
    }
    ~CarpetaSubida()
    {
        std::error_code ignorado;
        if (!raiz_.empty())
            fs::remove_all(raiz_, ignorado);
    }
    CarpetaSubida(const CarpetaSubida &) = delete;
    CarpetaSubida &operator=(const CarpetaSubida &) = delete;

    bool valida() const { return valida_; }
    std::string comandos() const { return raiz_; }
    std::string archivos() const { return raiz_ + "archivo/"; }

private:
    std::string raiz_;
    bool valida_ = false;
};

// The upload server's folder of a document and the path of its link: the
// contracts and the quotes folders take the code trimmed in the link, the
// month folder takes it as it is stored.
struct Destino
{
    std::string dirWeb;     // FTP folder, relative to the root, with its final "/"
    std::string rutaEnlace; // the link's path up to the file name, with its final "/"
    bool urlRecortada = false;
};

Destino destinoDe(const std::string &codigo, bool EsContrato, bool EsPresupuesto, const rt::DateTime &hoy)
{
    if (EsContrato)
        return {"Clientes/" + codigo + "/CONTRATOS/", "/Clientes/" + rt::Trim(codigo) + "/CONTRATOS/", true};
    if (EsPresupuesto)
        return {"Clientes/" + codigo + "/PRESUPUESTOS/", "/Clientes/" + rt::Trim(codigo) + "/PRESUPUESTOS/", true};
    const int numeroMes = hoy.month();
    const std::string mes = std::to_string(hoy.year()) + (numeroMes < 10 ? "0" : "") + std::to_string(numeroMes);
    return {"Clientes/" + codigo + "/" + mes + "/", "/Clientes/" + codigo + "/" + mes + "/", false};
}

} // namespace

FrmEnviarEnlaces::FrmEnviarEnlaces()
    : FrmEnviarEnlaces(Servicios{[](const SWFTPc::Trabajo &trabajo, bool &estado, std::string &carpeta) {
                                     SWFTPc::EjecutarFTP(trabajo, estado, carpeta);
                                 },
                                 &ModGlobal::FechaServidor, &ModGlobal::ServirEventosPendientes})
{
}

FrmEnviarEnlaces::FrmEnviarEnlaces(Servicios servicios) : servicios_(std::move(servicios)) {}

void FrmEnviarEnlaces::dejarCorrer() const
{
    if (servicios_.ceder)
        servicios_.ceder();
}

std::string FrmEnviarEnlaces::Estampa(const rt::DateTime &momento)
{
    const rt::DateParts p = momento.parts();
    return std::to_string(p.year) + std::to_string(p.month) + std::to_string(p.day) + std::to_string(p.hour) +
           std::to_string(p.minute) + std::to_string(p.second);
}

std::optional<std::string> FrmEnviarEnlaces::uploadAdjuntoWeb(bool silencioso, std::string &archivoOriginal,
                                                              std::string &nombreArchivo, std::string &Ext,
                                                              bool &MantenerNombre, bool &EsContrato,
                                                              bool &EsPresupuesto)
{
    // Every failing step is passed over; the link or the failure text tells the caller.
    rt::StepRunner paso([](const rt::Error &) { return vb::Ignore; });
    const Dll_Funciones funciones;

    std::string codigo;
    paso([&] {
        std::string aux;
        codigo = ModGlobal::CfgKV("FTP_CODIGOCTA", aux);
        if (codigo.empty())
            codigo = ModGlobal::CfgKV("FTP_CODIGOCTA", aux);
    });
    if (EsContrato)
        MantenerNombre = true;
    if (rt::Trim(codigo).empty()) {
        if (!silencioso)
            paso([&] {
                ui::dialogs().msgBox("Debe configurar el codigo de cliente!\r\nComuniquese con Talvex Korvel Plus.",
                                     vb::Information, "Aviso");
            });
        return std::nullopt;
    }

    // The code names the customer's one folder on the server: "/" or ".."
    // in it would reach another customer's folder, whatever the names. The
    // FTP client trims the blanks at the ends of each folder it makes and
    // enters, so the code is judged as it goes too: " .." would be "..".
    auto fallaCodigo = transferencia::FallaDeNombre(codigo);
    std::string motivoCodigo = transferencia::MotivoFalla(fallaCodigo);
    if (fallaCodigo == transferencia::FallaNombre::Ninguna) {
        fallaCodigo = transferencia::FallaDeNombre(rt::Trim(codigo));
        motivoCodigo =
            "sin los blancos de sus extremos, que el envío por FTP quita, " + transferencia::MotivoFalla(fallaCodigo);
    }
    if (fallaCodigo != transferencia::FallaNombre::Ninguna) {
        if (!silencioso)
            paso([&] {
                ui::dialogs().msgBox("El codigo de cliente \"" + transferencia::NombreVisible(codigo) +
                                         "\" (\"FTP_CODIGOCTA\") no puede nombrar la carpeta del cliente: su nombre " +
                                         motivoCodigo + ".\r\nComuniquese con Talvex Korvel Plus.",
                                     vb::Exclamation, "Aviso");
            });
        return std::nullopt;
    }

    const CuentaSubida cuenta = CuentaSubida::leer();
    const Destino destino = destinoDe(codigo, EsContrato, EsPresupuesto, rt::Now());
    const std::string inicioUrl = destino.urlRecortada ? rt::Trim(cuenta.UrlWeb) : cuenta.UrlWeb;
    // The check asks for the address the message carries: one encoding for
    // both, so that a name with a blank, "#" or "?" is found and its link opens it.
    auto enlace = [&](const std::string &nombre) { return inicioUrl + http::encodePath(destino.rutaEnlace + nombre); };

    std::string nombreSubida;
    paso([&] {
        if (nombreArchivo.empty())
            nombreArchivo = "DOCUMENTO_TMP";
        Ext = rt::Replace(Ext, ".", "");
    });
    bool estampado = false;
    paso([&] {
        // One reading of the server's clock for all six parts, so that the
        // parts cannot straddle a change of second, minute or day.
        nombreSubida = nombreArchivo + "_" + Estampa(servicios_.fechaServidor()) + "." + Ext;
        estampado = true;
    });
    paso([&] {
        if (!MantenerNombre)
            return;
        nombreSubida = nombreArchivo + "." + Ext;
        estampado = false;
    });
    paso([&] {
        if (rt::InStr(1, archivoOriginal, ".html", rt::CompareMode::Text) == 0 &&
            rt::InStr(1, archivoOriginal, ".css", rt::CompareMode::Text) == 0)
            return;
        std::string carpeta, nombre, extension;
        funciones.SeparaRuta(archivoOriginal, carpeta, nombre, extension);
        nombreSubida = nombre;
        Ext = extension;
        estampado = false;
    });

    // The transfer runs inside the program: what it needs is a host to send
    // to, not the outside client the suite once started. Known before any
    // check goes to the web server for an upload that cannot be tried.
    if (!cuenta.tieneServidor()) {
        if (!silencioso)
            paso([&] { ui::dialogs().msgBox(SinServidor, vb::Information, "Aviso"); });
        return std::nullopt;
    }

    // Names built from data (a voucher's number, an attachment's own name)
    // are refused, before anything is asked, copied or sent, when they are
    // not one name: the command file would list several, or the copy and
    // the published file would land outside their folders. A name with a
    // blank at an end would be stored trimmed, over another document.
    if (const auto falla = transferencia::FallaDeNombreRemoto(nombreSubida);
        falla != transferencia::FallaNombre::Ninguna) {
        const std::string visible = transferencia::NombreVisible(nombreSubida);
        if (!silencioso)
            paso([&] {
                ui::dialogs().msgBox("No se puede subir el archivo \"" + visible + "\": su nombre " +
                                         transferencia::MotivoFalla(falla) + ".",
                                     vb::Exclamation, "Aviso");
            });
        return "** Error al subir el archivo " + visible;
    }

    // An account that cannot give a true link is told as such, before
    // anything is sent: a host the FTP layer would refuse, or a link base
    // whose "#" or NUL would have the check ask for the web server's own
    // page (answered 200) and the message carry that page as the link.
    if (const std::string motivo = cuenta.motivoRechazo(); !motivo.empty()) {
        const std::string visible = transferencia::NombreVisible(nombreSubida);
        if (!silencioso)
            paso([&] {
                ui::dialogs().msgBox("No se puede subir el archivo \"" + visible + "\": " + motivo +
                                         ".\r\nComuniquelo a su proveedor de sistemas.",
                                     vb::Exclamation, "Aviso");
            });
        return "** Error al subir el archivo " + visible + ": " + motivo;
    }

    // The copy and the command file go into a folder of this upload's own,
    // never beside the program: whatever the name ("zo000do.ini", the
    // company's database, "ComandosI.txt"), no file of the program, the
    // company or the caller is replaced or deleted, and the job finds in its
    // folder only the file it is to send.
    const CarpetaSubida carpeta;
    std::optional<std::string> link;
    paso([&] {
        if (!carpeta.valida())
            return;
        if (ModGlobal::ExisteArchivoSinComillas(archivoOriginal))
            ModGlobal::CopiarArchivo(archivoOriginal, carpeta.archivos() + nombreSubida);
        dejarCorrer();
        crearArchivo(carpeta.comandos() + ArchivoComandos, nombreSubida, false);
    });
    bool estado = true;
    std::string guardado;
    std::vector<cFTP::Parte> partes;
    paso([&] {
        if (!carpeta.valida())
            return;
        // Each value whole: a ";" or a key's name inside the password, the
        // host, the user or the customer's code stays inside that value.
        SWFTPc::Trabajo trabajo;
        trabajo.DOWNLOAD = "NO";
        trabajo.PUERTO = cuenta.Puerto;
        trabajo.SERVER = cuenta.Servidor;
        trabajo.USUARIO = cuenta.Usuario;
        trabajo.PASSWORD = cuenta.Password;
        trabajo.ARCHIVO = ArchivoComandos;
        trabajo.DIRWEB = destino.dirWeb;
        trabajo.DIRDESTINO = carpeta.archivos();
        // A stamp has no leading zeros and counts whole seconds, so two
        // moments, or two workstations in one second, can give the same
        // name: the job claims it on the server as it stores it, and a name
        // taken gets "_2", "_3"... rather than replacing another
        // recipient's document. Kept names replace on purpose.
        trabajo.NUEVOS = estampado;
        trabajo.alGuardar = [&](const std::string &, const std::string &guardadoComo) { guardado = guardadoComo; };
        trabajo.alQuedarParte = [&](const std::string &, const cFTP::Parte &parte) { partes.push_back(parte); };
        std::string carpetaComandos = carpeta.comandos();
        servicios_.ejecutarFTP(trabajo, estado, carpetaComandos);
    });
    paso([&] {
        // The link names the file this upload stored, under the name it won.
        if (!guardado.empty())
            nombreSubida = guardado;
        const std::string direccion = enlace(nombreSubida);
        const bool servido = ExisteArchivoHTTPS(direccion);
        dejarCorrer();
        // A file served under that name proves nothing on its own: an older
        // one may be there. The job must have sent the line as well.
        link = servido && !estado ? direccion : "** Error al subir el archivo " + nombreSubida;
        // What the job left on the server goes on lines of its own, the
        // link's line naming the file stored whole: a part under the first
        // stamped name when the retry stored "_2", or under a kept name,
        // where a link sent before may now serve part of a file.
        for (const cFTP::Parte &parte : partes)
            *link += "\r\n" + SWFTPc::LineaParte(parte);
    });
    return link;
}

bool FrmEnviarEnlaces::ExisteArchivoHTTPS(const std::string &sURL)
{
    return http::send(http::headRequest(sURL, CuentaSubida::leer().CertificadosCA)).succeeded();
}

rt::Variant FrmEnviarEnlaces::crearArchivo(const std::string &ruta, const std::string &dato, bool NoAgrega)
{
    // Any failing step is passed over without a message.
    rt::StepRunner paso([](const rt::Error &) { return vb::Ignore; });
    std::optional<platform::NamedFile> archivo;
    paso([&] { archivo.emplace(platform::toLocalPath(ruta), O_WRONLY | O_CREAT | (NoAgrega ? O_TRUNC : O_APPEND)); });
    paso([&] {
        const std::string linea = dato + "\r\n"; // UTF-8, as the job reads it: every name keeps its bytes
        if (archivo && archivo->isOpen())
            archivo->write(linea.data(), linea.size());
    });
    paso([&] { dejarCorrer(); });
    paso([&] { archivo.reset(); });
    return {};
}

envios::Envio FrmEnviarEnlaces::ObtenerLink(const envios::Envio &envio, const Ventana &ventana, std::string &Suc,
                                            std::string &Nro, std::string &Letra, bool &CambiarLink,
                                            std::string &Archivo, std::string &ArchivoAdjunto)
{
    // Errors are not trapped here: they reach the window's own handling.
    if (!CambiarLink)
        return publicar(envio, ventana, Suc, Nro, Letra, Archivo, ArchivoAdjunto);

    std::string mensaje = envio.mensaje.texto;
    const long inicio = rt::InStr(1, mensaje, Ancla);
    const long cierre = rt::InStr(1, mensaje, CierreAncla);
    if (inicio > 0 && inicio < cierre)
        mensaje = rt::Left(mensaje, inicio - 1) + "\r\n" + rt::Mid(mensaje, cierre + rt::Len(CierreAncla));
    envios::Envio siguiente = envio;
    if (esPresupuesto(envio, ventana))
        siguiente.mensaje.texto = mensaje + "\r\n" + ancla(envio, ventana);
    return siguiente;
}

bool FrmEnviarEnlaces::esPresupuesto(const envios::Envio &envio, const Ventana &ventana)
{
    const auto &comprobante = envio.mensaje.comprobante;
    return comprobante && rt::SameText(comprobante->TC(), "PR") && rt::SameText(ventana.usaLinkPresupuesto, "SI");
}

std::string FrmEnviarEnlaces::ancla(const envios::Envio &envio, const Ventana &ventana)
{
    const std::string textoLink =
        esPresupuesto(envio, ventana) ? "LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI" : "";
    return Ancla + modHelpDeskWeb::GenerarLinkPresupuesto(envio.mensaje.cuentaCliente, ventana.idContacto, false) +
           "'> '" + textoLink + CierreAncla;
}
