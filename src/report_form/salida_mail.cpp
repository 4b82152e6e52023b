#include "report_form/salida_mail.h"

#include "data/db_dll.h"
#include "data/executable_name.h"
#include "data/login_values.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/env_temp_folder.h"
#include "sending/cuenta_correo.h"
#include "sending/email_aux.h"
#include "sending/envio.h"
#include "sending/formato_adjunto.h"
#include "sending/frm_enviar.h"
#include "sending/mensaje.h"
#include "services/config_store.h"

namespace report_form {

namespace {

std::string ajuste(const std::string &clave)
{
    std::string aux;
    return ModGlobal::Cfg(clave, aux, "DATOS");
}

// The display name of the user's mail account, "" when none.
std::string nombreRemitenteUsuario()
{
    std::string nombre;
    envios::LeerFilaUsuario(DB_Dll::shared().gUsuario, [&](adodb::Recordset &rs) {
        nombre = Dll_Funciones().ValorCampo(rs["Email_Nombre"].value()).toString();
    });
    return nombre;
}

// The message of a mailed report, as the last one of this program left it:
// the stored text, recipient and subject, the sender, and the report's file.
envios::Mensaje mensajeDelReporte(const std::string &programa, const std::string &adjunto)
{
    envios::Mensaje m;
    envios::CargarCuentaCorreo(data::loginValues().gUsuarioLogeado, m.cuenta);
    m.texto = ModGlobal::CfgAux("EMAIL_MENSAJE" + programa);
    // Without the program-wide sender the one the user's own account gives
    // stays: writing the blank setting over it would leave a user whose
    // account lives on his row with no sender at all. The account's display
    // name, when it has one, is shown instead.
    const std::string de = rt::Trim(ajuste("email_de"));
    m.de = de.empty() ? m.cuenta.DireccionRemitente : de;
    const std::string remitente = nombreRemitenteUsuario();
    if (!remitente.empty())
        m.de = remitente;
    // A setting never stored reads as one blank: the box must show empty, or
    // what the user types after a click lands behind that blank.
    m.para = rt::Trim(ajuste("EMAIL_PARA" + programa));
    m.asunto = rt::Trim(ajuste("EMAIL_ASUNTO" + programa));
    m.adjuntos = envios::ListaAdjuntos(adjunto);
    return m;
}

} // namespace

void SalidaPorMail(RT_Crystal2::EnvioPorMail &Envio)
{
    rt::StepRunner run([](const rt::Error &e) { return RT_Crystal2::CajaError(e); });
    const std::string programa = rt::Trim(data::executableName());

    // The path first: Ignore on the folder's box goes on with it.
    eMailAux::CarpetaEnvio carpeta;
    run([&] { carpeta = eMailAux::CarpetaEnvio::Armar(); });
    run([&] { carpeta.Crear(); });
    std::string nombre;
    run([&] { nombre = eMailAux::NombreArchivoEnvio(); });
    const std::string base = carpeta.Ruta() + nombre + ".";
    run([&] {
        const envios::FormatoAdjunto formato = envios::FormatoAdjunto::DeAjustes();
        RT_Crystal2::CrystalAsignarValor("PrintFileName", rt::Variant(formato.ArchivoImpreso(base)));
        RT_Crystal2::CrystalAsignarValor("PrintFileType", rt::Variant(std::int32_t(formato.CodigoImpreso())));
    });
    if (!run)
        return;
    // A folder this sending did not make may be another sending's, or be
    // made by one later: the report is not written into it, and a file of
    // its name there is not this report. Nothing goes, and the operator is
    // told why.
    if (!carpeta.Propia()) {
        ui::dialogs().msgBox("No se pudo crear la carpeta de envío \"" + platform::shownFolder(carpeta.Ruta()) +
                                 "\" del reporte.\r\nNo se envió. Vuelva a intentarlo.",
                             vb::OKOnly + vb::Exclamation, "Aviso");
        return;
    }
    bool corrio = false;
    run([&] { corrio = Envio.EjecutarReporte(); });
    if (!run || !corrio)
        return;

    std::string adjunto;
    run([&] {
        const envios::FormatoAdjunto formato = envios::FormatoAdjunto::DeAjustes();
        adjunto = formato.ArchivoAdjunto(base);
        formato.Convertir(base);
    });
    if (!run)
        return;

    envios::FrmEnviar &f = envios::FrmEnviar::instancia();
    // "ENVIO AUTOMATICO" ticked at the last sending of this run ("No pide
    // confirmacion") sends the next report at once: the window shows what
    // goes without waiting, and the send action runs by itself (its address
    // checks, its log row and its closing included). "[ESC] Salir" at any
    // sending turns this off for the rest of the run.
    envios::Envio envio;
    run([&] { envio.mensaje = mensajeDelReporte(programa, adjunto); });
    run([&] { envio.automatico = f.EnvioAutomatico() == 1; });
    run([&] {
        if (Envio.TituloEnvio.empty())
            Envio.TituloEnvio = data::executableName();
    });
    run([&] { f.EnviarReporte(envio, Envio.TituloEnvio); });
    if (!run)
        return;

    // What the window closed with is offered by the next one, and is what
    // the next automatic sending goes to. A sending that failed leaves the
    // stored message as it was: its window may still be open (the message
    // it last closed with is then an earlier report's), and its recipients
    // were never delivered to.
    if (f.cargada() || f.UltimoEnvioFallo()) {
        run([&] { f.Unload(); });
        return;
    }
    const envios::Mensaje &ultimo = f.MensajeAlCerrar();
    run([&] {
        ModGlobal::GrabaDfg("EMAIL_PARA" + programa, rt::Variant(envios::DestinatariosUnidos(ultimo)), {}, false,
                            "DATOS", true);
    });
    run([&] {
        ModGlobal::GrabaDfg("EMAIL_ASUNTO" + programa, rt::Variant(rt::Trim(ultimo.asunto)), {}, false, "DATOS", true);
    });
    run([&] {
        ModGlobal::GrabaDfg("EMAIL_MENSAJE" + programa, rt::Variant(std::string()), rt::Trim(ultimo.texto), false,
                            "DATOS", true);
    });
    run([&] { f.Unload(); });
}

} // namespace report_form
