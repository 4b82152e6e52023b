// trelvox: the sales and purchases reporting program. Starts the Qt runtime,
// installs the dialog service with real windows and opens the main window.
#include "data/qt/frm_reconectar_qt.h"
#include "forms/frm_acceso.h"
#include "forms/servicios_formulario.h"
#include "platform/report/qt/preview_service.h"
#include "platform/report/qt/print_services.h"
#include "platform/ui/qt/qt_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("trelvox");
    ui::setDialogs(std::make_unique<ui::QtDialogs>());
    data::installQtFrmReconectar();
    // Styling, the notice window and the login window reach the lower layers
    // through interfaces; the real ones are installed here, once.
    forms::InstalarServiciosFormulario();
    InstalarFrmAcceso();
    // Reports to the screen open the preview window; to the printer, the default printer.
    report::setPreviewService(std::make_unique<report::QtPreviewService>());
    report::setPrintService(std::make_unique<report::QtPrintService>());

    QMainWindow window;
    window.setObjectName("Rp_Trelvox");
    window.setWindowTitle("trelvox");
    auto *label = new QLabel(&window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
