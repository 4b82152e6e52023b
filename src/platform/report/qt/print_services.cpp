#include "platform/report/qt/print_services.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/engine_errors.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/print_job.h"
#include "platform/report/print_system.h"
#include "platform/report/qt/print_dialog.h"
#include "platform/ui/dialog_service.h"

#include <QApplication>

#include <algorithm>

namespace report {

bool QtPrintService::print(const RenderedDocument &document, const std::string &printerName)
{
    std::string queue = printerName;
    if (queue.empty()) {
        const std::vector<PrintQueue> queues = printQueues();
        // The workstation without any printer is told apart: the operator can
        // mend it, or choose another destination, without reading an error.
        if (queues.empty())
            throw engineError(errnum::NoPrinter, "No hay ninguna impresora instalada para imprimir el reporte");
        const auto chosen = std::find_if(queues.begin(), queues.end(), [](const PrintQueue &q) { return q.isDefault; });
        if (chosen == queues.end()) {
            // Printers there are: none was made the default, so the operator
            // chooses one for this report.
            if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
                throw engineError(errnum::PrintFailed,
                                  "Ninguna de las impresoras instaladas es la predeterminada y no se puede elegir una");
            ui::dialogs().msgBox("Ninguna de las impresoras instaladas en este equipo es la predeterminada.\r\nElija "
                                 "en cuál imprimir el reporte.",
                                 vb::Information | vb::OKOnly, "Aviso al operador");
            return printWithDialog(document, QApplication::activeWindow());
        }
        queue = chosen->name;
    }
    printPages(document, queue, allPages(document), JobOptions{});
    return true;
}

bool PdfPrintService::print(const RenderedDocument &document, const std::string &printerName)
{
    lastPrinter_ = printerName;
    try {
        writePdf(document, path_);
    } catch (const rt::Error &) {
        throw engineError(errnum::PrintFailed, "No se pudo imprimir el reporte en " + path_);
    }
    ++printed_;
    return true;
}

} // namespace report
