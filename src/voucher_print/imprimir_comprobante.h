// ImprimirComprobante: prints, shows or exports one voucher through its
// report files, or shows its accounting entries instead, or sends it to the
// kitchen printer, as the workstation's print configuration says.
#pragma once

#include "voucher_print/impresion_comprobante.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ModGlobal {

// Works on `Comprobante`; the caller reads back `CodigoDestino` (resolved),
// `Seleccion`, `CamposOrden` and `EsContable`. Errors go to the common error
// dialog ("ImprimirComprobante"): Retry runs the step again, Ignore goes on.
void ImprimirComprobante(ComprobanteImpresion &Comprobante);

// The same with the callers' thirteen variables.
void ImprimirComprobante(std::string &TC, std::string &IdComprobante, std::string &IdComplemento,
                         std::string &ClaveFormulario, std::vector<std::string> &CamposOrden, std::string &Seleccion,
                         std::vector<std::string> &FormulasAdicionales, std::int16_t &CodigoDestino,
                         bool &SinFiltroComprobante, std::string &FechaComprobante, std::string &FormularioElegido,
                         bool &EsContable, bool &UnaCopia);

} // namespace ModGlobal
