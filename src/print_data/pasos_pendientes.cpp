// Steps of the voucher whose rows this build does not write yet: header and
// footer observations, images, article, pending and other-concept rows, and
// the voucher-wide updates.
#include "print_data/pasos_comprobante.h"

namespace printdata {

void AgregaObservacionEncabezado(const ArmadoComprobante &) {}
void AgregaImagenesQR(const ArmadoComprobante &) {}
void AgregaArticulos(const ArmadoComprobante &) {}
void AgregaPendientesOrigen(const ArmadoComprobante &) {}
void AgregaOtrosConceptos(const ArmadoComprobante &) {}
void AgregaObservacionPie(const ArmadoComprobante &) {}
void ActualizaImporteEnLetras(const ArmadoComprobante &) {}
void ActualizaEncabezado(const ArmadoComprobante &) {}
void ActualizaFormaDePago(const ArmadoComprobante &) {}

} // namespace printdata
