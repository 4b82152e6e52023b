// Mensaje: one message on its way out, the value that travels between the
// send window, the routes and the sending log. The window keeps one inside
// its sending (envio.h) and makes the routes' one in one place
// (FrmEnviar::ArmarMensaje); the report's mail output and the automatic
// mailing make one without the window; a route sends it and says how it
// ended; the sending log writes its row from it and that outcome.
#pragma once

#include "sending/cuenta_correo.h"
#include "services/clave_comprobante.h"

#include <optional>
#include <string>
#include <vector>

namespace envios {

struct Mensaje
{
    // "De" as written: an address, or a name that is not one.
    std::string de;
    // What the server is told: the sender is always the account's user, the
    // answers go to `responderA` (empty: nobody to answer to, and the e-mail
    // route will not send).
    std::string remitente;
    std::string responderA;
    // "Para" as written (or "Seleccion Multiple"), as the log keeps it; for
    // WhatsApp, the number as written.
    std::string para;
    // The addresses it goes to.
    std::vector<std::string> destinatarios;
    std::string asunto;
    std::string texto; // the body as written, lines ended by CR LF
    std::string html;  // the same body as an HTML page
    // Whether the body was shown to the user. One that was not goes, from a
    // publishing account, as the link of its published attachments.
    bool cuerpoVisible = true;
    // The files attached, each whole as its producer or the browse button
    // gave it, even with a ";" in its name. Only where a caller hands the
    // list as one text (the attachment field typed into, a caller's "a;b")
    // is it cut at each ";" (ListaAdjuntos); nothing when that text is empty.
    std::vector<std::string> adjuntos;
    // The voucher it carries, when there is one, and the customer's account.
    std::optional<ModGlobal::ClaveComprobante> comprobante;
    std::string cuentaCliente;
    // The mail account it goes out by.
    CuentaCorreo cuenta;
};

// The addresses it goes to, joined by ";" as the last recipient is kept.
std::string DestinatariosUnidos(const Mensaje &mensaje);

// The attachment field's text cut into the list, and the list as that text.
std::vector<std::string> ListaAdjuntos(const std::string &texto);
std::string TextoAdjuntos(const std::vector<std::string> &adjuntos);
// The file a list cut from a text lost at its piece `desde`: that piece and
// the ones after it joined again with ";" as far as they name an existing
// file; "" when none do.
std::string ArchivoPartido(const std::vector<std::string> &adjuntos, std::size_t desde);

// The voucher of a window or a log row: none when kind and id are both empty.
std::optional<ModGlobal::ClaveComprobante> ComprobanteDe(const std::string &TC, const std::string &id);

} // namespace envios
