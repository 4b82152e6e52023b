// The per-voucher steps of the voucher print data builder, in the order the
// frame runs them. Each step traps its own errors under the builder's rule
// (the failed operation is passed over, the step goes on).
#pragma once

#include "print_data/armado_comprobante.h"

#include <string>

namespace printdata {

// Heading block of a section: FilasTitulo rows (at least one), the 'M' row
// carrying `titulo` at FilasTitulo \ 2, '3' filler rows around it.
void AgregaTituloSeccion(const ArmadoComprobante &a, const std::string &titulo);

void AgregaObservacionEncabezado(const ArmadoComprobante &a);
void AgregaImagenesQR(const ArmadoComprobante &a);
void AgregaTareas(const ArmadoComprobante &a);
void AgregaArticulos(const ArmadoComprobante &a);
void AgregaPendientesOrigen(const ArmadoComprobante &a);
void AgregaOtrosConceptos(const ArmadoComprobante &a);
void AgregaObservacionPie(const ArmadoComprobante &a);
void ActualizaImporteEnLetras(const ArmadoComprobante &a);
void ActualizaEncabezado(const ArmadoComprobante &a);
void ActualizaFormaDePago(const ArmadoComprobante &a);

} // namespace printdata
