// The sending log: one row of v_ma_emailmov per sending, written from the
// message that went (or did not) and how its route said it ended.
#pragma once

#include "platform/runtime/datetime.h"

#include <optional>
#include <string>
#include <vector>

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
    std::vector<std::string> Rechazados;            // recipients the server refused, the others served
    // When the sending ended, for a row written later (after the operator
    // answered its box); the server's date and time as the row is written
    // otherwise.
    std::optional<rt::DateTime> FechaHora;
};

// The "Para" of a sent message's row: the text as it stands when the server
// took every recipient; otherwise the addresses it took, joined by ";".
std::string ParaEntregados(const std::string &Para, const std::vector<std::string> &Rechazados);
// The status of a sent message's row: "OK", followed by " - RECHAZADOS: " and
// the refused addresses joined by ";" when the server refused some.
std::string EstadoEnviado(const std::vector<std::string> &Rechazados);

// Appends the row: the e-mail columns, or with `esWhatsapp` the WhatsApp
// ones. A sent e-mail with refused recipients keeps the delivered ones in
// "Para" and names the refused ones in "status". A failed e-mail sending
// with an empty `TextoError` logs (and leaves in `TextoError`) "ERROR AL
// ENVIAR: ". Errors go to the common error dialog
// ("RegistrarEnvio"): Retry repeats the step, Ignore goes on, any other
// answer leaves; the row exists only when its save step ran.
void RegistrarEnvio(const DatosEnvio &datos, bool HayError, std::string &TextoError, const std::string &CodigoActivador,
                    bool esWhatsapp);

// The row of `mensaje`: its fields as written, the voucher and account, the
// mail account's user; the WhatsApp columns take its recipient and body.
// With recipients the server refused, "Para" is its addresses (never the
// multiple selection's mark), so that the row can name the served ones.
DatosEnvio DatosDe(const Mensaje &mensaje, const std::vector<std::string> &rechazados = {});

// The row of `mensaje` for a route that ended as `desenlace` (a sent one is
// "OK", with the refused addresses when there are some; any other keeps the
// outcome's text), in the WhatsApp columns for a WhatsApp outcome.
void RegistrarEnvio(const Mensaje &mensaje, const Desenlace &desenlace);

// The WhatsApp number as logged: blanks, "-" and "/" removed, then cleaned.
std::string NumeroWhatsapp(const std::string &texto);

} // namespace envios
