// The WhatsApp route: the checks of the number and the text, and the opening
// of the WhatsApp Web link.
#include "sending/ruta_whatsapp.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_equipo.h"
#include "sending/ajustes_envios.h"
#include "sending/mensaje.h"
#include "sending/mensaje_whatsapp.h"

namespace envios {

namespace {

constexpr const char *NavegadorAusente =
    "No se pudo abrir WhatsApp Web: este equipo no tiene un navegador web para abrir el enlace.\r\n"
    "Instale un navegador (o pida ayuda a su proveedor de sistemas) y vuelva a intentarlo.";

} // namespace

RutaWhatsapp::RutaWhatsapp()
{
    desenlace_.whatsapp = true;
}

bool RutaWhatsapp::preparar(const Mensaje &mensaje)
{
    if (rt::Trim(mensaje.para).empty()) {
        ui::dialogs().msgBox("Debe informar el número de contacto", vb::Information, "Aviso");
        return false;
    }
    if (rt::Trim(mensaje.texto).empty()) {
        ui::dialogs().msgBox("Debe informar el mensaje a enviar", vb::Information, "Aviso");
        return false;
    }
    return true;
}

Desenlace RutaWhatsapp::enviar(const Mensaje &mensaje)
{
    desenlace_.estado = Desenlace::Estado::SinEnvio;
    const std::string link = LinkWhatsapp(LeerAjustesEnvios().WhatsappWeb, mensaje.para, mensaje.texto);
    // The desktop's opener missing is something the user can mend (install a
    // browser, then retry): it is told in those words, not as a routine's
    // error.
    for (;;) {
        long resultado = 0;
        Dll_Equipo().AbrirArchivo(0, "open", link, "", "", 1, resultado);
        if (resultado > 32)
            break;
        if (ui::dialogs().msgBox(NavegadorAusente, vb::RetryCancel | vb::Exclamation, "Aviso") != vb::Retry)
            return desenlace_;
    }
    desenlace_.estado = Desenlace::Estado::Enviado;
    return desenlace_;
}

} // namespace envios
