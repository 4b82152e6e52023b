// RT_Crystal2: the one routine through which the program produces a report,
// and the relays that set the report control's properties by name and fill
// a run of formula slots. Each shows its own boxes through the dialog
// service; none of them writes the error log.
#pragma once

#include "platform/report/destino_impresion.h"
#include "platform/runtime/variant.h"

#include <array>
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
    const std::string &NombreReporte;
    std::string &TituloEnvio;
    const rt::Variant &Destino;
    // The common run; false when the operator aborted it.
    std::function<bool()> EjecutarReporte;
};
using SalidaPorMail = std::function<void(EnvioPorMail &)>;
void setSalidaPorMail(SalidaPorMail salida);

using Formula = std::optional<rt::Variant>; // std::nullopt: the argument left out

// A subreport: its name and, when it has one, its own selection formula.
struct Subreporte
{
    std::string Nombre; // blank: the slot is not used
    std::optional<std::string> Seleccion;
};

// The long form's subreport text: slots 1 and 4 take "name|selection", the
// others are a name whatever they hold; and the text of a subreport again.
Subreporte SubreporteDeTexto(const std::string &Texto, bool AdmiteSeleccion);
std::string TextoDeSubreporte(const Subreporte &Sub);

// Everything one run of the driver takes, made once by its caller: the
// report file, the record order, the main selection, the connection, formula
// slots 0 to 4, the five subreports in the order they are set (and those of
// the e-mail output), the destination and the e-mail switch.
struct PlanReporte
{
    std::string Archivo{}; // base name in the program folder, or a complete path
    std::vector<std::string> CamposOrden{};
    std::string Seleccion{};
    std::string Conexion{};
    std::array<Formula, 5> Formulas{};
    std::array<Subreporte, 5> Subreportes{};
    // In e-mail mode a slot naming a subreport here replaces the one above.
    std::array<Subreporte, 5> SubreportesMail{};
    rt::Variant Destino{};
    bool OpcionVentana = false;
    int EnviarPorMail = 0; // e-mail mode when exactly -1
    std::string TituloEnvio{};
};

// What a run of the driver came to: whether the report reached its
// destination (a print counts once the print system has accepted the job),
// and, when the e-mail output ran, the send window's caption as it left it
// (the executable's name for an empty one).
struct ResultadoReporte
{
    KorvelPrint2::Entrega Entrega = KorvelPrint2::Entrega::NoHecha;
    std::optional<std::string> TituloEnvio{};
};

// Runs the plan (on the printer `Impresora` when the destination is the
// printer, "" = the default one).
ResultadoReporte ImprimirReporte(const PlanReporte &Plan, const std::string &Impresora = {});

// The long form: the texts of slots 1 and 4 may carry "name|selection"; the
// e-mail output's subreports are those of the file's row in the table of
// report files. In e-mail mode the fixed subreports and the caption are
// written back into the caller's variables.

void ImprimirReporte(std::string &NombreReporte, std::vector<std::string> &CamposOrden, std::string &Seleccion,
                     std::string &Conexion, const Formula &Formula0, const Formula &Formula1, const Formula &Formula2,
                     const Formula &Formula3, const Formula &Formula4, std::string &Subreporte1,
                     std::string &Subreporte2, std::string &Subreporte3, std::string &Subreporte4,
                     const rt::Variant &Destino, bool OpcionVentana, int EnviarPorMail, std::string &TituloEnvio,
                     std::string &Subreporte5);
// The same on the printer `Impresora` when the destination is the printer
// ("" = the default printer), saying what became of the report.
KorvelPrint2::Entrega ImprimirReporteEn(std::string &NombreReporte, std::vector<std::string> &CamposOrden,
                                        std::string &Seleccion, std::string &Conexion, const Formula &Formula0,
                                        const Formula &Formula1, const Formula &Formula2, const Formula &Formula3,
                                        const Formula &Formula4, std::string &Subreporte1, std::string &Subreporte2,
                                        std::string &Subreporte3, std::string &Subreporte4, const rt::Variant &Destino,
                                        bool OpcionVentana, int EnviarPorMail, std::string &TituloEnvio,
                                        std::string &Subreporte5, const std::string &Impresora);

// Sets the control's property named `Propiedad`; a failure is shown and the caller goes on.
void CrystalAsignarValor(const std::string &Propiedad, const rt::Variant &Valor);

// Writes the texts into formula slots Desde, Desde + 1, ...; a failure is
// shown and the remaining texts are not written.
void OtrasFormulas(const std::vector<std::string> &Formulas, int Desde);

} // namespace RT_Crystal2
