// The main window's unload: the program's normal end. Every step runs
// whatever happened to the one before (a lost connection leaves the work rows
// behind and the program still ends), and nothing is shown by the unload
// itself.
#include "report_form/rp_trelvox.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/formulario_guardable_qt.h"
#include "platform/errors/end_program.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "sending/frm_enviar.h"
#include "startup/ingreso_egreso.h"
#include "startup/liberar_objetos.h"

#include <QPointer>

void Rp_Trelvox::Form_Unload(int &)
{
    rt::StepRunner run([](const rt::Error &) { return vb::Ignore; });
    DB_Dll &db = DB_Dll::shared();
    const data::LoginValues &login = data::loginValues();

    // The mode in force now: "C" after a start in "CNC".
    run([&] { ModGlobal::GrabaUltimosValoresDB(*this, db.gDBName + login.gModo, {}, false); });
    // Straight to the connection. The key goes through the literal escaping,
    // so that a workstation key holding an apostrophe still finds its rows.
    for (const char *tabla : {"AUX_MAYORES", "AUX_TMP"}) {
        run([&] {
            db.gCnn.execute(std::string("DELETE ") + tabla +
                                " WHERE USUARIO = " + db.SQLValue(rt::Variant(rt::Trim(login.gPuesto)), "'"),
                            nullptr, -1);
        });
    }
    run([] { ModGlobal::RegistraEgreso(); });
    run([&] { hide(); });
    run([] { ModGlobal::LiberarObjetos(); });
    rt::EndProgram(0);
}

// The mail of a report goes out on a thread of its own while the windows
// keep serving their events, so a close can come in the middle of it. Ending
// there would cut the sending short and leave no row in the sending log: the
// close waits for the sending to end, or to be cancelled on its notice, and
// for the toolbar action it belongs to (the report's settings are stored
// after the sending), then runs as asked.
bool Rp_Trelvox::CierreAplazado()
{
    envios::FrmEnviar &envio = envios::FrmEnviar::instancia();
    if (!envio.Enviando() && !(cierreAplazado_ && Ocupado))
        return false;
    if (!cierreAplazado_) {
        cierreAplazado_ = true;
        envio.AlTerminarEnvio([ventana = QPointer<Rp_Trelvox>(this)] {
            if (ventana)
                ventana->cerrarAplazado();
        });
    }
    return true;
}

void Rp_Trelvox::cerrarAplazado()
{
    // Queued: the sending's or the action's own steps end first. Whichever
    // comes second finds nothing left to wait for.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!cierreAplazado_ || Ocupado || envios::FrmEnviar::instancia().Enviando())
                return;
            cierreAplazado_ = false;
            close();
        },
        Qt::QueuedConnection);
}
