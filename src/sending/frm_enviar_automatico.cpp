// The automatic mailing of one voucher: whether it goes (forced, or an
// active definition for its kind), its documents, the message composed from
// the definition or the window, and the sending, confirmed by the user
// unless the definition or the last sending says otherwise.
#include "sending/frm_enviar.h"

#include "data/db_dll.h"
#include "forms/caja_texto.h"
#include "forms/twips.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/named_file_removal.h"
#include "sending/email_aux.h"
#include "sending/mails_contactos.h"
#include "sending/mensaje.h"
#include "services/clave_comprobante.h"
#include "services/config_store.h"
#include "services/maneja_error.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBrowser>

namespace envios {

namespace {

// The description column of the ma_cuentas row whose codigo is the account; it ends the subject of
// the voucher's message.
std::string descripcionCuenta(const std::string &Cuenta)
{
    return DB_Dll::shared().DatosTabla("ma_cuentas", Cuenta, "descripcion", "codigo").toString();
}

} // namespace

void FrmEnviar::VerificaeMail(std::string &Cuenta, std::string &TC, rt::Variant &idcomprobante, bool &PorPantalla,
                              bool &ForzarEnvio, std::string &eMailFijo)
{
    // Each run step reports its error through ManejaError under "VerificaeMail"; run tests false
    // once the operator has chosen to leave on an error, and every early return below checks that.
    rt::StepRunner run([](const rt::Error &e) { return ModGlobal::ManejaError(e, "VerificaeMail"); });
    DB_Dll &db = DB_Dll::shared();
    DocumentosCorreo docs;
    bool sinConfirmacion = false;
    ModGlobal::ClaveComprobante comprobante;

    run([&] { comprobante = ModGlobal::ClaveComprobante::Leer(TC, idcomprobante.toString()); });
    // A ticked or partly ticked "ENVIO AUTOMATICO" box forces the mailing even when the caller did
    // not ask for it.
    run([&] {
        if (ventana().ChkAutomatico->checkState() != Qt::Unchecked)
            ForzarEnvio = true;
    });
    if (!run)
        return;

    if (ForzarEnvio) {
        run([&] {
            // Forced mode sends unseen only when the last window was sent with "ENVIO AUTOMATICO"
            // ticked (envioAutomatico_ is 1).
            sinConfirmacion = envioAutomatico_ == 1;
            PorPantalla = false;
        });
        // With no voucher kind there are no documents, and the message is built from the window
        // alone, with no definition.
        if (!TC.empty() && !DocumentosComprobante(run, Cuenta, TC, comprobante, PorPantalla, docs))
            return;
        if (!PasoMensaje(run, Cuenta, TC, comprobante, eMailFijo, sinConfirmacion, nullptr, docs))
            return;
        run([&] { Unload(); });
        return;
    }

    adodb::Recordset rs;
    run([&] {
        // The LIKE pattern matches every active definition whose codigoactivador contains the kind
        // anywhere, so "FA" also matches a list such as "FA;NC". Only the first row is read.
        db.AbrirRecordset("select * from v_ma_email where codigoactivador like " +
                              db.SQLValue(rt::Variant("%" + TC + "%")) + " and baja = 0",
                          rs, nullptr, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true);
    });
    if (!run)
        return;
    bool hay = false;
    // A recordset left closed by a failed step counts as no definition: the window is unloaded and
    // nothing is mailed.
    run([&] { hay = rs.state() == adodb::ObjectState::Open && !rs.eof(); });
    if (!hay) {
        db.CierraRecordset(rs);
        run([&] { Unload(); });
        return;
    }
    run([&] {
        // A null SinConfirmacion keeps the default, so the user is asked to confirm.
        const rt::Variant valor = rs["SinConfirmacion"].value();
        if (!valor.isNull())
            sinConfirmacion = valor.toBool();
    });
    const bool siguio = DocumentosComprobante(run, Cuenta, TC, comprobante, PorPantalla, docs);
    // Shown on the screen: nothing is mailed and the window stays loaded.
    if (!siguio) {
        db.CierraRecordset(rs);
        return;
    }
    // The definition is read inside PasoMensaje, so the recordset is closed only after it returns,
    // on each path.
    if (!PasoMensaje(run, Cuenta, TC, comprobante, eMailFijo, sinConfirmacion, &rs, docs)) {
        db.CierraRecordset(rs);
        return;
    }
    db.CierraRecordset(rs);
    run([&] { Unload(); });
}

bool FrmEnviar::PasoMensaje(rt::StepRunner &run, const std::string &Cuenta, const std::string &TC,
                            const ModGlobal::ClaveComprobante &Comprobante, const std::string &eMailFijo,
                            bool sinConfirmacion, adodb::Recordset *definicion, const DocumentosCorreo &docs)
{
    DB_Dll &db = DB_Dll::shared();
    const Dll_Funciones funciones;
    const std::string &Id = Comprobante.Texto();
    // The sending of the voucher, made from the window's as it stands (its
    // chosen addresses stay): the footer page beside the text, sent unseen
    // when no confirmation is asked.
    Envio envio = envio_;
    // Writes the footer page that is shown beside the text.
    run([&] { ModGlobal::GeneraArchivoPie(envio.paginaWeb); });
    envio.automatico = sinConfirmacion;
    // With an account, the customer's fax column is used as the WhatsApp number and is shown in
    // both the number box and its label.
    run([&] {
        if (rt::Trim(Cuenta).empty())
            return;
        const QString fax = QString::fromStdString(db.DatosTabla("vt_clientes", Cuenta, "fax", "Codigo").toString());
        ventana().txtParaWhatsapp->setText(fax);
        ventana().LblMailWSapp->setText(fax);
    });
    const auto destinatarios = [&] {
        // A fixed address given by the caller wins over the contacts stored for the voucher kind
        // and account.
        return !eMailFijo.empty() ? eMailFijo : ModGlobal::ObtieneMailsContactos(TC, Cuenta);
    };
    // The message of the voucher: from the definition, or, forced, what the
    // window holds with its blanks filled.
    Mensaje &mensaje = envio.mensaje;
    run([&] {
        // A definition starts from an empty message; forced mode starts from the window's own. In
        // both cases the attachments are replaced by the documents' paths.
        mensaje = definicion ? Mensaje() : ArmarMensaje();
        mensaje.comprobante = Comprobante;
        mensaje.cuentaCliente = Cuenta;
        mensaje.adjuntos = docs.Adjuntos;
    });
    if (!definicion) {
        // Forced mode fills only the blank fields. For example, a blank subject becomes the kind,
        // the voucher text and the account description, separated by spaces.
        run([&] {
            if (rt::Trim(mensaje.de).empty())
                mensaje.de = rt::Trim(ModGlobal::Cfg("email_de"));
        });
        run([&] {
            if (!rt::Trim(Cuenta).empty() && rt::Trim(mensaje.para).empty())
                mensaje.para = destinatarios();
        });
        run([&] {
            if (rt::Trim(mensaje.asunto).empty())
                mensaje.asunto = TC + " " + Id + " " + descripcionCuenta(Cuenta);
        });
    } else {
        adodb::Recordset &rs = *definicion;
        const auto columna = [&](const char *nombre) { return funciones.ValorCampo(rs[nombre].value()).toString(); };
        run([&] { mensaje.de = columna("De"); });
        run([&] {
            // The definition's Para is used only when no contact address is found.
            mensaje.para = destinatarios();
            if (rt::Trim(mensaje.para).empty())
                mensaje.para = columna("Para");
        });
        // No space is put before the parenthesis, so the definition's Asunto runs straight into
        // "(TC Id) ".
        run([&] { mensaje.asunto = columna("Asunto") + "(" + TC + " " + Id + ") " + descripcionCuenta(Cuenta); });
        run([&] { mensaje.texto = columna("mensaje"); });
    }
    // The composed sending becomes the window's sending, and its fields show it.
    run([&] { Preparar(envio); });
    run([&] {
        // Only budgets ("PR") get a document link, and only when UsaLinkPresupuesto is "SI"; both
        // are compared case-insensitively. ObtenerLink's outputs are not used here.
        if (rt::UCase(TC) != "PR" || rt::UCase(UsaLinkPresupuesto()) != "SI")
            return;
        std::string suc = Comprobante.Sucursal(), nro = Comprobante.Numero(), letra = Comprobante.Letra();
        std::string archivo, adjuntos;
        bool cambiar = true;
        ObtenerLink(suc, nro, letra, cambiar, archivo, adjuntos);
    });
    run([&] {
        VentanaEnviar &v = ventana();
        v.WebBrowser1->hide();
        // The message box is found by its object name inside Frame3. It gets back its full height,
        // converted from twips to pixels, because the page beside it is hidden.
        QPlainTextEdit *caja = v.Frame3->findChild<QPlainTextEdit *>("txtfields");
        caja->resize(caja->width(), forms::Px(VentanaEnviar::AltoMensaje));
        CargaMensaje();
    });
    run([&] {
        if (sinConfirmacion) {
            cmdSend_Click();
            Unload();
        } else {
            // pSalir is cleared before the modal show.
            pSalir = false;
            Show();
        }
    });
    // Only a document leaves an intermediate page to remove.
    run([&] {
        if (docs.ArchivoHtml.empty())
            return;
        platform::NamedFileError falla;
        // A failed removal raises error 440 into the step runner, after the sending or the window
        // has already run.
        if (!platform::removeNamedFile(docs.ArchivoHtml, &falla))
            throw rt::Error(
                440, "No se pudo borrar " + docs.ArchivoHtml + ": " + platform::describe(falla, docs.ArchivoHtml),
                "trelvox");
    });
    // False only when the operator left during one of the steps.
    return bool(run);
}

} // namespace envios
