// The send window's tests: the window object as a run starts (no routes
// installed, not silent, shown before sending, no attachment, link or
// event), the program-wide values of the sending module cleared, the
// executable "trelvox" and the user "ADMIN"; the window unloaded afterwards.
#pragma once

#include "sending_fixture.h"

#include "sending/envio.h"

#include "platform/ui/scripted_dialogs.h"

#include <functional>
#include <string>
#include <vector>

namespace envios {
class FrmEnviar;
}

namespace sendingtest {

class VentanaEnvioTest : public SendingTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// The window's sending changed by `cambio` and handed back to it, as a
// producer hands one (the window is not loaded by it).
void cambiarEnvio(const std::function<void(envios::Envio &)> &cambio);
// The voucher of the window's sending (none when kind and id are both
// empty) and the customer's account.
void ponerComprobante(const std::string &TC, const std::string &id, const std::string &cuenta = {});
// The attachments of the window's sending, as the attachment field writes them.
void ponerAdjuntos(const std::string &texto);
// The window with a voucher's mail typed in: "De" "yo@x.test", "Para" `para`,
// an invoice's subject and a line of text.
envios::FrmEnviar &ventanaDeFactura(const std::string &para);
// The address book's list (the lookup "frmConsulta") answers by ticking or
// choosing these values of its CampoDevuelto.
void elegirEnLista(ui::ScriptedDialogs &dialogs, std::vector<std::string> valores);

} // namespace sendingtest
