// The Outlook companion route of the send window. Until it is built, the
// e-mail route that hands over to it goes straight on to its closing steps.
#include "sending/frm_enviar.h"

namespace envios {

void FrmEnviar::EnviarDesdeOutLook() {}

} // namespace envios
