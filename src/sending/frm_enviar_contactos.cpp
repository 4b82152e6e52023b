// The send window's contact side: the address book and the account's
// contact list, the three contact fields with their placeholders, storing a
// contact; and its attachment box.
#include "sending/frm_enviar.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "forms/matriz_textos.h"
#include "lookup_lists/dll_consulta.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/mail/mail_address.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/named_files.h"
#include "sending/email_aux.h"
#include "services/actualizar_script.h"
#include "services/campos_pendientes.h"
#include "services/maneja_error.h"
#include "services/statement_builder.h"

#include <QLineEdit>
#include <QPalette>

namespace envios {

namespace {

// The system colours the fields keep (grey text and window text), painted
// through the palette.
constexpr long ColorTextoGris = -2147483631;
// Only ColorTextoGris gets the placeholder colour in pintar. Any other value, this one included,
// gets the default text colour.
constexpr long ColorTextoVentana = -2147483640;

// This text stands in the recipient field when a lookup returned more than one address.
// Destinatarios and GrabarContacto compare against it through rt::SameText.
constexpr const char *SeleccionMultiple = "Seleccion Multiple";

// Any field other than the name or cargo field gets the phone placeholder.
const char *marcador(const VentanaEnviar &v, const QLineEdit &campo)
{
    if (&campo == v.TxtNombre)
        return "Ingrese el Nombre";
    if (&campo == v.TxtCargo)
        return "Ingrese el Cargo";
    return "Ingrese el Celular";
}

// The colour number is kept in the "ForeColor" property. The painted colour is taken from a
// default QPalette, not from the field's own palette, so only the text role changes.
void pintar(QLineEdit &campo, long color)
{
    campo.setProperty("ForeColor", static_cast<qlonglong>(color));
    QPalette p = campo.palette();
    const QPalette base = QPalette();
    p.setColor(QPalette::Text,
               color == ColorTextoGris ? base.color(QPalette::PlaceholderText) : base.color(QPalette::Text));
    campo.setPalette(p);
}

void poner(QLineEdit &campo, const std::string &texto, long color)
{
    campo.setText(QString::fromStdString(texto));
    pintar(campo, color);
}

// A field whose text matches its placeholder counts as empty, so typing exactly "Ingrese el Cargo"
// stores no cargo.
bool esMarcador(const VentanaEnviar &v, const QLineEdit &campo)
{
    return rt::SameText(campo.text().toStdString(), marcador(v, campo));
}

std::string texto(const QLineEdit &campo)
{
    return campo.text().toStdString();
}

// Every value that goes into this file's SQL passes through here, quoted by the shared DB_Dll.
std::string literal(const std::string &valor)
{
    return DB_Dll::shared().SQLValue(rt::Variant(valor));
}

} // namespace

// The recipients are either the trimmed field split at ";" (so "a@x;b@y" gives two) or, when the
// field shows the multi-selection marker, each chosen address trimmed, with blanks dropped.
std::vector<std::string> FrmEnviar::Destinatarios()
{
    const std::string para = rt::Trim(envio_.mensaje.para);
    if (!rt::SameText(para, SeleccionMultiple))
        return rt::Split(para, ";");
    std::vector<std::string> lista;
    for (const std::string &elegido : envio_.elegidos) {
        const std::string direccion = mail::trimmedAddress(elegido);
        if (!direccion.empty())
            lista.push_back(direccion);
    }
    return lista;
}

void FrmEnviar::CmdConsultar_Click()
{
    VentanaEnviar &v = ventana();
    rt::StepRunner run([](const rt::Error &e) { return ModGlobal::ManejaError(e, "CmdConsultar_Click"); });
    Dll_Consulta &lista = Dll_Consulta::shared();
    std::string resultado;
    run([&] {
        lista.SeleccionMultiple = true;
        lista.CampoDevuelto = "email";
        lista.Consultar("Select * from vt_e_mail order by razonsocial", nullptr, "", "", "", "", false, "");
    });
    // A failed lookup leaves the recipient field and the chosen list untouched.
    if (!run)
        return;
    if (!lista.Resultados.empty()) {
        std::vector<std::string> elegidos;
        for (const rt::Variant &valor : lista.Resultados) {
            elegidos.push_back(valor.toString());
            // resultado holds the first address, and from the second pick on it holds the marker.
            // One pick "a@x" shows a@x; two picks show "Seleccion Multiple".
            resultado = resultado.empty() ? elegidos.back() : SeleccionMultiple;
        }
        ElegirDirecciones(std::move(elegidos));
    }
    // This runs whenever the lookup succeeded, so a lookup with no results writes an empty string
    // into field 1.
    v.txtfields->operator()(1).setText(resultado);
}

// This is a single-choice lookup over the current account's contacts.
void FrmEnviar::cmdConsultarContacto_Click()
{
    VentanaEnviar &v = ventana();
    rt::StepRunner run([](const rt::Error &e) { return ModGlobal::ManejaError(e, "cmdConsultarContacto_Click"); });
    Dll_Consulta &lista = Dll_Consulta::shared();
    std::string telefono;
    run([&] {
        lista.SeleccionMultiple = false;
        lista.CampoDevuelto = "celular";
        lista.Columnas = {"celular", "telefono"};
        lista.Consultar("select nombre_y_apellido,celular,telefono From vt_ma_cuentas_contactos where cuenta=" +
                            literal(envio_.mensaje.cuentaCliente) + " order by nombre_y_apellido ",
                        nullptr, "", "", "", "", false, "");
        // The chosen value is a start, but the first result replaces it when there are results. A
        // blank first result falls back to the second, if one exists.
        telefono = lista.ValorElegido.isNull() ? std::string() : lista.ValorElegido.toString();
        if (!lista.Resultados.empty()) {
            telefono = Dll_Funciones().ValorCampo(lista.Resultados[0]).toString();
            if (rt::Trim(telefono).empty() && lista.Resultados.size() > 1)
                telefono = Dll_Funciones().ValorCampo(lista.Resultados[1]).toString();
        }
    });
    // This runs even when the step failed, writing whatever telefono held by then, possibly empty.
    v.txtParaWhatsapp->setText(QString::fromStdString(telefono));
}

// Every step here swallows its error (Ignore), so a failed query or column only skips that step.
// This fills the three contact fields from the address in "Para", or resets them for a new
// contact.
void FrmEnviar::VerificarContacto()
{
    VentanaEnviar &v = ventana();
    const Dll_Funciones funciones;
    rt::StepRunner run([](const rt::Error &) { return vb::Ignore; });
    // For a new contact, the name is left empty in the normal colour, while cargo and phone show
    // their placeholders.
    const auto nuevo = [&] {
        poner(*v.TxtNombre, "", ColorTextoVentana);
        poner(*v.TxtCargo, marcador(v, *v.TxtCargo), ColorTextoGris);
        poner(*v.TxtTelefono, marcador(v, *v.TxtTelefono), ColorTextoGris);
        // The focus is left where the user sends it. This runs while the
        // recipient loses the focus to a click or a Tab: taking the focus
        // here would swallow that click and put what is typed next into the
        // contact's name. Tab from the recipient reaches the name anyway.
    };
    std::string para;
    run([&] { para = mail::trimmedAddress(campo("Para").Text()); });
    if (!para.empty()) {
        DB_Dll &db = DB_Dll::shared();
        adodb::Recordset rs;
        bool hay = false;
        run([&] {
            db.AbrirRecordset("select Contacto as Nombre_y_Apellido, Cargo, Telefono, email  from vt_e_mail where "
                              "email = " +
                                  literal(para),
                              rs);
            // A contact counts as found only when the recordset opened and has a row.
            hay = rs.state() == adodb::ObjectState::Open && !rs.eof();
        });
        if (hay) {
            const std::pair<const char *, QLineEdit *> pares[] = {
                {"Nombre_y_Apellido", v.TxtNombre}, {"Cargo", v.TxtCargo}, {"Telefono", v.TxtTelefono}};
            // Each column gets its own step, so one bad column leaves the other fields filled.
            for (const auto &[columna, campoContacto] : pares)
                run([&] {
                    const std::string valor = funciones.ValorCampo(rs[columna].value()).toString();
                    if (valor.empty())
                        poner(*campoContacto, marcador(v, *campoContacto), ColorTextoGris);
                    else
                        poner(*campoContacto, valor, ColorTextoVentana);
                });
        } else {
            run(nuevo);
        }
        // The recordset is closed whether or not the query worked.
        db.CierraRecordset(rs);
    } else {
        run(nuevo);
    }
    // In the test-mail mode, the subject and message are overwritten with fixed test text after
    // the contact is checked.
    if (rt::SameText(data::loginValues().gModo, "Email_Prueba")) {
        run([&] { campo("Asunto").setText("MENSAJE DE PRUEBA Talvex Gestion"); });
        run([&] {
            campo("Mensaje").setText("Este es un mensaje de prueba para ajustar el envio de e-mail, si lo recibe le "
                                     "agradecira responder. \r\nMuchas gracias\r\n\r\nMesa de Ayuda\r\n"
                                     "Talvex Gestion - Sistema de gestion comercial");
        });
    }
}

void FrmEnviar::txtfields_LostFocus(int Index)
{
    // Only field 1 reacts to losing focus. It refreshes the contact and then calls ObtenerLink
    // with fresh locals, whose outputs are thrown away.
    if (Index != 1)
        return;
    VerificarContacto();
    std::string suc, nro, letra, archivo, adjunto;
    bool cambiar = true;
    ObtenerLink(suc, nro, letra, cambiar, archivo, adjunto);
}

void FrmEnviar::ContactoGotFocus(QLineEdit &c)
{
    // Entering a field that shows its placeholder clears it for typing.
    if (esMarcador(ventana(), c))
        poner(c, "", ColorTextoVentana);
}

void FrmEnviar::ContactoLostFocus(QLineEdit &c)
{
    // Only a fully empty field gets its placeholder back; spaces stay as typed.
    if (c.text().isEmpty())
        poner(c, marcador(ventana(), c), ColorTextoGris);
}

void FrmEnviar::TxtCargo_KeyDown(int KeyCode, int)
{
    if (KeyCode == 38)
        ventana().TxtNombre->setFocus();
}

void FrmEnviar::TxtTelefono_KeyDown(int KeyCode, int)
{
    if (KeyCode == 38)
        ventana().TxtCargo->setFocus();
}

// There is no step runner here, so a query error goes to the caller. Returns 0 when no
// MA_CONTACTOS row matches either address.
long FrmEnviar::ObtenerIdContacto(const std::string &EMail)
{
    DB_Dll &db = DB_Dll::shared();
    adodb::Recordset rs;
    long id = 0;
    // Trimmed as the contact was stored (GrabarContacto): a tab beside the
    // recipient must not miss its contact.
    db.AbrirRecordset(
        "SELECT TOP 1 * FROM MA_CONTACTOS where email = " + literal(mail::trimmedAddress(campo("Para").Text())) +
            " or email = " + literal(mail::trimmedAddress(EMail)),
        rs, &db.gCnn);
    // Nothing is read unless the recordset is open and holds a row.
    if (rs.state() == adodb::ObjectState::Open && !rs.eof())
        id = rs["IdContacto"].value().toLong();
    db.CierraRecordset(rs);
    return id;
}

// This stores the window's contact in MA_CONTACTOS and, when Cuenta is given, links it to that
// account in MA_CONTACTOS_CUENTAS. EMail is a reference and may come back filled with the
// recipient.
void FrmEnviar::GrabarContacto(std::string &EMail, std::string &Cuenta, std::string &NombreCuenta)
{
    VentanaEnviar &v = ventana();
    DB_Dll &db = DB_Dll::shared();
    rt::StepRunner run([](const rt::Error &e) { return ModGlobal::ManejaError(e, "GrabarContacto"); });
    std::string numero;
    bool conocido = false;
    std::string para;

    run([&] { para = mail::trimmedAddress(campo("Para").Text()); });
    // A multi-selection has no single contact to store.
    if (rt::SameText(para, SeleccionMultiple))
        return;
    // A contact's address goes back into the envelope of later sendings as
    // it is stored: what is not one address is never stored.
    if (!mail::firstBadAddress(rt::Split(EMail.empty() ? para : EMail, ";")).empty())
        return;
    // The contact is known when vt_e_mail has a row for either address. Its id comes from
    // MA_CONTACTOS; an id of 0 leaves numero empty.
    run([&] {
        adodb::Recordset rs;
        db.AbrirRecordset("select Contacto as Nombre_y_Apellido, Cargo, Telefono, email  from vt_e_mail where "
                          "email = " +
                              literal(para) + " or email = " + literal(mail::trimmedAddress(EMail)),
                          rs);
        const bool hay = rs.state() == adodb::ObjectState::Open && !rs.eof();
        db.CierraRecordset(rs);
        if (hay) {
            conocido = true;
            const long id = ObtenerIdContacto(EMail);
            numero = id ? std::to_string(id) : std::string();
        }
    });
    if (!run)
        return;
    // With no id, a new row is inserted. With an id, the row is updated only when NombreCuenta is
    // given. enviarCorreo passes empty strings, so from there a known contact is left as it is and
    // an unknown one is inserted.
    if (numero.empty())
        conocido = false;
    else if (NombreCuenta.empty())
        return;

    std::string nombre, cargo, celular;
    // Fields still showing placeholders give empty values. An empty EMail takes the recipient, and
    // an empty name takes the account's name.
    run([&] {
        if (!esMarcador(v, *v.TxtNombre))
            nombre = texto(*v.TxtNombre);
        if (!esMarcador(v, *v.TxtCargo))
            cargo = texto(*v.TxtCargo);
        if (!esMarcador(v, *v.TxtTelefono))
            celular = texto(*v.TxtTelefono);
        if (EMail.empty())
            EMail = para;
        if (nombre.empty() && !NombreCuenta.empty())
            nombre = NombreCuenta;
    });
    // The statement list starts with one empty slot for ArmaSentencia to fill.
    std::vector<std::string> sentencias(1);
    run([&] {
        ModGlobal::AgregaCampo("Nombre_y_Apellido", nombre, "'", true);
        ModGlobal::AgregaCampo("Cargo", cargo, "'", false);
        ModGlobal::AgregaCampo("CELULAR", celular, "'", false);
        ModGlobal::AgregaCampo("email", EMail, "'", false);
        // The where clause on idcontacto is passed only for a known contact.
        ModGlobal::ArmaSentencia(ModGlobal::gCamposPendientes, sentencias, "MA_CONTACTOS", conocido,
                                 conocido ? " where idcontacto = " + numero : std::string(), false);
    });
    // The fault flags and messages of the update are read nowhere after the call.
    const auto ejecutar = [&] {
        bool fallo = false;
        long nativo = 0;
        std::string script, mensaje;
        ModGlobal::GActualizarDatoScript(sentencias, fallo, nativo, false, false, script, mensaje, true);
    };
    run(ejecutar);
    // The list is reset so the second ejecutar does not run the contact's statement again.
    sentencias.assign(1, std::string());
    const std::string cuenta = rt::Trim(Cuenta);
    if (!cuenta.empty()) {
        // The id is read again because a contact just inserted had no id before. When none is
        // found, numero becomes "0".
        run([&] { numero = std::to_string(ObtenerIdContacto(EMail)); });
        run([&] {
            adodb::Recordset rs;
            db.AbrirRecordset("SELECT * FROM MA_CONTACTOS_CUENTAS WHERE IDCONTACTO = " + numero +
                                  " AND CUENTA = " + literal(cuenta),
                              rs);
            conocido = rs.state() == adodb::ObjectState::Open && !rs.eof();
            db.CierraRecordset(rs);
        });
        run([&] {
            ModGlobal::AgregaCampo("IDCONTACTO", numero, "@", true);
            ModGlobal::AgregaCampo("CUENTA", cuenta, "'", false);
            ModGlobal::ArmaSentencia(ModGlobal::gCamposPendientes, sentencias, "MA_CONTACTOS_CUENTAS", conocido,
                                     "where IDCONTACTO = " + numero + " AND CUENTA = " + literal(cuenta), false);
        });
    }
    // This runs even without an account, then over the single empty slot.
    run(ejecutar);
}

void FrmEnviar::ActualizaContestado(const std::string &Usuario, const std::string &UIDL, const std::string &)
{
    // A blank UIDL updates nothing.
    if (rt::Trim(UIDL).empty())
        return;
    DB_Dll::shared().EjecutaConsultaSQL("Update V_MA_EMAILMOV set STATUS='HTML',contestadopor=" +
                                        literal(rt::Trim(Usuario)) + " where uidl=" + literal(UIDL));
}

// ---------------------------------------------------------------- attachments

void FrmEnviar::cmdBrowse_Click()
{
    VentanaEnviar &v = ventana();
    // Every error below ends in one critical box, unless pSilencioso is set. That includes the
    // cancel error thrown when no file was chosen.
    try {
        ui::FileChoice eleccion;
        eleccion.title = "Select File Attachment(s)";
        eleccion.filter = "All Files (*.*)|*.*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;*.shtml|Images "
                          "(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif";
        eleccion.filterIndex = 1;
        const std::vector<std::string> archivos = ui::dialogs().openFiles(eleccion);
        // The common dialog raised its cancel error when nothing was chosen.
        if (archivos.empty())
            throw rt::Error(32755, "Se seleccionó Cancelar.");
        // A file of a database the program has open is never attached: the
        // mail would read it under the workstations that write it.
        for (const std::string &archivo : archivos)
            if (const std::optional<std::string> rechazo = platform::heldFileRefusal(archivo))
                throw rt::Error(75, *rechazo + " No se agregó ningún archivo.");
        // The chosen files join the list whole, whatever their names hold:
        // the field only shows it.
        envio_.mensaje.adjuntos.insert(envio_.mensaje.adjuntos.end(), archivos.begin(), archivos.end());
        // The field is rebuilt from the whole list, the files added earlier included.
        v.txtAttach->setText(QString::fromStdString(TextoAdjuntos(envio_.mensaje.adjuntos)));
    } catch (const rt::Error &e) {
        if (!pSilencioso)
            ui::dialogs().msgBox(e.description(), vb::Critical, "Error");
    }
}

void FrmEnviar::CmdAbrir_Click()
{
    // The field's text is passed whole, and AbrirAdjunto splits it at ";". Passing 2, which is
    // nonzero, opens each file with show mode 6.
    AbrirAdjunto(ventana().txtAttach->text().toStdString(), 2);
}

// Each path on its own, handed over as one argument: no quoting is needed.
void FrmEnviar::AbrirAdjunto(const std::string &QueArchivo, long MostrarVentana)
{
    const Dll_Equipo equipo;
    std::size_t desde = 0;
    // The `<=` lets the piece after the last ";" be visited. For "a;b" the pieces are "a" (desde 0
    // to 2), then "b" (fin 3), and then desde becomes 4 and the loop ends. An empty string gives
    // one empty piece, which is skipped.
    while (desde <= QueArchivo.size()) {
        std::size_t fin = QueArchivo.find(';', desde);
        if (fin == std::string::npos)
            fin = QueArchivo.size();
        const std::string ruta = QueArchivo.substr(desde, fin - desde);
        // Blank pieces, such as the one after a trailing ";", open nothing.
        if (!rt::Trim(ruta).empty()) {
            long resultado = 0;
            equipo.AbrirArchivo(0, "", ruta, "", "", MostrarVentana ? 6 : 0, resultado);
        }
        desde = fin + 1;
    }
}

} // namespace envios
