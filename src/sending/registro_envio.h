// The sending log: one row of v_ma_emailmov per sending, written from the
// message that went (or did not) and how its route said it ended.
#pragma once

#include <string>

namespace envios {

struct Mensaje;
struct Desenlace;

// What the row keeps of a sending.
struct DatosEnvio
{
    std::string De, Para, Asunto, Mensaje, Adjunto; // the e-mail fields as they stand
    std::string ParaWhatsapp, MensajeWhatsapp;      // the WhatsApp fields
    std::string TC, idcomprobante, Cuenta;          // the document sent
    std::string CuentaEmail;                        // the account user (never its password)
};

// Appends the row: the e-mail columns, or with `esWhatsapp` the WhatsApp
// ones. A failed e-mail sending with an empty `TextoError` logs (and leaves
// in `TextoError`) "ERROR AL ENVIAR: ". Errors go to the common error dialog
// ("RegistrarEnvio"): Retry repeats the step, Ignore goes on, any other
// answer leaves; the row exists only when its save step ran.
void RegistrarEnvio(const DatosEnvio &datos, bool HayError, std::string &TextoError,
                    const std::string &CodigoActivador, bool esWhatsapp);

// The row of `mensaje`: its fields as written, the voucher and account, the
// mail account's user; the WhatsApp columns take its recipient and body.
DatosEnvio DatosDe(const Mensaje &mensaje);

// The row of `mensaje` for a route that ended as `desenlace` (a sent one is
// "OK", any other keeps the outcome's text), in the WhatsApp columns for a
// WhatsApp outcome.
void RegistrarEnvio(const Mensaje &mensaje, const Desenlace &desenlace);

// The WhatsApp number as logged: blanks, "-" and "/" removed, then cleaned.
std::string NumeroWhatsapp(const std::string &texto);

} // namespace envios
