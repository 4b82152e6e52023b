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
#include "platform/utility/program_folder.h"
#include "platform/utility/text_encoding.h"
#include "sending/mod_help_desk_web.h"
#include "services/config_store.h"
#include "services/date_services.h"
#include "services/file_services.h"
#include "transfer/cuenta_subida.h"
#include "transfer/swftpc_programa.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr const char *ArchivoComandos = "ComandosI.txt";
constexpr const char *SinServidor =
    "No está configurado el servidor para subir archivos (\"Servidor\" en la sección [TransferenciaFTP] de "
    "zo000do.ini), comuniquelo a su proveedor de sistemas.";
constexpr const char *Ancla = "<a href='";
constexpr const char *CierreAncla = "' </a>.";
// A stamped name taken at every try means a server that answers for any
// address; past this many suffixes the last one is used.
constexpr int SufijosMaximos = 99;

void borrar(const std::string &ruta)
{
    std::error_code ignorado;
    fs::remove(platform::toLocalPath(ruta), ignorado);
}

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
    : FrmEnviarEnlaces(Servicios{[](const std::string &parametros, bool &estado, std::string &carpeta) {
                                     SWFTPc::EjecutarFTP(parametros, estado, carpeta);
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

    const CuentaSubida cuenta = CuentaSubida::leer();
    const std::string programa = funciones.BarraFinal(platform::programFolder());
    const Destino destino = destinoDe(codigo, EsContrato, EsPresupuesto, rt::Now());
    const std::string inicioUrl = destino.urlRecortada ? rt::Trim(cuenta.UrlWeb) : cuenta.UrlWeb;
    // The check asks for the address the message carries: one encoding for
    // both, so that a name with a blank, "#" or "?" is found and its link opens it.
    auto enlace = [&](const std::string &nombre) { return inicioUrl + http::encodePath(destino.rutaEnlace + nombre); };

    // The transfer runs inside the program: what it needs is a host to send
    // to, not the outside client the suite once started. Known before
    // naming, so that no check goes to the web server for an upload that
    // cannot be tried.
    const bool hayServidor = cuenta.tieneServidor();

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
    // A stamp has no leading zeros and counts whole seconds, so two moments
    // can give the same name: a stamped name already served gets "_2", "_3"...
    // before its extension rather than replacing another recipient's document.
    paso([&] {
        if (!estampado || !hayServidor)
            return;
        const std::string base = nombreSubida.substr(0, nombreSubida.size() - Ext.size() - 1);
        for (int sufijo = 2; sufijo <= SufijosMaximos && ExisteArchivoHTTPS(enlace(nombreSubida)); ++sufijo)
            nombreSubida = base + "_" + std::to_string(sufijo) + "." + Ext;
    });

    const std::string copia = programa + nombreSubida;
    // A file that already lies beside the program under its upload name is
    // its own copy: it is sent as it is, and the caller's file is never deleted.
    bool esElOriginal = false;
    paso([&] {
        std::error_code ignorado;
        esElOriginal = fs::equivalent(platform::toLocalPath(rt::Replace(archivoOriginal, "\"", "")),
                                      platform::toLocalPath(copia), ignorado);
    });
    paso([&] {
        if (!esElOriginal && ModGlobal::ExisteArchivoSinComillas(archivoOriginal))
            ModGlobal::CopiarArchivo(archivoOriginal, copia);
    });

    std::optional<std::string> link;
    if (hayServidor) {
        paso([&] {
            dejarCorrer();
            // Any spelling of the command file goes: the job finds it without regard to case.
            const std::string anterior = platform::findFileNoCase(platform::programFolder(), ArchivoComandos);
            if (ModGlobal::ExisteArchivo(anterior))
                borrar(anterior);
            dejarCorrer();
            crearArchivo(programa + ArchivoComandos, nombreSubida, false);
        });
        bool estado = true;
        paso([&] {
            const std::string parametros = "DOWNLOAD=NO;PUERTO=" + cuenta.Puerto + ";SERVER=" + cuenta.Servidor +
                                           ";USUARIO=" + cuenta.Usuario + ";PASSWORD=" + cuenta.Password +
                                           ";ARCHIVO=" + ArchivoComandos + ";DIRWEB=" + destino.dirWeb +
                                           ";DIRDESTINO=" + programa + ";";
            std::string carpetaComandos;
            servicios_.ejecutarFTP(parametros, estado, carpetaComandos);
        });
        paso([&] {
            const std::string direccion = enlace(nombreSubida);
            const bool servido = ExisteArchivoHTTPS(direccion);
            dejarCorrer();
            // A file served under that name proves nothing on its own: an older
            // one may be there. The job must have sent the line as well.
            if (servido && !estado) {
                link = direccion;
                if (!esElOriginal)
                    borrar(copia);
            } else {
                link = "** Error al subir el archivo " + nombreSubida;
            }
        });
    } else if (!silencioso) {
        paso([&] { ui::dialogs().msgBox(SinServidor, vb::Information, "Aviso"); });
    }
    paso([&] {
        if (!esElOriginal && ModGlobal::ExisteArchivo(copia))
            borrar(copia);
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
    std::ofstream archivo;
    paso([&] {
        archivo.open(platform::toLocalPath(ruta), std::ios::binary | (NoAgrega ? std::ios::trunc : std::ios::app));
    });
    paso([&] {
        if (archivo)
            archivo << platform::utf8ToWindows1252(dato) << "\r\n";
    });
    paso([&] { dejarCorrer(); });
    paso([&] { archivo.close(); });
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
