/*
 * Decides whether a voucher's configured printer can be used. The installed list comes from a
 * replaceable ListaImpresoras, by default the print system's queues. ImpresoraDisponible matches a
 * name against it, first by exact name in any case and then with redirection tails removed.
 * VerificaImpresoraComprobante splits the configured "name|port" text, repeats that check while
 * offering Retry, screen or no print, and writes the outcome into the print-destination object.
 * MotivoDelRechazo reuses the check to explain a refused job.
 */
#include "voucher_print/impresora_disponible.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/engine_errors.h"
#include "platform/report/print_system.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"

#include <algorithm>

namespace ModGlobal {

namespace {

// A Linux print queue has no port in the sense of the configuration text, so
// every printer comes with an empty one.
class ImpresorasDelSistema : public ListaImpresoras
{
public:
    // Each queue becomes a printer with an empty port, marked default as the print system reports
    // it.
    std::vector<ImpresoraInstalada> instaladas() const override
    {
        std::vector<ImpresoraInstalada> lista;
        for (const report::PrintQueue &cola : report::printQueues())
            lista.push_back({cola.name, {}, cola.isDefault});
        return lista;
    }
};

// The list lives in this function-local static, which starts as the system list on first use.
// impresoras and setImpresoras both reach it here, so whatever setImpresoras installs serves every
// later call.
std::unique_ptr<ListaImpresoras> &instalada()
{
    static std::unique_ptr<ListaImpresoras> lista = std::make_unique<ImpresorasDelSistema>();
    return lista;
}

} // namespace

ListaImpresoras &impresoras()
{
    return *instalada();
}

std::unique_ptr<ListaImpresoras> setImpresoras(std::unique_ptr<ListaImpresoras> lista)
{
    // The old list is moved out before the new one goes in, so the caller gets back ownership of
    // exactly the list that was installed.
    std::unique_ptr<ListaImpresoras> anterior = std::move(instalada());
    instalada() = lista ? std::move(lista) : std::make_unique<ImpresorasDelSistema>();
    return anterior;
}

std::string NombreImpresoraSinRedireccion(const std::string &NombreDispositivo)
{
    // InStrRev gives the 1-based position of the last "(", or 0 when there is none. For "Laser
    // 1020 (redirected 2)" it is 12, and the tail "(redirected 2)" holds "redir". Left then takes
    // 11 characters, "Laser 1020 ", which are trimmed.
    const long parentesis = rt::InStrRev(NombreDispositivo, "(", -1, rt::CompareMode::Text);
    if (parentesis > 0 && rt::InStr(rt::LCase(rt::Mid(NombreDispositivo, parentesis)), "redir") > 0)
        return rt::Trim(rt::Left(NombreDispositivo, parentesis - 1));
    return rt::Trim(NombreDispositivo);
}

bool ImpresoraDisponible(const std::string &NombreBuscado, std::string &NombreEncontrado, std::string &PuertoEncontrado)
{
    // Preset so an exact match reports the name as asked. PuertoEncontrado keeps the caller's
    // value unless a redirected match overwrites it.
    NombreEncontrado = NombreBuscado;
    const std::vector<ImpresoraInstalada> lista = impresoras().instaladas();
    const std::string buscado = rt::Trim(NombreBuscado);
    // A blank name means the default printer, so only whether some listed printer is marked
    // default matters.
    if (buscado.empty())
        return std::any_of(lista.begin(), lista.end(), [](const ImpresoraInstalada &i) { return i.Predeterminada; });
    // The print system's own comparison of names in any letter case (full
    // Unicode folding) beside the runtime's: the job goes to the queue the
    // print system finds by that name.
    for (const ImpresoraInstalada &i : lista)
        if (rt::SameText(rt::Trim(i.Nombre), buscado) || report::sameQueueName(rt::Trim(i.Nombre), buscado))
            return true;
    // Reached only when no exact match was found. Both sides lose their redirection tail, so
    // "Laser 1020" matches "Laser 1020 (redirected 3)", and the installed name and port are
    // returned.
    const std::string sinRedireccion = NombreImpresoraSinRedireccion(NombreBuscado);
    for (const ImpresoraInstalada &i : lista) {
        if (rt::SameText(NombreImpresoraSinRedireccion(rt::Trim(i.Nombre)), sinRedireccion)) {
            NombreEncontrado = rt::Trim(i.Nombre);
            PuertoEncontrado = rt::Trim(i.Puerto);
            return true;
        }
    }
    return false;
}

ImpresoraFaltante MotivoDelRechazo(const std::string &Nombre)
{
    std::string encontrado;
    std::string puerto;
    try {
        // A listed printer means it is there and refused the job, while no match means it is gone.
        // Only the silent-server error becomes a reason; any other error goes on to the caller.
        return ImpresoraDisponible(Nombre, encontrado, puerto) ? ImpresoraFaltante::NoTomoElTrabajo
                                                               : ImpresoraFaltante::NoInstalada;
    } catch (const rt::Error &e) {
        if (e.number() != report::errnum::PrintServerSilent)
            throw;
        return ImpresoraFaltante::ServidorSinRespuesta;
    }
}

int PreguntaImpresoraNoDisponible(const std::string &Nombre, ImpresoraFaltante Motivo)
{
    const std::string crlf = "\r\n";
    // These defaults are the not-installed texts; the switch replaces them for the other two
    // reasons.
    std::string primera = "La impresora configurada para este comprobante no esta disponible:";
    // Only a printer the print system does not list is the configuration's
    // to mend; one it lists is there, and the operator is told so.
    std::string consejo = "Debe reconfigurarse desde Utilidades > Configuracion de impresion de comprobantes (lo "
                          "debe hacer un administrador).";
    switch (Motivo) {
    case ImpresoraFaltante::ServidorSinRespuesta:
        primera = "El servidor de impresión no responde: no se puede imprimir el comprobante en la impresora "
                  "configurada:";
        consejo = "Verifique que el servicio de impresión de este equipo esté funcionando.";
        break;
    case ImpresoraFaltante::NoTomoElTrabajo:
        primera = "La impresora configurada para este comprobante no tomó el trabajo:";
        consejo = "La impresora está instalada en este equipo: el mensaje anterior dice por qué no lo tomó. "
                  "Verifique la impresora y el servicio de impresión.";
        break;
    case ImpresoraFaltante::NoInstalada:
        break;
    }
    // The vb code of Yes, No or Cancel goes back for the caller to act on.
    return ui::dialogs().msgBox(primera + crlf + Nombre + crlf + crlf + consejo + crlf + crlf + "Si = Reintentar" +
                                    crlf + "No = Ver el comprobante en pantalla" + crlf + "Cancelar = No imprimir",
                                vb::YesNoCancel | vb::Exclamation, "No se pudo imprimir el comprobante");
}

int PreguntaImpresoraIlegible(const std::string &ImpresoraConfigurada)
{
    const std::string crlf = "\r\n";
    return ui::dialogs().msgBox(
        "La impresora configurada para este comprobante no se puede leer entera:" + crlf + ImpresoraConfigurada + crlf +
            crlf +
            "Su nombre lleva \"|\", que en la configuración separa el nombre de la impresora de su "
            "puerto: el comprobante no se imprime en otra impresora." +
            crlf +
            "Debe reconfigurarse desde Utilidades > Configuracion de impresion de comprobantes (lo debe hacer "
            "un administrador), con una impresora cuyo nombre no lleve \"|\"." +
            crlf + crlf + "Aceptar = Ver el comprobante en pantalla" + crlf + "Cancelar = No imprimir",
        vb::OKCancel | vb::Exclamation, "No se pudo imprimir el comprobante");
}

bool VerificaImpresoraComprobante(const std::string &ImpresoraConfigurada)
{
    std::string nombre;
    std::string puerto;
    const std::string texto = rt::Trim(ImpresoraConfigurada);
    KorvelPrint2::DestinoImpresion &destino = KorvelPrint2::DestinoImpresion::instance();
    if (!texto.empty()) {
        // The first "|" separates name from port, so "Laser|LPT1" gives name "Laser" and port
        // "LPT1". A blank text skips this block and searches for the default printer with a blank
        // name and port.
        const std::size_t barra = texto.find('|');
        if (barra == std::string::npos)
            throw rt::Error::runtime(5);
        // A port never holds "|": a second one is part of the name, which
        // the setting cannot hold whole. Cut at the first, it would name
        // another printer.
        if (texto.find('|', barra + 1) != std::string::npos) {
            // Only OK goes on, to the screen. This path returns at once, leaving the destination's
            // printer name and port as they were.
            if (PreguntaImpresoraIlegible(texto) != vb::OK)
                return false;
            destino.Destino = KorvelPrint2::DestinoImpresion::CodigoPantalla();
            return true;
        }
        nombre = rt::Trim(texto.substr(0, barra));
        puerto = rt::Trim(texto.substr(barra + 1));
    }

    for (;;) {
        std::string encontrado;
        // Seeded with the configured port so an exact match keeps it; a redirected match replaces
        // both name and port.
        std::string puertoEncontrado = puerto;
        ImpresoraFaltante motivo = ImpresoraFaltante::NoInstalada;
        try {
            if (ImpresoraDisponible(nombre, encontrado, puertoEncontrado)) {
                nombre = encontrado;
                puerto = puertoEncontrado;
                break;
            }
        } catch (const rt::Error &e) {
            if (e.number() != report::errnum::PrintServerSilent)
                throw;
            motivo = ImpresoraFaltante::ServidorSinRespuesta;
        }
        // Reached when the printer is missing or the server is silent; motivo picks the wording of
        // the box.
        const int respuesta = PreguntaImpresoraNoDisponible(nombre, motivo);
        // Retry runs the whole check again, so a printer installed in the meantime is then
        // accepted.
        if (respuesta == vb::Yes)
            continue;
        if (respuesta == vb::No) {
            // The screen is chosen, but the loop still ends in the setters below, with the
            // configured name and port, since nothing matched.
            destino.Destino = KorvelPrint2::DestinoImpresion::CodigoPantalla();
            break;
        }
        // Cancel, or any other answer, means no print.
        return false;
    }
    // Reached after a match or after choosing the screen; both setters receive the same name.
    destino.SetNombreImpresora(nombre);
    destino.LetNombreImpresora(nombre);
    destino.PuertoImpresora = puerto;
    return true;
}

} // namespace ModGlobal
