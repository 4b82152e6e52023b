/*
 * Keeps at most one pending connection record in a function-local static. The login window fills
 * it, the start-up looks it up by key, and afterwards either writes it or discards it. Writing
 * goes through the shared registration routine, and a failure is reported in the registration's
 * own error box.
 */
#include "startup/alta_pendiente.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/ui/dialog_service.h"
#include "startup/lbm_common.h"

#include <optional>

namespace LBM_Common {

namespace {

std::optional<AltaBase> &pendiente()
{
    static std::optional<AltaBase> alta;
    return alta;
}

} // namespace

void DejarAltaPendiente(const AltaBase &alta)
{
    pendiente() = alta;
}

bool HayAltaPendiente(const std::string &clave)
{
    // Both keys are trimmed before comparing, so " SRV1 " matches "SRV1", but letter case still
    // counts.
    return pendiente() && rt::Trim(pendiente()->clave) == rt::Trim(clave);
}

void EscribirAltaPendiente()
{
    if (!pendiente())
        return;
    // Forgotten first: a file that cannot be written reports once, not at every later check.
    const AltaBase alta = *pendiente();
    pendiente().reset();
    // The record is always registered as a non-Oracle connection; the empty braces pass a
    // default-constructed fifth-position value.
    const bool oracle = false;
    try {
        AgregarBaseRegistrada(alta.clave, alta.base, alta.usuario, alta.password, alta.servidor, {}, oracle);
    } catch (const std::exception &excepcion) {
        // Program errors keep their own number and text; any other exception is converted by the
        // step runner first.
        const auto *propio = dynamic_cast<const rt::Error *>(&excepcion);
        MostrarErrorRegistro(propio ? *propio : rt::StepRunner::asError(excepcion));
    }
}

void MostrarErrorRegistro(const rt::Error &error)
{
    ui::dialogs().msgBox("SQL Server start failed.  \rSQL-DMO error:  " + rt::Str(rt::Variant(error.number())) + " " +
                             error.description(),
                         vb::OKOnly, {});
}

void DescartarAltaPendiente()
{
    pendiente().reset();
}

} // namespace LBM_Common
