// The e-mail output of a report: the report is written into a folder of its
// own under the temporary folder, in the attachment format of the settings,
// and handed to the send window with the last sender, recipient, subject
// and message; what the window leaves is stored back for the next one.
#pragma once

#include "report_form/rt_crystal2.h"

namespace report_form {

// What the driver runs in e-mail mode (installed with
// RT_Crystal2::setSalidaPorMail). The window is always shown to the user:
// with "ENVIO AUTOMATICO" kept from the last sending the box comes ticked,
// but nothing is sent until the user sends.
void SalidaPorMail(RT_Crystal2::EnvioPorMail &Envio);

} // namespace report_form
