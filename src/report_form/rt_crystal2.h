// RT_Crystal2: the one routine through which the program produces a report,
// and the relays that set the report control's properties by name and fill
// a run of formula slots. Each shows its own boxes through the dialog
// service; none of them writes the error log.
#pragma once

#include "platform/runtime/variant.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Error;
}

namespace RT_Crystal2 {

// The data source, user and password cut from "DSN=...; UID=...; PWD=...".
struct PartesConexion
{
    std::string servidor;
    std::string usuario;
    std::string clave;
};
PartesConexion PartesDeConexion(const std::string &Conexion);

// The driver's error box (Abort, Retry, Ignore); `Clave` never appears in
// the text shown.
int CajaError(const rt::Error &Error, const std::string &Clave = {});

// The e-mail mode: prepares the export around the common run and hands the
// file to the send window. Until it is installed, e-mail mode does the
// common run alone. Its steps' errors go to CajaError.
struct EnvioPorMail
{
    std::string &NombreReporte;
    std::string &Subreporte1;
    std::string &Subreporte2;
    std::string &TituloEnvio;
    const rt::Variant &Destino;
    // The common run; false when the operator aborted it.
    std::function<bool()> EjecutarReporte;
};
using SalidaPorMail = std::function<void(EnvioPorMail &)>;
void setSalidaPorMail(SalidaPorMail salida);

using Formula = std::optional<rt::Variant>; // std::nullopt: the argument left out

void ImprimirReporte(std::string &NombreReporte, std::vector<std::string> &CamposOrden, std::string &Seleccion,
                     std::string &Conexion, const Formula &Formula0, const Formula &Formula1, const Formula &Formula2,
                     const Formula &Formula3, const Formula &Formula4, std::string &Subreporte1,
                     std::string &Subreporte2, std::string &Subreporte3, std::string &Subreporte4,
                     const rt::Variant &Destino, bool OpcionVentana, int EnviarPorMail, std::string &TituloEnvio,
                     std::string &Subreporte5);
// The same on the printer `Impresora` when the destination is the printer
// ("" = the default printer).
void ImprimirReporteEn(std::string &NombreReporte, std::vector<std::string> &CamposOrden, std::string &Seleccion,
                       std::string &Conexion, const Formula &Formula0, const Formula &Formula1,
                       const Formula &Formula2, const Formula &Formula3, const Formula &Formula4,
                       std::string &Subreporte1, std::string &Subreporte2, std::string &Subreporte3,
                       std::string &Subreporte4, const rt::Variant &Destino, bool OpcionVentana, int EnviarPorMail,
                       std::string &TituloEnvio, std::string &Subreporte5, const std::string &Impresora);

// Sets the control's property named `Propiedad`; a failure is shown and the caller goes on.
void CrystalAsignarValor(const std::string &Propiedad, const rt::Variant &Valor);

// Writes the texts into formula slots Desde, Desde + 1, ...; a failure is
// shown and the remaining texts are not written.
void OtrasFormulas(const std::vector<std::string> &Formulas, int Desde);

} // namespace RT_Crystal2
