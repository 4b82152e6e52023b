// ReportControl: the report control of the report window. It keeps every
// setting the program makes (connection and logon, report file, selection,
// formula, order and procedure slots, the subreport addressed, destination,
// switches) until set again, and renders on the final call of an armed run.
// Settings addressed while a subreport is active (connection, logon,
// selection) belong to that subreport.
#pragma once

#include "platform/report/run_settings.h"
#include "platform/runtime/variant.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace report {

struct RenderedDocument;

// Destination codes of DestinoSalida.
namespace destination {
constexpr long Screen = 0;
constexpr long Printer = 1;
constexpr long File = 2;
} // namespace destination

class ReportControl
{
public:
    ReportControl();
    ~ReportControl();

    // Reads give the settings as the program set them, except the password:
    // ClaveLogon reads blank and the connection text shows "***" for it.
    void setCadenaConexionReporte(const std::string &text);
    std::string CadenaConexionReporte() const;
    void setServidorLogon(const std::string &server);
    void setUsuarioLogon(const std::string &user);
    void setClaveLogon(const std::string &password);
    std::string ServidorLogon() const;
    std::string UsuarioLogon() const;

    void setArchivoReporte(const std::string &path) { settings_.reportFile = path; }
    const std::string &ArchivoReporte() const { return settings_.reportFile; }
    void setFormulaSeleccion(const std::string &formula);
    std::string FormulaSeleccion() const;

    // Slots 0 to 32767; error 9 for any other.
    void setFormulasReporte(int slot, const std::string &text);
    std::string FormulasReporte(int slot) const;
    void setOrdenCampos(int slot, const std::string &text);
    std::string OrdenCampos(int slot) const;
    void setParametrosProcedimiento(int slot, const std::string &text);
    std::string ParametrosProcedimiento(int slot) const;

    void setSubreporteActivo(const std::string &name) { active_ = name; }
    const std::string &SubreporteActivo() const { return active_; }

    void setDestinoSalida(long code) { destination_ = code; }
    // The printer of the printer destination, "" for the default one.
    void setNombreImpresora(const std::string &name) { printerName_ = name; }
    const std::string &NombreImpresora() const { return printerName_; }
    long DestinoSalida() const { return destination_; }
    void setOpcionesVentana(int option, bool on) { windowOptions_[option] = on; }
    bool OpcionesVentana(int option) const;
    void setEstadoVentana(long state) { windowState_ = state; }
    long EstadoVentana() const { return windowState_; }
    // 1 arms the next LlamadaFinal.
    void setAccionImprimir(int action);
    int AccionImprimir() const { return action_; }

    // Renders an armed run to its destination and disarms; does nothing when
    // not armed. A failed run is disarmed too: a later closing call must not
    // repeat it (re-arm to run again).
    void LlamadaFinal();

    // Assignment and read by name ("PrintFileName", "PrintFileType" and the
    // members above without a slot), letter case ignored. Error 438 for a
    // name the control does not have, 13 for a value it refuses.
    void setProperty(std::string_view name, const rt::Variant &value);
    rt::Variant property(std::string_view name) const;

    // What the last LlamadaFinal rendered (its pages spooled: read them with
    // pageCount() and pageAt()), and how many runs rendered.
    const RenderedDocument *lastDocument() const { return last_.get(); }
    int renderCount() const { return renders_; }
    // Whether the last run reached its destination: false when it failed or
    // the operator chose not to print it. A call that was not armed leaves it.
    bool lastDelivered() const { return delivered_; }
    // Fixes the print date of the page header (tests); "" = today.
    void setPrintDate(const std::string &date) { settings_.printDate = date; }
    const RunSettings &settings() const { return settings_; }

private:
    TargetSettings &target();
    const TargetSettings *targetOrNull() const;
    bool deliver(const RenderedDocument &document);

    RunSettings settings_;
    std::string active_;
    long destination_ = 0;
    std::string printerName_;
    std::map<int, bool> windowOptions_;
    long windowState_ = 0;
    int action_ = 0;
    bool armed_ = false;
    std::string printFileName_;
    long printFileType_ = 0;
    std::unique_ptr<RenderedDocument> last_;
    int renders_ = 0;
    bool delivered_ = false;
};

} // namespace report
