#include "platform/report/report_control.h"

#include "platform/errors/error.h"
#include "platform/report/data_connector.h"
#include "platform/report/engine_errors.h"
#include "platform/report/exporters.h"
#include "platform/report/formula/field_ref.h"
#include "platform/report/output_services.h"
#include "platform/report/rendered_document.h"
#include "platform/report/report_runner.h"
#include "platform/report/run_progress.h"
#include "platform/runtime/strings.h"
#include "platform/utility/program_folder.h"

namespace report {
namespace {

void checkSlot(int slot)
{
    if (slot < 0 || slot > 32767)
        throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
}

std::string slotText(const std::map<int, std::string> &slots, int slot)
{
    checkSlot(slot);
    auto it = slots.find(slot);
    return it == slots.end() ? std::string() : it->second;
}

std::string textValue(const rt::Variant &v)
{
    if (v.isNull())
        throw rt::Error::runtime(rt::errnum::InvalidUseOfNull);
    return v.toString();
}

std::int32_t longValue(const rt::Variant &v)
{
    if (v.isNull())
        throw rt::Error::runtime(rt::errnum::InvalidUseOfNull);
    if (v.isString() && !v.isNumeric())
        throw rt::Error::runtime(rt::errnum::TypeMismatch);
    return v.toLong();
}

} // namespace

ReportControl::ReportControl() = default;
ReportControl::~ReportControl() = default;

TargetSettings &ReportControl::target()
{
    if (active_.empty())
        return settings_.main;
    return settings_.subreports[rt::UCase(active_)];
}

const TargetSettings *ReportControl::targetOrNull() const
{
    if (active_.empty())
        return &settings_.main;
    auto it = settings_.subreports.find(rt::UCase(active_));
    return it == settings_.subreports.end() ? nullptr : &it->second;
}

void ReportControl::setCadenaConexionReporte(const std::string &text)
{
    target().logon.connectionText = text;
}
std::string ReportControl::CadenaConexionReporte() const
{
    const TargetSettings *t = targetOrNull();
    return t ? withoutSecret(t->logon.connectionText, t->logon.password) : std::string();
}
void ReportControl::setServidorLogon(const std::string &server)
{
    target().logon.server = server;
}
void ReportControl::setUsuarioLogon(const std::string &user)
{
    target().logon.user = user;
}
void ReportControl::setClaveLogon(const std::string &password)
{
    target().logon.password = password;
}
std::string ReportControl::ServidorLogon() const
{
    const TargetSettings *t = targetOrNull();
    return t ? t->logon.server : std::string();
}
std::string ReportControl::UsuarioLogon() const
{
    const TargetSettings *t = targetOrNull();
    return t ? t->logon.user : std::string();
}

void ReportControl::setFormulaSeleccion(const std::string &formula)
{
    target().selection = formula;
}
std::string ReportControl::FormulaSeleccion() const
{
    const TargetSettings *t = targetOrNull();
    return t ? t->selection : std::string();
}

void ReportControl::setFormulasReporte(int slot, const std::string &text)
{
    checkSlot(slot);
    settings_.formulas[slot] = text;
}
std::string ReportControl::FormulasReporte(int slot) const
{
    return slotText(settings_.formulas, slot);
}
void ReportControl::setOrdenCampos(int slot, const std::string &text)
{
    checkSlot(slot);
    settings_.order[slot] = text;
}
std::string ReportControl::OrdenCampos(int slot) const
{
    return slotText(settings_.order, slot);
}
void ReportControl::setParametrosProcedimiento(int slot, const std::string &text)
{
    checkSlot(slot);
    settings_.procedureParameters[slot] = text;
}
std::string ReportControl::ParametrosProcedimiento(int slot) const
{
    return slotText(settings_.procedureParameters, slot);
}

bool ReportControl::OpcionesVentana(int option) const
{
    auto it = windowOptions_.find(option);
    return it != windowOptions_.end() && it->second;
}

void ReportControl::setAccionImprimir(int action)
{
    action_ = action;
    armed_ = action == 1;
}

void ReportControl::LlamadaFinal()
{
    if (!armed_)
        return;
    armed_ = false;
    delivered_ = false;
    RunSettings run = settings_;
    run.reportFile = platform::toLocalPath(run.reportFile);
    auto document = std::make_unique<RenderedDocument>(runReport(run, dataConnector()));
    // A notice of the run must not stand over the preview or the print
    // dialog; a file is written first, the run's last long step.
    if (destination_ != destination::File)
        runProgress(RunStage::Finished);
    delivered_ = deliver(*document);
    runProgress(RunStage::Finished);
    last_ = std::move(document);
    ++renders_;
}

bool ReportControl::deliver(const RenderedDocument &document)
{
    switch (destination_) {
    case destination::Screen: {
        PreviewService *preview = previewService();
        if (!preview)
            throw engineError(errnum::NoOutputService, "No hay vista previa de reportes disponible");
        PreviewOptions options;
        options.maximised = windowState_ == 2;
        options.windowOptions = windowOptions_;
        preview->show(document, options);
        return true;
    }
    case destination::Printer: {
        PrintService *printer = printService();
        if (!printer)
            throw engineError(errnum::NoOutputService, "No hay una impresora disponible para los reportes");
        return printer->print(document, printerName_);
    }
    case destination::File:
        if (rt::Trim(printFileName_).empty())
            throw engineError(errnum::NoPrintFileName, "No se indicó el nombre del archivo del reporte");
        exportDocument(document, platform::toLocalPath(printFileName_), printFileType_);
        return true;
    default:
        throw engineError(errnum::UnknownDestination,
                          "El destino " + std::to_string(destination_) + " no es un destino de reportes");
    }
}

void ReportControl::setProperty(std::string_view name, const rt::Variant &value)
{
    using formula::sameName;
    if (sameName(name, "PrintFileName"))
        printFileName_ = textValue(value);
    else if (sameName(name, "PrintFileType"))
        printFileType_ = longValue(value);
    else if (sameName(name, "CadenaConexionReporte"))
        setCadenaConexionReporte(textValue(value));
    else if (sameName(name, "ServidorLogon"))
        setServidorLogon(textValue(value));
    else if (sameName(name, "UsuarioLogon"))
        setUsuarioLogon(textValue(value));
    else if (sameName(name, "ClaveLogon"))
        setClaveLogon(textValue(value));
    else if (sameName(name, "ArchivoReporte"))
        setArchivoReporte(textValue(value));
    else if (sameName(name, "FormulaSeleccion"))
        setFormulaSeleccion(textValue(value));
    else if (sameName(name, "SubreporteActivo"))
        setSubreporteActivo(textValue(value));
    else if (sameName(name, "DestinoSalida"))
        setDestinoSalida(longValue(value));
    else if (sameName(name, "EstadoVentana"))
        setEstadoVentana(longValue(value));
    else if (sameName(name, "AccionImprimir"))
        setAccionImprimir(int(longValue(value)));
    else
        throw rt::Error::runtime(rt::errnum::NotSupported);
}

rt::Variant ReportControl::property(std::string_view name) const
{
    using formula::sameName;
    if (sameName(name, "PrintFileName"))
        return printFileName_;
    if (sameName(name, "PrintFileType"))
        return std::int32_t(printFileType_);
    if (sameName(name, "CadenaConexionReporte"))
        return CadenaConexionReporte();
    if (sameName(name, "ServidorLogon"))
        return ServidorLogon();
    if (sameName(name, "UsuarioLogon"))
        return UsuarioLogon();
    if (sameName(name, "ClaveLogon"))
        return std::string();
    if (sameName(name, "ArchivoReporte"))
        return ArchivoReporte();
    if (sameName(name, "FormulaSeleccion"))
        return FormulaSeleccion();
    if (sameName(name, "SubreporteActivo"))
        return SubreporteActivo();
    if (sameName(name, "DestinoSalida"))
        return std::int32_t(destination_);
    if (sameName(name, "EstadoVentana"))
        return std::int32_t(windowState_);
    if (sameName(name, "AccionImprimir"))
        return std::int16_t(action_);
    throw rt::Error::runtime(rt::errnum::NotSupported);
}

} // namespace report
