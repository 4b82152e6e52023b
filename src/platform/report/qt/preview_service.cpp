/*
 * Shows a rendered report in the modal preview window, over the active window.
 */
#include "platform/report/qt/preview_service.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/qt/preview_window.h"

#include <QApplication>

namespace report {

void QtPreviewService::show(const RenderedDocument &document, const PreviewOptions &options)
{
    // Requires a widget application, not merely a core one; without it this throws before any
    // window is made.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw engineError(errnum::NoOutputService,
                          "La vista previa del reporte necesita el entorno gráfico del programa");
    PreviewWindow window(document, QApplication::activeWindow());
    if (options.maximised)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // Blocks until the operator closes the window, which is destroyed on return.
    window.exec();
}

} // namespace report
