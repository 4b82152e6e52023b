// Steps of the voucher whose rows this build does not write yet: article,
// pending and other-concept rows.
#include "print_data/pasos_comprobante.h"

namespace printdata {

void AgregaArticulos(const ArmadoComprobante &) {}
void AgregaPendientesOrigen(const ArmadoComprobante &) {}
void AgregaOtrosConceptos(const ArmadoComprobante &) {}

} // namespace printdata
