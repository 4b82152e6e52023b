// trelvox: the sales and purchases reporting program. Starts the Qt runtime,
// installs the dialog service with real windows and opens the main window,
// whose load connects and logs the user in from the command line.
#include "data/date_literal.h"
#include "data/db_dll.h"
#include "data/qt/frm_reconectar_qt.h"
#include "forms/contexto_formularios.h"
#include "forms/frm_acceso.h"
#include "forms/servicios_formulario.h"
#include "platform/adodb/provider_settings.h"
#include "platform/errors/end_program.h"
#include "platform/report/data_connector.h"
#include "platform/report/qt/password_window.h"
#include "platform/report/qt/preview_service.h"
#include "platform/report/qt/print_services.h"
#include "platform/runtime/random.h"
#include "platform/ui/qt/fuentes_qt.h"
#include "platform/ui/qt/qt_dialogs.h"
#include "platform/ui/qt/traducciones_qt.h"
#include "platform/ui/qt/window_owners.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/dll_ini.h"
#include "report_form/impresor_destino.h"
#include "report_form/rp_trelvox.h"
#include "report_form/salida_mail.h"
#include "report_form/ventanas_filtros.h"
#include "sending/envio_https.h"
#include "sending/publicacion_adjuntos.h"
#include "startup/clave_argumentos.h"
#include "startup/verifica_conexion.h"
#include "transfer/frm_enviar_enlaces.h"
#include "transfer/frm_main_ftp_qt.h"
#include "transfer/subida_https.h"

#include <QApplication>
#include <QFont>
#include <curl/curl.h>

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
    // Once, before any thread or session: the mail, FTP and HTTP layers use libcurl.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QApplication app(argc, argv);
    QApplication::setApplicationName("trelvox");
    rt::Randomize();
    ui::installFontSubstitutions();
    ui::installSpanishTranslations();
    ui::setDialogs(std::make_unique<ui::QtDialogs>());
    // Every box, notice and window stands above the one it opened over and
    // hands the focus back as it closes.
    ui::installWindowOwners();
    data::installQtFrmReconectar();
    // Styling, the notice window and the login window reach the lower layers
    // through interfaces; the real ones are installed here, once.
    forms::InstalarServiciosFormulario();
    InstalarFrmAcceso();
    // The filter fields' selection list and calendar, and the due-day limits window.
    report_form::InstalarVentanasFiltros();
    // Reports to the screen open the preview window; to the printer, the default printer.
    report::setPreviewService(std::make_unique<report::QtPreviewService>());
    report::setPrintService(std::make_unique<report::QtPrintService>());
    // A print server's question for a password comes to a window, never to a terminal.
    report::installPrintPasswordWindow();
    // The print-destination object prints through the report driver.
    RT_Crystal2::InstalarEnDestinoImpresion();
    // In e-mail mode the driver exports the report and hands it to the send window.
    RT_Crystal2::setSalidaPorMail(&report_form::SalidaPorMail);
    // The send window publishes attachments through the FTP job and checks them over HTTPS.
    envios::setPublicacionAdjuntos(std::make_unique<FrmEnviarEnlaces>());
    // Its HTTPS upload and URL routines, and the manual FTP window the scripted job may open.
    envios::setEnvioHTTPS(std::make_unique<FrmEnviarRutasHTTPS>());
    InstalarFrmMainFTPQt();
    // Date literals of the ledger builder follow the open connection's provider.
    Dll_Funciones::setEscritorFechaSQL(&data::sqlDateLiteral);
    // Styled forms read the open database and the toolbar setting at each use.
    ModGlobal::setFuenteNombreBase([] { return DB_Dll::shared().gDBName; });
    // The report engine reads the tables a user may not see whole through the
    // same restricted views as the program's own queries.
    report::setTableNames([](const std::string &tabla) { return DB_Dll::shared().TablaParaLeer(tabla); });
    ModGlobal::setFuenteBarrasPlanas([] { return ModGlobal::valoresInicio().gFlatToolbars.toDouble() != 0; });

    // The command line, less what Qt took for itself, is the start-up's command text.
    ModGlobal::setArgumentosPrograma(std::vector<std::string>(argv + 1, argv + argc));
    // Copied above: the process list need not show the password any longer.
    ModGlobal::OcultaClaveEnArgumentos(argc, argv);
    LeeDriversOdbc();

    // The main window's load is the program's start: it refuses a second
    // copy, then connects and logs the user in (or ends the program).
    // Every road out ends through EndProgram, where no destructor runs: the
    // connections still open (the report engine's, the lookups', the
    // statistics') are closed there, so that each file's last close writes
    // its log into it.
    DB_Dll::InstalaCierreAlTerminar();
    Rp_Trelvox window;
    window.Form_Load();
    window.show();
    rt::EndProgram(app.exec());
}
