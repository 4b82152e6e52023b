// Envio: one sending as the send window holds it, from the producer that
// makes it (the report's mail output, the automatic mailing of a voucher,
// the special mail, the user opening the window) to the route that sends
// it. The window keeps it as its only sending state: what the user edits
// is written into it, and the send, the log and the publishing read it.
#pragma once

#include "sending/mensaje.h"

#include <string>
#include <vector>

namespace envios {

struct Envio
{
    // What goes: the texts, the attached files (a list, never a joined
    // text), the voucher it carries as its typed id and the customer's
    // account.
    Mensaje mensaje;
    // The addresses chosen in the address book, for a recipient shown as
    // "Seleccion Multiple".
    std::vector<std::string> elegidos;
    // The page shown in the window's browser beside the text (the footer
    // page of a voucher, the special mail's page); none when empty.
    std::string paginaWeb;
    // Sent without being shown to the user first: no failure box, no
    // sender stored for the next window, no page beside the text.
    bool automatico = false;
};

} // namespace envios
