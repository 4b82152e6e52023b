// What the main window's report request uses around itself: the report
// driver, the ledger builder, the log-in of the further database, the field
// check and the small windows. The program leaves them empty (the real ones
// are used); tests put doubles in.
#pragma once

#include "report_form/solicitud_reporte.h"
#include "report_form/tabla_trabajo.h"

#include <functional>

namespace report_form {

struct ServiciosVentana
{
    ImpresorReporte impresor;                                    // empty: RT_Crystal2::ImprimirReporte
    ConstructorMayores constructor;                              // empty: ledger::GeneraMayores
    std::function<void(const ModGlobal::ClavesInicio &)> acceso; // empty: ModGlobal::VerificaConexion
    VentanaResumenes *resumenes = nullptr;                       // none: FrmResumidoPorVtaCpra
    VentanaEspera *espera = nullptr;                             // none: FrmEsperaRpts
    ValidadorCampos *validador = nullptr;                        // none: ValidacionCampos over the snapshot
};

ServiciosVentana &serviciosVentana();

} // namespace report_form
