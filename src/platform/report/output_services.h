// Where a rendered report goes besides a file: the preview window and the
// printer. The engine only calls these interfaces; the program installs the
// Qt implementations, tests install doubles. Until one is installed, a run
// to the screen or the printer fails with NoOutputService.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace report {

struct RenderedDocument;

struct PreviewOptions
{
    bool maximised = false;            // EstadoVentana 2
    std::map<int, bool> windowOptions; // the control's switches, by their number
};

class PreviewService
{
public:
    virtual ~PreviewService() = default;
    // Shows the document; returns when the preview is closed or handed over.
    virtual void show(const RenderedDocument &document, const PreviewOptions &options) = 0;
};

class PrintService
{
public:
    virtual ~PrintService() = default;
    // Prints on the printer of that name, "" for the default printer. True
    // once the printer (the print system) has taken the job; false when the
    // operator chose not to print where the service asked. A failure throws.
    virtual bool print(const RenderedDocument &document, const std::string &printerName) = 0;
};

PreviewService *previewService();
std::unique_ptr<PreviewService> setPreviewService(std::unique_ptr<PreviewService> service);
PrintService *printService();
std::unique_ptr<PrintService> setPrintService(std::unique_ptr<PrintService> service);

} // namespace report
