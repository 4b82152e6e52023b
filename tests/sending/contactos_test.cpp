// The send window's contacts and attachments: the address book and the
// account's contact list, the contact fields, storing a contact, and the
// attachment box's "Agregar" and "Abrir".
#include "envio_fixture.h"

#include "componente_grabado.h"

#include "forms/caja_texto.h"
#include "lookup_lists/dll_consulta.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/ui/form_styler.h"
#include "platform/utility/dll_equipo.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"
#include "sending/publicacion_adjuntos.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;

// The ForeColor values the tests expect: Gris on a field showing its placeholder, TextoVentana on
// a field showing real text.
constexpr long Gris = -2147483631;
constexpr long TextoVentana = -2147483640;

// Reads the ForeColor property the form sets on a field. A field without that property reads 0.
long color(const QLineEdit &campo)
{
    return static_cast<long>(campo.property("ForeColor").toLongLong());
}

class Contactos : public sendingtest::VentanaEnvioTest
{
protected:
    // Clears the shared lookup state, then seeds account C1 and three contacts. Ana, in C1, has a
    // post, a mobile and a landline. Beto, in C1, has only a landline. Ciro has no account, no
    // post and no phones.
    void SetUp() override
    {
        VentanaEnvioTest::SetUp();
        Dll_Consulta::shared() = {};
        principal().exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, NIVEL, tipovista) VALUES "
                         "('C1', 'Cliente Uno', 0, 5, 'CL');"
                         "INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, Cargo, CELULAR, email, CuentaRel, Telefono) "
                         "VALUES ('Ana Pérez', 'Compras', '11 4567-8901', 'ana@x.test', 'C1', '4444-1111'), "
                         "('Beto Gómez', '', '', 'beto@x.test', 'C1', '4444-2222'), "
                         "('Ciro', NULL, NULL, 'ciro@x.test', NULL, NULL);");
    }
    // Removes the mail factory and attachment link a test may have installed, and clears the
    // voucher and lookup state. This keeps them from reaching the next test through the shared
    // form.
    void TearDown() override
    {
        envios::setFabricaCorreo(nullptr);
        envios::setPublicacionAdjuntos(nullptr);
        sendingtest::ponerComprobante("", "");
        Dll_Consulta::shared() = {};
        VentanaEnvioTest::TearDown();
    }
    // Each test starts here, so the form's window has been asked for before any click or field is
    // used.
    FrmEnviar &ventana()
    {
        FrmEnviar &f = FrmEnviar::instancia();
        f.ventana();
        return f;
    }
    // The list answers by ticking or choosing these values of its CampoDevuelto.
    void elegir(std::vector<std::string> valores) { sendingtest::elegirEnLista(*dialogs_, std::move(valores)); }
    // The recipient field's current text, read through the form's named fields.
    std::string para() { return FrmEnviar::instancia().campo("Para").Text(); }
    ui::ScopedRecordingFormStyler estilos_;
};

TEST_F(Contactos, TheAddressBookFillsTheRecipientOrMarksAMultipleChoice)
{
    FrmEnviar &f = ventana();
    // One address chosen: it goes straight into Para and is the only recipient.
    elegir({"beto@x.test"});
    f.CmdConsultar_Click();
    EXPECT_EQ(para(), "beto@x.test");
    EXPECT_EQ(f.Destinatarios(), std::vector<std::string>{"beto@x.test"});

    // Three chosen: Para shows the multiple-choice marker, and the addresses are kept in elegidos.
    elegir({"ana@x.test", "beto@x.test", "ciro@x.test"});
    f.CmdConsultar_Click();
    EXPECT_EQ(para(), "Seleccion Multiple");
    // In the list's order: Ciro has no account, so he comes first by name of account.
    EXPECT_EQ(f.EnvioActual().elegidos, (std::vector<std::string>{"ciro@x.test", "ana@x.test", "beto@x.test"}));
    // The marker in other letter case, with a trailing blank, still stands for the stored choice.
    f.campo("Para").setText("seleccion multiple ");
    EXPECT_EQ(f.Destinatarios(), (std::vector<std::string>{"ciro@x.test", "ana@x.test", "beto@x.test"}));
    // After unloading, the closing message carries the three addresses joined by ";".
    f.Unload();
    EXPECT_EQ(envios::DestinatariosUnidos(f.MensajeAlCerrar()), "ciro@x.test;ana@x.test;beto@x.test");

    ventana();
    // An empty choice leaves Para empty.
    elegir({});
    f.CmdConsultar_Click();
    EXPECT_EQ(para(), "");
}

TEST_F(Contactos, TheAccountsContactListGivesTheMobileElseTheLandline)
{
    FrmEnviar &f = ventana();
    // With the voucher's account C1, the contact list is that account's. Each case chooses a
    // contact by its CELULAR value, Beto by his empty one.
    sendingtest::ponerComprobante("", "", "C1");
    const std::pair<const char *, const char *> casos[] = {
        {"11 4567-8901", "11 4567-8901"}, // Ana: her mobile
        {"", "4444-2222"},                // Beto: no mobile, his landline
    };
    for (const auto &[celular, telefono] : casos) {
        elegir({celular});
        f.cmdConsultarContacto_Click();
        EXPECT_EQ(f.ventana().txtParaWhatsapp->text().toStdString(), telefono);
    }
    // No choice clears the WhatsApp field.
    elegir({});
    f.cmdConsultarContacto_Click();
    EXPECT_EQ(f.ventana().txtParaWhatsapp->text().toStdString(), "");
}

TEST_F(Contactos, LeavingTheRecipientFillsTheContactFieldsOrTheirPlaceholders)
{
    FrmEnviar &f = ventana();
    envios::VentanaEnviar &v = f.ventana();
    // Blanks around the address are trimmed before the lookup. Ana's stored fields then fill in,
    // in TextoVentana.
    f.campo("Para").setText(" ana@x.test ");
    f.txtfields_LostFocus(1);
    EXPECT_EQ(v.TxtNombre->text().toStdString(), "Ana Pérez");
    EXPECT_EQ(v.TxtCargo->text().toStdString(), "Compras");
    EXPECT_EQ(v.TxtTelefono->text().toStdString(), "11 4567-8901");
    EXPECT_EQ(color(*v.TxtCargo), TextoVentana);

    // For an unknown address, the name is emptied while post and phone show their placeholders in
    // Gris.
    f.campo("Para").setText("nadie@x.test");
    f.txtfields_LostFocus(1);
    EXPECT_EQ(v.TxtNombre->text().toStdString(), "");
    EXPECT_EQ(v.TxtCargo->text().toStdString(), "Ingrese el Cargo");
    EXPECT_EQ(v.TxtTelefono->text().toStdString(), "Ingrese el Celular");
    EXPECT_EQ(color(*v.TxtCargo), Gris);
    EXPECT_EQ(color(*v.TxtTelefono), Gris);

    // Focus empties a placeholder; leaving an empty field puts it back.
    f.ContactoGotFocus(*v.TxtCargo);
    EXPECT_EQ(v.TxtCargo->text().toStdString(), "");
    EXPECT_EQ(color(*v.TxtCargo), TextoVentana);
    // Leaving the empty post restores its placeholder. The name, left empty by the unknown
    // address, gets its own placeholder on leaving too.
    f.ContactoLostFocus(*v.TxtCargo);
    EXPECT_EQ(v.TxtCargo->text().toStdString(), "Ingrese el Cargo");
    f.ContactoLostFocus(*v.TxtNombre);
    EXPECT_EQ(v.TxtNombre->text().toStdString(), "Ingrese el Nombre");
}

TEST_F(Contactos, SendingToAnUnknownAddressStoresTheContactOnce)
{
    FrmEnviar &f = ventana();
    envios::VentanaEnviar &v = f.ventana();
    f.campo("Para").setText("nuevo@x.test");
    // Checked before the name and post are typed, as the window does when the address is entered.
    f.VerificarContacto();
    v.TxtNombre->setText("Dora Nueva");
    v.TxtCargo->setText("INGRESE EL CARGO"); // the placeholder in other letter case: no post
    std::string mail, cuenta, nombreCuenta;
    // The contact is stored with mail filled in. A placeholder in any letter case counts as empty,
    // so Cargo and CELULAR are stored as "", and the vt_e_mail view then shows the name.
    f.GrabarContacto(mail, cuenta, nombreCuenta);
    EXPECT_EQ(mail, "nuevo@x.test");
    const auto filas = principal().rows("SELECT Nombre_y_Apellido, Cargo, CELULAR FROM MA_CONTACTOS WHERE "
                                        "email = 'nuevo@x.test'");
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0], (std::vector<std::optional<std::string>>{"Dora Nueva", "", ""}));
    EXPECT_EQ(principal().scalar("SELECT Contacto FROM vt_e_mail WHERE email = 'nuevo@x.test'"), "Dora Nueva");

    // Known now, and no account name given: nothing more is written.
    v.TxtNombre->setText("Otro Nombre");
    mail.clear();
    f.GrabarContacto(mail, cuenta, nombreCuenta);
    EXPECT_EQ(principal().scalar("SELECT count(*) FROM MA_CONTACTOS WHERE email = 'nuevo@x.test'"), "1");
    EXPECT_EQ(principal().scalar("SELECT Nombre_y_Apellido FROM MA_CONTACTOS WHERE email = 'nuevo@x.test'"),
              "Dora Nueva");
    // No message box appeared at any step.
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
}

// The document link, recorded: the contact number the window gives it.
class EnlaceQueAnota : public envios::PublicacionAdjuntos
{
public:
    // Refers to the test's vector, which must outlive the link. ObtenerLink returns the Envio
    // unchanged, so the sending goes on.
    std::vector<std::string> &contactos;
    explicit EnlaceQueAnota(std::vector<std::string> &c) : contactos(c) {}
    envios::Envio ObtenerLink(const envios::Envio &envio, const Ventana &ventana, std::string &, std::string &,
                              std::string &, bool &, std::string &, std::string &) override
    {
        contactos.push_back(ventana.idContacto);
        return envio;
    }
};

// A known address with a tab pasted beside it, sent to three times through
// the e-mail route: the contact is found each time (the address rule trims
// tabs as blanks), never stored again, and the document link is given its
// number.
TEST_F(Contactos, AKnownContactWithATabBesideItStaysOneRowAndTheLinkGetsItsNumber)
{
    sendingtest::Registro correo;
    // The e-mail route gets a Grabadora writing into correo, and the link records each contact
    // number it is given.
    envios::setFabricaCorreo([&correo] { return std::make_unique<sendingtest::Grabadora>(correo); });
    std::vector<std::string> contactos;
    envios::setPublicacionAdjuntos(std::make_unique<EnlaceQueAnota>(contactos));
    // Settings for the e-mail route: a server and a sending user.
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    const std::string ana =
        principal().scalar("SELECT IdContacto FROM MA_CONTACTOS WHERE email = 'ana@x.test'").value();
    // A trailing tab, a leading tab, and blanks mixed with tabs on both sides.
    for (const char *para : {"ana@x.test\t", "\tana@x.test", " \tana@x.test\t "}) {
        SCOPED_TRACE(para);
        FrmEnviar &f = sendingtest::ventanaDeFactura(para);
        f.txtfields_LostFocus(1);
        EXPECT_EQ(f.ventana().TxtNombre->text().toStdString(), "Ana Pérez");
        f.cmdSend_Click();
        // A successful send unloads the window, so cargada() being false means it went through;
        // otherwise the last prompt shows why.
        EXPECT_FALSE(f.cargada()) << dialogs_->last().prompt;
    }
    // One send per variant. The count staying at 3 shows no variant stored a new contact, and the
    // LIKE would also catch a stored address that kept its tab.
    EXPECT_EQ(std::count(correo.llamadas.begin(), correo.llamadas.end(), "Enviar"), 3);
    EXPECT_EQ(principal().scalar("SELECT count(*) FROM MA_CONTACTOS"), "3");
    EXPECT_EQ(principal().scalar("SELECT count(*) FROM MA_CONTACTOS WHERE email LIKE '%ana@x.test%'"), "1");
    EXPECT_EQ(principal().scalar("SELECT Nombre_y_Apellido FROM MA_CONTACTOS WHERE IdContacto = " + ana), "Ana Pérez");
    EXPECT_EQ(contactos, (std::vector<std::string>{ana, ana, ana}));

    FrmEnviar &f = ventana();
    // With an empty argument, ObtenerIdContacto trims the Para field and uses it. With Para empty,
    // it uses the given address, trimmed alike.
    f.campo("Para").setText("\tbeto@x.test ");
    EXPECT_EQ(std::to_string(f.ObtenerIdContacto("")),
              principal().scalar("SELECT IdContacto FROM MA_CONTACTOS WHERE email = 'beto@x.test'").value());
    f.campo("Para").setText("");
    EXPECT_EQ(std::to_string(f.ObtenerIdContacto("ciro@x.test\t")),
              principal().scalar("SELECT IdContacto FROM MA_CONTACTOS WHERE email = 'ciro@x.test'").value());
}

// Known addresses with random blanks and tabs around them, in the recipient
// field or given: the number found is the contact's as stored, the field
// and the given address trimmed alike.
TEST_F(Contactos, RandomBlanksAndTabsAroundAKnownAddressFindItsContact)
{
    FrmEnviar &f = ventana();
    const std::vector<std::string> direcciones{"ana@x.test", "beto@x.test", "ciro@x.test"};
    // Zero to three characters, each a tab or a blank.
    const auto relleno = [](std::mt19937 &azar) {
        std::string r;
        for (unsigned i = azar() % 4; i > 0; --i)
            r += azar() % 2 ? "\t" : " ";
        return r;
    };
    // A fixed seed, so every run draws the same 200 rounds and a failure repeats.
    std::mt19937 azar(131045);
    for (int vuelta = 0; vuelta < 200; ++vuelta) {
        const std::string &direccion = direcciones[azar() % direcciones.size()];
        const std::string texto = relleno(azar) + direccion + relleno(azar);
        // About half the rounds put the text in Para and pass "". The rest leave Para empty and
        // pass the text.
        const bool enCampo = azar() % 2;
        f.campo("Para").setText(enCampo ? texto : "");
        const std::string id = std::to_string(f.ObtenerIdContacto(enCampo ? "" : texto));
        EXPECT_EQ(id, principal().scalar("SELECT IdContacto FROM MA_CONTACTOS WHERE email = '" + direccion + "'"))
            << "round " << vuelta << ": [" << texto << "] " << (enCampo ? "in the field" : "given");
    }
}

TEST_F(Contactos, AnAccountCodeLinksTheNewContactAndApostrophesAreOnlyValues)
{
    FrmEnviar &f = ventana();
    f.campo("Para").setText("o'neil@x.test");
    f.VerificarContacto();
    std::string mail, cuenta = "C1", nombreCuenta;
    // Given cuenta C1, storing also links the new contact to that account in MA_CONTACTOS_CUENTAS.
    f.GrabarContacto(mail, cuenta, nombreCuenta);
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
    const auto id = principal().scalar("SELECT IdContacto FROM MA_CONTACTOS WHERE email = 'oneil@x.test'");
    ASSERT_TRUE(id);
    EXPECT_EQ(principal().scalar("SELECT CUENTA FROM MA_CONTACTOS_CUENTAS WHERE IDCONTACTO = " + *id), "C1");
}

TEST_F(Contactos, MultipleRecipientsStoreNoContact)
{
    FrmEnviar &f = ventana();
    // With the multiple-choice marker in Para, the count stays at the three seeded contacts.
    f.campo("Para").setText("Seleccion Multiple");
    std::string mail, cuenta, nombreCuenta;
    f.GrabarContacto(mail, cuenta, nombreCuenta);
    EXPECT_EQ(principal().scalar("SELECT count(*) FROM MA_CONTACTOS"), "3");
}

TEST_F(Contactos, ContactNumbersAndAnsweredMails)
{
    FrmEnviar &f = ventana();
    f.campo("Para").setText("");
    // 0 for an unknown address, a positive number for a known one.
    EXPECT_EQ(f.ObtenerIdContacto("nadie@x.test"), 0);
    EXPECT_GT(f.ObtenerIdContacto("ciro@x.test"), 0);

    // Two OK rows, one with uidl U1 and one with an empty uidl.
    principal().exec("INSERT INTO v_ma_emailmov (status, uidl) VALUES ('OK', 'U1'), ('OK', '')");
    // A blank uidl marks nothing, not even the row whose uidl is empty.
    f.ActualizaContestado("PEPE", "  ", "");
    EXPECT_EQ(principal().scalar("SELECT count(*) FROM v_ma_emailmov WHERE status = 'HTML'"), "0");
    // The U1 row becomes HTML, and contestadopor takes the user trimmed.
    f.ActualizaContestado(" PEPE ", "U1", "");
    EXPECT_EQ(principal().scalar("SELECT status || '/' || contestadopor FROM v_ma_emailmov WHERE uidl = 'U1'"),
              "HTML/PEPE");
}

TEST_F(Contactos, AgregarAppendsTheChosenFilesAndACancelIsShown)
{
    FrmEnviar &f = ventana();
    QLineEdit &adjuntos = *f.ventana().txtAttach;
    // The existing attachment is kept, and the chosen file is appended after ";".
    adjuntos.setText("/tmp/143025.PDF");
    dialogs_->answerFiles({"/datos/lista.xls"});
    f.cmdBrowse_Click();
    EXPECT_EQ(adjuntos.text().toStdString(), "/tmp/143025.PDF;/datos/lista.xls");
    // The file dialog's title and filter text, exactly as recorded.
    EXPECT_EQ(dialogs_->last().title, "Select File Attachment(s)");
    EXPECT_EQ(dialogs_->last().prompt,
              "All Files (*.*)|*.*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;*.shtml|Images "
              "(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif#1");

    // Starting empty, several files are joined by ";" with no leading separator.
    adjuntos.clear();
    dialogs_->answerFiles({"/d/a.txt", "/d/b.txt", "/d/c.txt"});
    f.cmdBrowse_Click();
    EXPECT_EQ(adjuntos.text().toStdString(), "/d/a.txt;/d/b.txt;/d/c.txt");

    // No file chosen: an error box says Cancel was chosen, and the field keeps its text.
    dialogs_->answerFiles({});
    dialogs_->answer(vb::OK);
    f.cmdBrowse_Click();
    EXPECT_EQ(dialogs_->last().prompt, "Se seleccionó Cancelar.");
    EXPECT_EQ(dialogs_->last().title, "Error");
    EXPECT_EQ(dialogs_->last().icon(), vb::Critical);
    EXPECT_EQ(adjuntos.text().toStdString(), "/d/a.txt;/d/b.txt;/d/c.txt");
}

TEST_F(Contactos, AbrirOpensEachAttachmentOnItsOwn)
{
    const fs::path registro = fs::path(temporal()) / "abiertos.txt";
    // The opener is swapped for one that records each call in abiertos.txt, and is set back to
    // xdg-open after the click.
    Dll_Equipo::setOpener(sendingtest::abridorQueAnota(temporal(), registro.string()));
    FrmEnviar &f = ventana();
    f.ventana().txtAttach->setText("/tmp/mi informe.pdf;/tmp/b.xls");
    f.CmdAbrir_Click();
    Dll_Equipo::setOpener("xdg-open");
    // Each attachment gets a call of its own, with the blank inside the first path kept.
    EXPECT_EQ(sendingtest::leer(registro.string()), "1|/tmp/mi informe.pdf\n1|/tmp/b.xls\n");
}

} // namespace
