// The texts of the WhatsApp route, worked out without the window: the
// message offered to the user, the phone and message as the send link
// carries them, and the stamps that name uploaded files and pictures.
#pragma once

#include "platform/runtime/datetime.h"

#include <string>

namespace envios {

// The message built from the e-mail message, the subject and the link left by
// the uploads: the e-mail text without its anchor markup (nothing of it when
// it is a cash-balance mail), the subject, and "Link del documento : " with
// the link when there is one. Lines end in CR LF.
std::string ArmarMensajeWhatsapp(const std::string &MensajeEmail, const std::string &Asunto,
                                 const std::string &LinkDocumento);

// The number as WhatsApp wants it: "+" then "549" (unless the number already
// starts with it) then its digits; every other character is a separator.
std::string TelefonoWhatsapp(const std::string &Telefono);

// The message percent-encoded as UTF-8 for the link: only letters, digits and
// "-._~" stay; each line break (CR LF, CR or LF) becomes one "%0A".
std::string CodificarMensajeWhatsapp(const std::string &Mensaje);

// `Endpoint` + "/send?phone=" + the phone + "&text=" + the message, both as
// the two routines above give them.
std::string LinkWhatsapp(const std::string &Endpoint, const std::string &Telefono, const std::string &Mensaje);

// Year (4 digits), month and day (2 each) of `fecha`: the name of uploaded
// attachments.
std::string SelloFecha(rt::DateTime fecha);

// Year, then two digits each for month, day (only when `conDia`), hour,
// minute and second: the name of a picture's work file, copy and thumbnail.
std::string SelloImagen(rt::DateTime fecha, bool conDia);

} // namespace envios
