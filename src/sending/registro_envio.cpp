/*
 * Builds and appends the sending log's row. DatosDe turns a Mensaje into DatosEnvio. The Mensaje
 * overload of RegistrarEnvio derives the error flag and text from the Desenlace and passes them to
 * the main RegistrarEnvio. That overload opens a one-row recordset, adds a row and sets each
 * column before updating. Every database step runs under a StepRunner that hands its error to
 * ModGlobal::ManejaError.
 */
#include "sending/registro_envio.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/step_runner.h"
#include "platform/mail/mail_address.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "sending/mensaje.h"
#include "sending/ruta_envio.h"
#include "services/date_services.h"
#include "services/maneja_error.h"

#include <algorithm>

namespace envios {

// Example: "11 4567-8901" becomes "1145678901" before LimpiaTexto cleans it.
std::string NumeroWhatsapp(const std::string &texto)
{
    std::string numero;
    for (char c : texto)
        if (c != ' ' && c != '-' && c != '/')
            numero += c;
    return Dll_Funciones().LimpiaTexto(numero);
}

// Addresses are compared trimmed and case-insensitively, and empty pieces are dropped. For
// example, Para "a@x; b@y;" with Rechazados {"B@Y"} gives "a@x". When every address was refused,
// the result is "".
std::string ParaEntregados(const std::string &Para, const std::vector<std::string> &Rechazados)
{
    if (Rechazados.empty())
        return Para;
    std::vector<std::string> entregados;
    for (const std::string &pieza : rt::Split(Para, ";")) {
        const std::string direccion = mail::trimmedAddress(pieza);
        const bool rechazada = std::any_of(Rechazados.begin(), Rechazados.end(), [&](const std::string &r) {
            return rt::SameText(mail::trimmedAddress(r), direccion);
        });
        if (!direccion.empty() && !rechazada)
            entregados.push_back(direccion);
    }
    return rt::Join(entregados, ";");
}

// Example: {"a@x", "b@y"} gives "OK - RECHAZADOS: a@x;b@y".
std::string EstadoEnviado(const std::vector<std::string> &Rechazados)
{
    return Rechazados.empty() ? std::string("OK") : "OK - RECHAZADOS: " + rt::Join(Rechazados, ";");
}

DatosEnvio DatosDe(const Mensaje &mensaje, const std::vector<std::string> &rechazados)
{
    DatosEnvio d;
    d.De = mensaje.de;
    // A multiple selection shows its mark in "Para": a row that must tell
    // the refused addresses from the served ones names the addresses.
    d.Para = rechazados.empty() ? mensaje.para : DestinatariosUnidos(mensaje);
    d.Asunto = mensaje.asunto;
    d.Mensaje = mensaje.texto;
    d.Adjunto = TextoAdjuntos(mensaje.adjuntos);
    // The WhatsApp columns take the recipient and body as written, whatever the refused list
    // holds.
    d.ParaWhatsapp = mensaje.para;
    d.MensajeWhatsapp = mensaje.texto;
    if (mensaje.comprobante) {
        d.TC = mensaje.comprobante->TC();
        d.idcomprobante = mensaje.comprobante->Texto();
    }
    d.Cuenta = mensaje.cuentaCliente;
    d.CuentaEmail = mensaje.cuenta.UsuarioCorreo;
    d.Rechazados = rechazados;
    return d;
}

// Any state other than Enviado counts as an error. The text is copied so that the default text the
// main overload may write into it stays local, and no activator code is logged.
void RegistrarEnvio(const Mensaje &mensaje, const Desenlace &desenlace)
{
    std::string texto = desenlace.texto;
    RegistrarEnvio(DatosDe(mensaje, desenlace.rechazados), desenlace.estado != Desenlace::Estado::Enviado, texto, "",
                   desenlace.whatsapp);
}

void RegistrarEnvio(const DatosEnvio &datos, bool HayError, std::string &TextoError, const std::string &CodigoActivador,
                    bool esWhatsapp)
{
    DB_Dll &db = DB_Dll::shared();
    const std::string usuario = data::loginValues().gUsuarioLogeado;
    adodb::Recordset rs;
    rt::StepRunner run([](const rt::Error &e) { return ModGlobal::ManejaError(e, "RegistrarEnvio"); });
    // Each column is set in its own step, so an error on one column is handled for that column
    // alone.
    const auto poner = [&](const char *campo, const rt::Variant &valor) { run([&] { rs[campo].setValue(valor); }); };

    run([&] {
        // At most one row is fetched, because the recordset is only used to add a row.
        db.AbrirRecordset("select top 1 * from v_ma_emailmov", rs, &db.gCnn, adodb::CursorType::Dynamic,
                          adodb::LockType::Optimistic, -1, true);
        // A recordset left closed raises error 3704 inside the step, so the handler sees it.
        if (rs.state() != adodb::ObjectState::Open)
            throw rt::Error(3704, "Operation is not allowed when the object is closed.", "RegistrarEnvio");
    });
    run([&] { rs.addNew(); });
    // A WhatsApp row is logged as sent by the logged-in user, with a fixed subject and no
    // attachment.
    if (esWhatsapp) {
        poner("De", rt::Variant(usuario));
        poner("Para", rt::Variant(NumeroWhatsapp(datos.ParaWhatsapp)));
        poner("Asunto", rt::Variant("Enviado Via Whatsapp"));
        poner("mensaje", rt::Variant(datos.MensajeWhatsapp));
        poner("Adjunto", rt::Variant(""));
    } else {
        poner("De", rt::Variant(datos.De));
        // A failed sending keeps "Para" as written; a sent one loses the refused addresses.
        poner("Para", rt::Variant(HayError ? datos.Para : ParaEntregados(datos.Para, datos.Rechazados)));
        poner("Asunto", rt::Variant(datos.Asunto));
        poner("mensaje", rt::Variant(datos.Mensaje));
        poner("Adjunto", rt::Variant(datos.Adjunto));
    }
    poner("CodigoActivador", rt::Variant(CodigoActivador));
    run([&] {
        rs["FechaHora"].setValue(rt::Variant(datos.FechaHora ? *datos.FechaHora : ModGlobal::FechaServidor()));
    });
    poner("Usuario", rt::Variant(usuario));
    poner("TC", rt::Variant(datos.TC));
    poner("idcomprobante", rt::Variant(datos.idcomprobante));
    if (!HayError) {
        poner("status", rt::Variant(esWhatsapp ? std::string("OK") : EstadoEnviado(datos.Rechazados)));
    } else {
        // An e-mail error with no text gets the default, which is also written back to the caller.
        // A WhatsApp error with no text logs an empty status.
        if (!esWhatsapp && TextoError.empty())
            TextoError = "ERROR AL ENVIAR: ";
        poner("status", rt::Variant(TextoError));
    }
    poner("Cuenta", rt::Variant(datos.Cuenta));
    poner("CuentaEmail", rt::Variant(esWhatsapp ? std::string("Whatsapp") : datos.CuentaEmail));
    poner("Tipo", rt::Variant("E"));
    run([&] { rs.update(); });
    // The recordset is closed outside the runner, after the update step.
    db.CierraRecordset(rs);
}

} // namespace envios
