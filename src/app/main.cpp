// trelvox: the sales and purchases reporting program. Starts the Qt runtime,
// installs the dialog service with real windows, connects and logs the user
// in from the command line, and opens the main window.
#include "data/db_dll.h"
#include "data/qt/frm_reconectar_qt.h"
#include "forms/contexto_formularios.h"
#include "forms/frm_acceso.h"
#include "forms/servicios_formulario.h"
#include "platform/adodb/provider_settings.h"
#include "platform/report/qt/preview_service.h"
#include "platform/report/qt/print_services.h"
#include "platform/ui/qt/qt_dialogs.h"
#include "platform/utility/dll_ini.h"
#include "startup/verifica_conexion.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

namespace {

// The ODBC drivers that the suite's provider names go to, from the workstation's ini.
void LeeDriversOdbc()
{
    const Dll_Ini ini;
    adodb::ProviderSettings &settings = adodb::providerSettings();
    settings.odbcDriverSqlServer = ini.LeeIni("zo000do.ini", "TalvexGestion", "OdbcDriverSqlServer", "FreeTDS");
    settings.odbcDriverOracle = ini.LeeIni("zo000do.ini", "TalvexGestion", "OdbcDriverOracle", "Oracle");
}

} // namespace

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
    // Styled forms read the open database and the toolbar setting at each use.
    ModGlobal::setFuenteNombreBase([] { return DB_Dll::shared().gDBName; });
    ModGlobal::setFuenteBarrasPlanas([] { return ModGlobal::valoresInicio().gFlatToolbars.toDouble() != 0; });

    // The command line, less what Qt took for itself, is the start-up's command text.
    ModGlobal::setArgumentosPrograma(std::vector<std::string>(argv + 1, argv + argc));
    LeeDriversOdbc();
    // Connects and logs the user in, or ends the program.
    std::string conexion;
    ModGlobal::VerificaConexion(false, {}, conexion, 3);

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
