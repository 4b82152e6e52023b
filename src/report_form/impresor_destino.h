// Connects the print-destination object's print call to the report driver.
// The destination object sits below the driver, so the program installs the
// driver into it once, at start.
#pragma once

namespace RT_Crystal2 {

// KorvelPrint2::DestinoImpresion::ImprimirReporte then runs ImprimirReporte
// with the object's Destino, no window options, no e-mail and no fourth or
// fifth subreport, and answers what became of the report. A formula list
// assigned to the object goes into the slots before the call's own formula
// texts.
void InstalarEnDestinoImpresion();

} // namespace RT_Crystal2
