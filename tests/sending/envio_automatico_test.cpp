// The automatic mailing of vouchers: the definition or forced mode, the
// voucher's documents through recording print services, the message and its
// sending (to the SMTP test server or a recording component), and the
// special mail.
#include "envio_fixture.h"

#include "cajas_con_accion.h"
#include "carpeta_bloqueada.h"
#include "componente_grabado.h"
#include "impresion_grabada.h"
#include "platform/mail/smtp_fixture.h"

#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/exporters.h"
#include "platform/report/formula/named_row.h"
#include "platform/report/rendered_document.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/utility/env_temp_folder.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"
#include "sending/servicios_comprobante.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;
using KorvelPrint2::DestinoImpresion;
using sendingtest::DatosGrabados;
using sendingtest::Impresion;
using sendingtest::ImpresionGrabada;
using sendingtest::Registro;

// Installs recording print and data services that append to impresiones_ and datos_, so a test
// sees every document asked for without printing anything. Every test gets account C1 and a sender
// setting. TearDown removes the services and the mail factory, so no later test inherits them.
class EnvioAutomatico : public sendingtest::VentanaEnvioTest
{
protected:
    static void SetUpTestSuite() { mailtest::SmtpServer::instance(); }
    void SetUp() override
    {
        VentanaEnvioTest::SetUp();
        envios::setImpresionComprobante(std::make_unique<ImpresionGrabada>(impresiones_));
        envios::setDatosComprobante(std::make_unique<DatosGrabados>(datos_));
        envios::setDatosRecibo(std::make_unique<DatosGrabados>(datos_));
        principal().exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C1', 'Cliente Uno')");
        ajuste("email_de", "ventas@x.test");
    }
    void TearDown() override
    {
        envios::setImpresionComprobante(nullptr);
        envios::setDatosComprobante(nullptr);
        envios::setDatosRecibo(nullptr);
        envios::setFabricaCorreo(nullptr);
        DestinoImpresion::instance().Destino = 0;
        VentanaEnvioTest::TearDown();
    }
    // tipos is a blank-separated list of voucher kinds, such as "FC ND". baja 1 makes the
    // definition inactive. sinConfirmacion 1 sends without showing the window, and 0 shows it
    // first.
    void definicion(const std::string &tipos, const std::string &sinConfirmacion, const std::string &baja = "0")
    {
        principal().exec("INSERT INTO v_ma_email (codigoactivador, baja, SinConfirmacion, De, Para, Asunto, mensaje) "
                         "VALUES ('" +
                         tipos + "', " + baja + ", " + sinConfirmacion +
                         ", 'envios@x.test', 'fijo@x.test', 'Comprobante ', 'Le adjuntamos su comprobante.')");
    }
    // A contact of account C1, with the same three flags in every test.
    void contacto(const std::string &mail)
    {
        principal().exec("INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, email, CuentaRel, MAILPGCB, MAILOT, MAILOC) "
                         "VALUES ('x', '" +
                         mail + "', 'C1', 1, 0, 0)");
    }
    void cuentaDelServidor()
    {
        cuentaLocal(mailtest::User, mailtest::Password, mailtest::SmtpServer::instance().plain());
    }
    // Every mail component the window creates becomes a Grabadora writing into correo_, so nothing
    // reaches a server. correo_ is returned for the test's checks.
    sendingtest::Registro &grabarCorreo()
    {
        envios::setFabricaCorreo([this] { return std::make_unique<sendingtest::Grabadora>(correo_); });
        return correo_;
    }
    // VerificaeMail takes its arguments by reference and may change them. The values it leaves are
    // kept in the *Queda_ fields for the forced-mode tests: a blank account comes back as the
    // voucher id, and pantalla comes back false.
    void verifica(std::string cuenta, std::string tc, bool forzar = false, bool pantalla = false, std::string fijo = {})
    {
        rt::Variant id = std::string(Id);
        FrmEnviar::instancia().VerificaeMail(cuenta, tc, id, pantalla, forzar, fijo);
        cuentaQueda_ = cuenta;
        tcQueda_ = tc;
        pantallaQueda_ = pantalla;
    }
    // The voucher id as the services read it back: branch 0001, number 00000012, letter A.
    static constexpr const char *Id = "000100000012A";
    std::vector<Impresion> impresiones_;
    std::vector<std::string> datos_;
    sendingtest::Registro correo_;
    std::string cuentaQueda_, tcQueda_;
    bool pantallaQueda_ = false;
};

// Sendings one after another, most in the same second, each get an export
// folder of their own and find it empty: a folder of the second that is
// there already (another sending's) is never taken.
TEST_F(EnvioAutomatico, EachSendingMakesAnExportFolderOfItsOwn)
{
    // Six folders asked for in a row mostly fall in the same second. Writing a file into each
    // before asking for the next would show up if a later call handed back an earlier folder.
    std::set<std::string> carpetas;
    for (int i = 0; i < 6; ++i) {
        const std::string carpeta = eMailAux::CarpetaEnvio::Nueva();
        EXPECT_TRUE(fs::is_directory(carpeta) && fs::is_empty(carpeta)) << carpeta;
        std::ofstream(carpeta + "C1_FC1.PDF") << "sending " << i;
        carpetas.insert(carpeta);
    }
    EXPECT_EQ(carpetas.size(), 6u);
}

TEST_F(EnvioAutomatico, AKindWithoutAnActiveDefinitionProducesAndSendsNothing)
{
    definicion("FC", "1", "1"); // inactive
    // NC is active but is a different kind, so the inactive FC must not fall through to it.
    definicion("NC", "1");
    grabarCorreo();
    verifica("C1", "FC");
    EXPECT_TRUE(impresiones_.empty());
    EXPECT_TRUE(datos_.empty());
    EXPECT_EQ(correo_.creados, 0);
    // The window was not opened either.
    EXPECT_FALSE(FrmEnviar::instancia().cargada());
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(EnvioAutomatico, AKindOrAccountWithQuotesIsOnlyAValue)
{
    definicion("FC", "1");
    grabarCorreo();
    // Spliced as typed, this kind would match every active definition.
    verifica("C1", "X' OR '1'='1");
    EXPECT_TRUE(impresiones_.empty());
    EXPECT_EQ(correo_.creados, 0);
    EXPECT_TRUE(dialogs_->shown().empty());

    // The certificate queries take the account the same way.
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    definicion("PG", "1");
    // The journal line's account is O'Brien, with its quote doubled in the SQL. LIVA_Ret_Perc 5 is
    // the only retention, so it gives one certificate.
    principal().exec(
        "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, SUCURSAL, "
        "NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, LIVA_Ret_Perc) VALUES (1, 1, 1, 1, '2024-01-05', "
        "'PG', '0001', '00000012', 'A', 'O''Brien', 'D', 100, 5)");
    verifica("O'Brien", "PG");
    // Four prints: the settlement and the RETIVA certificate, each printed twice, as the payment
    // test below lays out.
    ASSERT_EQ(impresiones_.size(), 4u);
    EXPECT_EQ(impresiones_[3].documento, "RETIVA");
    // No box carries VerificaeMail in its title, so the quote in the account did not break the
    // certificate query.
    EXPECT_TRUE(std::none_of(dialogs_->shown().begin(), dialogs_->shown().end(),
                             [](const ui::ShownBox &b) { return b.title.find("VerificaeMail") != std::string::npos; }));
}

TEST_F(EnvioAutomatico, ADefinitionWithoutConfirmationMailsTheVoucherToItsContacts)
{
    const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    // The server keeps mail from the whole run, so only the count after this sending is compared.
    const std::size_t antes = servidor.saved().size();
    cuentaDelServidor();
    // "FC ND" lists FC, so kind FC matches even though the definition names two kinds.
    definicion("FC ND", "1");
    contacto("uno@x.test");
    contacto("dos@x.test");
    verifica("C1", "FC");

    // Each document is printed twice: first with type 22 into a .htm page, then with type 7 into a
    // .RPT name. The .PDF with the same stem is what lies in the folder afterwards.
    ASSERT_EQ(impresiones_.size(), 2u);
    EXPECT_EQ(impresiones_[0].tipo, 22);
    EXPECT_EQ(fs::path(impresiones_[0].archivo).filename(), "C1_FC.htm");
    EXPECT_EQ(impresiones_[1].tipo, 7);
    EXPECT_EQ(fs::path(impresiones_[1].archivo).filename(), "C1_FC1.RPT");
    EXPECT_EQ(impresiones_[1].copias, "Todos");
    // The voucher's data is asked for once, as kind, branch, number and letter split from Id,
    // followed by 3.
    EXPECT_EQ(datos_, (std::vector<std::string>{"comprobante FC 0001 00000012 A 3"}));
    const fs::path carpeta = fs::path(impresiones_[1].archivo).parent_path();
    EXPECT_TRUE(fs::is_regular_file(carpeta / "C1_FC1.PDF"));
    EXPECT_FALSE(fs::exists(carpeta / "C1_FC.htm")); // the intermediate page is removed at the end

    const auto guardados = servidor.saved();
    ASSERT_EQ(guardados.size(), antes + 1);
    const QJsonObject &m = guardados.back();
    EXPECT_EQ(m["rcpt_tos"].toArray(), (QJsonArray{"uno@x.test", "dos@x.test"}));
    // Sent unseen, the subject is the definition's Asunto, then the kind and id in parentheses,
    // then the account description, all with only the first letter capital. The window's subject
    // in the next test keeps the original case.
    EXPECT_EQ(m["subject"].toString(), "Comprobante (fc 000100000012a) cliente uno");
    // Reply-To is the definition's De, not the sender setting.
    EXPECT_EQ(m["reply_to"].toString(), "envios@x.test");
    ASSERT_EQ(m["attachments"].toArray().size(), 1);
    EXPECT_EQ(m["attachments"].toArray()[0].toObject()["filename"].toString(), "C1_FC1.PDF");
    // A mailing without confirmation unloads the window when it ends.
    EXPECT_FALSE(FrmEnviar::instancia().cargada());
    EXPECT_EQ(tcQueda_, "FC");
}

TEST_F(EnvioAutomatico, ADefinitionWithConfirmationShowsTheWindowFilledFromIt)
{
    // SinConfirmacion 0 shows the window modally. The handler below reads the fields and exits
    // without sending.
    definicion("FC", "0");
    contacto("uno@x.test");
    Registro &r = grabarCorreo();
    std::string de, para, asunto, mensaje, adjunto;
    bool mostrarAntes = false;
    dialogs_->answerForm("FrmEnviar", [&](ui::ModalForm &) {
        FrmEnviar &f = FrmEnviar::instancia();
        de = f.campo("De").Text();
        para = f.campo("Para").Text();
        asunto = f.campo("Asunto").Text();
        mensaje = f.campo("Mensaje").Text();
        adjunto = f.ventana().txtAttach->text().toStdString();
        // automatico is false here, which means the window was shown to the operator before
        // anything went.
        mostrarAntes = !f.EnvioActual().automatico;
        f.cmdExit_Click();
        return 0;
    });
    // The fixed recipients passed in take the place of the contacts in Para. The kind is given in
    // lower case and keeps that case in the subject and the file name.
    verifica("C1", "fc", false, false, "fijo1@x.test;fijo2@x.test");
    EXPECT_TRUE(mostrarAntes);
    EXPECT_EQ(de, "envios@x.test");
    EXPECT_EQ(para, "fijo1@x.test;fijo2@x.test");
    EXPECT_EQ(asunto, "Comprobante (fc 000100000012A) Cliente Uno");
    EXPECT_EQ(mensaje, "Le adjuntamos su comprobante.");
    EXPECT_EQ(fs::path(adjunto).filename(), "C1_fc1.PDF");
    // Exit sends nothing, so no mail component was ever created.
    EXPECT_EQ(r.creados, 0);
    EXPECT_FALSE(FrmEnviar::instancia().cargada());
}

TEST_F(EnvioAutomatico, ForcedModeSendsUnseenOnlyAfterAnAutomaticSending)
{
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    Registro &r = grabarCorreo();
    // With 1, a forced mailing goes unseen with the fields already in the window; with 0, the
    // window is shown with those fields instead.
    for (const int automatico : {1, 0}) {
        FrmEnviar::instancia().setEnvioAutomatico(automatico);
        dialogs_->clearShown();
        FrmEnviar &f = FrmEnviar::instancia();
        f.campo("De").setText("propio@x.test");
        f.campo("Para").setText("propio-para@x.test");
        f.campo("Asunto").setText("Asunto propio");
        f.campo("Mensaje").setText("Mensaje propio");
        std::string para, asunto, mensaje;
        if (automatico == 0)
            dialogs_->answerForm("FrmEnviar", [&](ui::ModalForm &) {
                para = f.campo("Para").Text();
                asunto = f.campo("Asunto").Text();
                mensaje = f.campo("Mensaje").Text();
                f.cmdExit_Click();
                return 0;
            });
        r.llamadas.clear();
        // Forced and asked for the screen, with no definition: what was typed into the window
        // beforehand is what is used.
        verifica("C1", "FC", true, true);
        // pantalla comes back false in both modes.
        EXPECT_FALSE(pantallaQueda_);
        if (automatico == 1) {
            // Enviar is the component's last call, after the recipient, subject and body.
            EXPECT_EQ(r.llamadas.back(), "Enviar");
            EXPECT_NE(std::find(r.llamadas.begin(), r.llamadas.end(), "AgregarDestinatario [propio-para@x.test]"),
                      r.llamadas.end());
            EXPECT_NE(std::find(r.llamadas.begin(), r.llamadas.end(), "Motivo Asunto propio"), r.llamadas.end());
            EXPECT_EQ(r.texto, "Mensaje propio");
            for (const auto &b : dialogs_->shown())
                EXPECT_NE(b.kind, "Form");
        } else {
            EXPECT_TRUE(r.llamadas.empty());
            EXPECT_EQ(dialogs_->shown().back().kind, "Form");
            EXPECT_EQ(para, "propio-para@x.test");
            EXPECT_EQ(asunto, "Asunto propio");
            EXPECT_EQ(mensaje, "Mensaje propio");
        }
        EXPECT_FALSE(FrmEnviar::instancia().cargada());
    }
}

TEST_F(EnvioAutomatico, ForcedModeFillsOnlyBlankFieldsAndNamesFilesAfterTheVoucherWithoutAccount)
{
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    grabarCorreo();
    FrmEnviar::instancia().setEnvioAutomatico(1);
    // In forced mode a blank account is replaced by the voucher id, which then names the exported
    // files in place of an account.
    verifica("   ", "FC", true);
    EXPECT_EQ(cuentaQueda_, Id);
    ASSERT_EQ(impresiones_.size(), 2u);
    EXPECT_EQ(fs::path(impresiones_[1].archivo).filename(), std::string(Id) + "_FC1.RPT");
    EXPECT_NE(std::find(correo_.llamadas.begin(), correo_.llamadas.end(),
                        "Motivo Fc 000100000012a " /* no account description */),
              correo_.llamadas.end());
}

TEST_F(EnvioAutomatico, APaymentCarriesItsRetentionCertificates)
{
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    definicion("PG", "1");
    contacto("uno@x.test");
    grabarCorreo();
    // One journal line per retention column with its amount, for the payment's branch, number and
    // letter.
    const auto asiento = [&](const std::string &columna, const std::string &importe) {
        principal().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, TC, "
                         "SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, " +
                         columna +
                         ") VALUES (1, 1, 1, 1, '2024-01-05', 'PG', '0001', '00000012', 'A', 'C1', 'D', 100, " +
                         importe + ")");
    };
    // A zero amount in LIVA_Ret_IBtos gives no certificate.
    asiento("LIVA_Ret_IBtos", "0");
    asiento("LIVA_Ret_Ganancias", "20");
    asiento("LIVA_Ret_Perc", "5");
    verifica("C1", "PG");

    std::vector<std::string> documentos;
    for (const Impresion &i : impresiones_)
        documentos.push_back(i.tc + "/" + i.documento + "/" + std::to_string(i.tipo) + "/" + i.seleccion);
    // The settlement comes first, then each certificate with a non-zero amount. Each is printed as
    // a type 22 page and then as a type 7 report selected by its own name in braces.
    EXPECT_EQ(documentos,
              (std::vector<std::string>{"PG/LiqOPG/22/", "PG/LiqOPG/7/{LiqOPG}", "PG/RETIGAN/22/",
                                        "PG/RETIGAN/7/{RETIGAN}", "PG/RETIVA/22/", "PG/RETIVA/7/{RETIVA}"}));
    // A payment asks the receipt service, not the voucher one, and its data line carries the
    // account in brackets.
    EXPECT_EQ(datos_, (std::vector<std::string>{"recibo PG 0001 00000012 A [C1]"}));
    std::vector<std::string> adjuntos;
    for (const std::string &l : correo_.llamadas)
        if (l.rfind("Adjuntar [", 0) == 0)
            adjuntos.push_back(fs::path(l.substr(10, l.size() - 11)).filename().string());
    // The attachments are named PG for the settlement and GAN and IVA for the certificates, in
    // print order.
    EXPECT_EQ(adjuntos, (std::vector<std::string>{"C1_PG1.PDF", "C1_GAN1.PDF", "C1_IVA1.PDF"}));
    EXPECT_EQ(tcQueda_, "PG");
}

TEST_F(EnvioAutomatico, APaymentWithoutRetentionsCarriesTheSettlementAlone)
{
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    definicion("PG", "1");
    contacto("uno@x.test");
    grabarCorreo();
    verifica("C1", "PG");
    // With no journal lines there are no certificates: only the settlement, printed twice, and
    // attached once.
    EXPECT_EQ(impresiones_.size(), 2u);
    std::vector<std::string> adjuntos;
    for (const std::string &l : correo_.llamadas)
        if (l.rfind("Adjuntar", 0) == 0)
            adjuntos.push_back(fs::path(l.substr(10, l.size() - 11)).filename().string());
    EXPECT_EQ(adjuntos, (std::vector<std::string>{"C1_PG1.PDF"}));
}

TEST_F(EnvioAutomatico, TheFormatSettingChoosesTheDocumentAndTheConversion)
{
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    definicion("FC NCC", "1");
    contacto("uno@x.test");
    grabarCorreo();
    // XLS makes the second print type 25 and leaves only the .XLS in the folder, with no .htm page
    // or PDF.
    ajuste("eMail_formatoadjunto", "XLS");
    verifica("C1", "FC");
    ASSERT_EQ(impresiones_.size(), 2u);
    EXPECT_EQ(impresiones_[1].tipo, 25);
    EXPECT_EQ(fs::path(impresiones_[1].archivo).filename(), "C1_FC1.XLS");
    const fs::path carpeta = fs::path(impresiones_[1].archivo).parent_path();
    std::vector<std::string> archivos;
    for (const auto &e : fs::directory_iterator(carpeta))
        archivos.push_back(e.path().filename().string());
    EXPECT_EQ(archivos, (std::vector<std::string>{"C1_FC1.XLS"}));

    // <temporary>/E-MAILS/ENVIOS/<dd-mm-yyyy>/<hh.mm.ss>, plain writable folders
    // ("_<n>" after the time for a later sending of the same second).
    EXPECT_EQ(carpeta.parent_path().parent_path(), fs::path(temporal() + "E-MAILS/ENVIOS"));
    // The date folder is today's date formatted dd-mm-yyyy.
    EXPECT_EQ(carpeta.parent_path().filename(), rt::formatDate(rt::Date(), "dd-mm-yyyy"));
    EXPECT_TRUE(std::regex_match(carpeta.filename().string(), std::regex("[0-9]{2}\\.[0-9]{2}\\.[0-9]{2}(_[0-9]+)?")))
        << carpeta;
    // The owner must be able to write in the folder.
    EXPECT_NE(fs::status(carpeta).permissions() & fs::perms::owner_write, fs::perms::none);

    // A purchase kind is selected by its account; "pdf" keeps its case.
    impresiones_.clear();
    principal().exec("UPDATE TA_CONFIGURACION SET VALOR = 'pdf' WHERE CLAVE = 'EMAIL_FORMATOADJUNTO'");
    // The account " C1 " has blanks around it. The selection uses it trimmed, while the file name
    // keeps it as given.
    verifica(" C1 ", "NCC");
    ASSERT_EQ(impresiones_.size(), 2u);
    EXPECT_EQ(impresiones_[0].seleccion, "{C_MV_CPTE.CUENTA}= 'C1'");
    EXPECT_EQ(fs::path(impresiones_[1].archivo).filename(), " C1 _NCC1.RPT");
    EXPECT_EQ(correo_.llamadas.back(), "Enviar");
    // The attachment keeps the format setting's lower-case "pdf" as its extension.
    EXPECT_NE(std::find_if(correo_.llamadas.begin(), correo_.llamadas.end(),
                           [](const std::string &l) { return l.find("_NCC1.pdf]") != std::string::npos; }),
              correo_.llamadas.end());
}

TEST_F(EnvioAutomatico, ACashClosingHasNoDocumentAndTheScreenEndsTheMailing)
{
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    // @CJA is listed in the definition like any other kind.
    definicion("@CJA FC", "1");
    contacto("uno@x.test");
    grabarCorreo();
    verifica("C1", "@CJA");
    // A cash closing prints no document, so its mail goes without attachments.
    EXPECT_TRUE(impresiones_.empty());
    EXPECT_EQ(correo_.llamadas.back(), "Enviar");
    EXPECT_EQ(std::count_if(correo_.llamadas.begin(), correo_.llamadas.end(),
                            [](const std::string &l) { return l.rfind("Adjuntar", 0) == 0; }),
              0);
    // At most a timed message is shown, never a box that waits for an answer.
    EXPECT_TRUE(dialogs_->shown().empty() || dialogs_->last().kind == "TimedMessage");

    correo_.llamadas.clear();
    // With pantalla true, both prints go to the screen destination and nothing is mailed. The
    // window is left loaded instead.
    verifica("C1", "FC", false, true);
    ASSERT_EQ(impresiones_.size(), 2u);
    for (const Impresion &i : impresiones_)
        EXPECT_EQ(i.destino, DestinoImpresion::CodigoPantalla());
    EXPECT_TRUE(correo_.llamadas.empty());
    EXPECT_TRUE(FrmEnviar::instancia().cargada());
}

// Accounts of the books that hold what a path or a formula reads as its own:
// each mailing's files are made inside its export folder (a file planted
// where "../" would lead stays as it was), the purchase selection picks that
// account's vouchers alone (none for "X' OR '1'='1", which no voucher has),
// and the mail goes to the account's contact with the account unchanged in
// the log. The selection is read by the report engine's own formula reader
// against vouchers of several accounts.
TEST_F(EnvioAutomatico, HostileAccountsNameFilesInsideTheExportFolderAndSelectOnlyTheirVouchers)
{
    const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    cuentaDelServidor();
    definicion("NCC", "1");
    // Where "../../../../x" and "../../../../../" lead from the export folder
    // (<temporary>/E-MAILS/ENVIOS/<date>/<time>/).
    const std::vector<std::string> plantados{temporal() + "x_NCC.htm", temporal() + "x_NCC1.PDF",
                                             temporal() + "x_NCC1.RPT", folder_ + "/_NCC.htm", folder_ + "/_NCC1.PDF"};
    for (const std::string &p : plantados)
        std::ofstream(p, std::ios::binary) << "plantado";
    const std::vector<std::string> vouchersDe{"C1",      "O'Brien", "OBrien",        "O", "X", "1",
                                              "CLI/001", "CLI_001", "../../../../x", "x"};
    struct Caso
    {
        std::string cuenta, archivo;
    };
    // Each case's expected attachment name: every "/" in the account becomes "_" and every other
    // character stays. For example, "CLI/001" gives CLI_001_NCC1.PDF.
    const std::vector<Caso> casos{{"../../../../x", ".._.._.._.._x_NCC1.PDF"},
                                  {"../../../../../", ".._.._.._.._..__NCC1.PDF"},
                                  {"CLI/001", "CLI_001_NCC1.PDF"},
                                  {"O'Brien", "O'Brien_NCC1.PDF"},
                                  {"X' OR '1'='1", "X' OR '1'='1_NCC1.PDF"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cuenta);
        // The account as an SQL string literal with its quotes doubled: O'Brien becomes
        // 'O''Brien'.
        const std::string literal = "'" + rt::Replace(c.cuenta, "'", "''") + "'";
        principal().exec("INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, email, CuentaRel, MAILPGCB, MAILOT, MAILOC) "
                         "VALUES ('x', 'compras@x.test', " +
                         literal + ", 1, 0, 0)");
        impresiones_.clear();
        dialogs_->clearShown();
        const std::size_t antes = servidor.saved().size();
        verifica(c.cuenta, "NCC");

        ASSERT_EQ(impresiones_.size(), 2u);
        const fs::path carpeta = fs::path(impresiones_[1].archivo).parent_path();
        EXPECT_EQ(carpeta.parent_path().parent_path(), fs::path(temporal() + "E-MAILS/ENVIOS"));
        for (const Impresion &i : impresiones_)
            EXPECT_EQ(fs::path(i.archivo).parent_path(), carpeta) << i.archivo;
        std::vector<std::string> archivos;
        for (const auto &e : fs::directory_iterator(carpeta))
            archivos.push_back(e.path().filename().string());
        // The export folder holds the attachment under its replaced name.
        EXPECT_NE(std::find(archivos.begin(), archivos.end(), c.archivo), archivos.end());

        // The selection the printouts were given, as the report reads it.
        const std::string seleccion = impresiones_[0].seleccion;
        for (const std::string &cuenta : vouchersDe) {
            report::formula::NamedRow fila;
            fila.set("C_MV_CPTE.CUENTA", rt::Variant(cuenta));
            // The formula is run on one row per account, and only the case's own account may
            // match. "X' OR '1'='1" matches none of the ten.
            EXPECT_EQ(report::formula::selects(seleccion, fila), cuenta == c.cuenta) << seleccion << " / " << cuenta;
        }

        const auto guardados = servidor.saved();
        ASSERT_EQ(guardados.size(), antes + 1);
        const QJsonObject &m = guardados.back();
        EXPECT_EQ(m["rcpt_tos"].toArray(), (QJsonArray{"compras@x.test"}));
        ASSERT_EQ(m["attachments"].toArray().size(), 1);
        EXPECT_EQ(m["attachments"].toArray()[0].toObject()["filename"].toString().toStdString(), c.archivo);
        // The log keeps the account exactly as given, with its "../" and quotes.
        EXPECT_EQ(principal().scalar("SELECT Cuenta || '|' || status FROM v_ma_emailmov ORDER BY rowid DESC LIMIT 1"),
                  c.cuenta + "|OK");
        EXPECT_EQ(cuentaQueda_, c.cuenta);
        // Contacts are cleared so that the next case's account has the only contact.
        principal().exec("DELETE FROM MA_CONTACTOS");
    }
    for (const std::string &p : plantados)
        EXPECT_EQ(testsupport::readWholeFile(p), "plantado") << p;
}

// Prints nothing: the report cannot be found.
class ImpresionFallida : public envios::ImpresionComprobante
{
public:
    void Imprimir(ModGlobal::ComprobanteImpresion &) override
    {
        throw rt::Error(53, "ImprimirComprobante: no se encontró el reporte", "ImprimirComprobante");
    }
};

// Abort is queued for the VerificaeMail error box, so the thrown error ends the mailing there.
TEST_F(EnvioAutomatico, AFailedPrintReachesTheErrorDialog)
{
    envios::setImpresionComprobante(std::make_unique<ImpresionFallida>());
    definicion("FC", "1");
    dialogs_->answerFor("VerificaeMail", vb::Abort);
    verifica("C1", "FC");
    ASSERT_FALSE(dialogs_->shown().empty());
    EXPECT_NE(dialogs_->last().prompt.find("ImprimirComprobante"), std::string::npos);
    EXPECT_NE(dialogs_->last().title.find("VerificaeMail"), std::string::npos);
}

// A recording print that writes nothing for the vouchers chosen, as a
// report that fails and is answered Abort or Ignore.
class ImpresionQueFalla : public ImpresionGrabada
{
public:
    // The ids whose print writes nothing. The test fills the set between rounds, and the print
    // reads it on each call.
    const std::set<std::string> &fallan;
    ImpresionQueFalla(std::vector<Impresion> &i, const std::set<std::string> &f) : ImpresionGrabada(i), fallan(f) {}
    void Imprimir(ModGlobal::ComprobanteImpresion &Pedido) override
    {
        // Matched against the voucher's text, which is the id passed to VerificaeMail.
        if (!fallan.count(Pedido.Comprobante.Texto()))
            ImpresionGrabada::Imprimir(Pedido);
    }
};

// A recording component that also keeps each attachment's text as it stands
// when it is attached.
class AdjuntosLeidos : public sendingtest::Grabadora
{
public:
    std::vector<std::string> &leidos;
    AdjuntosLeidos(Registro &r, std::vector<std::string> &l) : Grabadora(r), leidos(l) {}
    // The file is read at the moment it is attached, so a later print of another voucher writing
    // the same name cannot hide what went.
    bool Adjuntar(const std::string &ruta) override
    {
        leidos.push_back(testsupport::readWholeFile(ruta));
        return Grabadora::Adjuntar(ruta);
    }
};

// Random runs of accounts whose file names read alike ("CLI/001" and
// "CLI_001" and the others write the same file), several vouchers of one
// account in a row and prints that fail: each voucher whose print was made
// is mailed with its own document, each one whose print failed is told and
// mails nothing, whatever file of its name an earlier voucher left.
TEST_F(EnvioAutomatico, RandomRunsOfNamesThatReadAlikeMailEachVoucherItsOwnDocument)
{
    std::set<std::string> fallan;
    envios::setImpresionComprobante(std::make_unique<ImpresionQueFalla>(impresiones_, fallan));
    std::vector<std::string> leidos;
    envios::setFabricaCorreo([&] { return std::make_unique<AdjuntosLeidos>(correo_, leidos); });
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    ajuste("eMail_formatoadjunto", "HTML");
    definicion("FC", "1");
    // Accounts that all give the same file name, so a file one voucher leaves can stand where
    // another voucher's file goes.
    const std::vector<std::string> cuentas{"CLI/001", "CLI_001", "CLI\\001", "CLI;001",
                                           "CLI,001", "CLI:001", "CLI|001"};
    for (const std::string &c : cuentas)
        principal().exec("INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, email, CuentaRel, MAILPGCB, MAILOT, MAILOC) "
                         "VALUES ('x', 'compras@x.test', '" +
                         c + "', 1, 0, 0)");
    // Every Aviso box is answered OK, however many rounds raise one.
    dialogs_->alwaysAnswerFor("Aviso", vb::OK);
    // Fixed seed, so every run draws the same accounts and failures.
    std::mt19937 azar(131);
    for (int vuelta = 0; vuelta < 60; ++vuelta) {
        const std::string cuenta = cuentas[azar() % cuentas.size()];
        const std::string n = std::to_string(vuelta);
        // A 13-character id: "0005", the round zero-padded to 8 digits, and "A". Round 7 gives
        // 000500000007A.
        const std::string id = "0005" + std::string(8 - n.size(), '0') + n + "A";
        // About one voucher in three fails to print.
        const bool falla = azar() % 3 == 0;
        if (falla)
            fallan.insert(id);
        const std::string caso =
            "round " + std::to_string(vuelta) + ": " + cuenta + " " + id + (falla ? " (print fails)" : "");
        // Sends are counted over the recorder's whole call list, so each round compares the count
        // before and after.
        const std::size_t enviados = std::count(correo_.llamadas.begin(), correo_.llamadas.end(), "Enviar");
        leidos.clear();
        dialogs_->clearShown();

        std::string c = cuenta, tc = "FC", fijo;
        rt::Variant idc = id;
        bool pantalla = false, forzar = false;
        FrmEnviar::instancia().VerificaeMail(c, tc, idc, pantalla, forzar, fijo);

        const std::size_t ahora = std::count(correo_.llamadas.begin(), correo_.llamadas.end(), "Enviar");
        if (falla) {
            EXPECT_EQ(ahora, enviados) << caso;
            ASSERT_FALSE(dialogs_->shown().empty()) << caso;
            // The failed voucher is named by its document FC and its id, and the mail is said not
            // to have gone.
            EXPECT_EQ(dialogs_->last().prompt, "No se pudo imprimir el documento FC del comprobante FC " + id +
                                                   ".\r\nNo se envió. Vuelva a intentarlo.")
                << caso;
            EXPECT_TRUE(leidos.empty()) << caso;
            // A failed round leaves the window loaded, so it is unloaded before the next round.
            FrmEnviar::instancia().Unload();
            continue;
        }
        EXPECT_EQ(ahora, enviados + 1) << caso;
        ASSERT_EQ(leidos.size(), 1u) << caso;
        // The HTML document names its voucher as "FC <id> FC". A file left by an earlier voucher
        // of a look-alike account would carry another id.
        EXPECT_NE(leidos[0].find("FC " + id + " FC"), std::string::npos) << caso << "\n" << leidos[0];
    }
    // Each round whose print did not fail logs exactly one OK row.
    EXPECT_EQ(principal().scalar("SELECT count(*) FROM v_ma_emailmov WHERE status = 'OK'"),
              std::to_string(60 - fallan.size()));
}

// Random mailings of invoices, receipts and payments with their
// certificates (seed 146), each with its export folder free or kept from
// being made (a file in place of one of its folders, or, for a user other
// than root, a read-only temporary folder), the folder's box answered
// Abort, Ignore, Retry after mending, or Retry without mending and then
// Abort or Ignore; the process's working folder holds files of the names
// the mailing writes. Against a model of each round: the mail goes only
// when the folder was made; every file printed lies in a folder this
// round made; the working folder is never touched; each mail carries its
// own voucher; a blocked round that went on is told. Ignore used to go on
// with no folder, printing into the working folder and mailing it.
TEST_F(EnvioAutomatico, RandomBlockedExportFoldersWriteOnlyInTheirOwnAndMailOnlyWhatTheyWrote)
{
    std::vector<std::string> leidos;
    envios::setFabricaCorreo([&] { return std::make_unique<AdjuntosLeidos>(correo_, leidos); });
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    // Read back as text: each document names its voucher.
    ajuste("eMail_formatoadjunto", "HTML");
    definicion("FC CB PG", "1");
    contacto("uno@x.test");
    // The temporary folder is the user's alone, so that the export goes right into it.
    fs::permissions(temporal(), fs::perms::owner_all);
    const std::string trabajo = temporal() + "trabajo";
    fs::create_directory(trabajo);
    // Files with the names the mailing writes are placed in the working folder. cambios() reports
    // any change made to them.
    const sendingtest::ArchivosDelOperador operador(
        trabajo, {"C1_FC1.RPT", "C1_FC1.PDF", "C1_FC.htm", "C1_CB1.PDF", "C1_PG1.PDF", "C1_IBR1.PDF", "C1_GAN1.PDF"});
    const fs::path antes = fs::current_path();
    // The process runs from that folder, so a write with a relative name would land there.
    fs::current_path(trabajo);
    // Restores the previous working folder however the test ends, failed assertions included.
    struct Vuelta
    {
        fs::path a;
        ~Vuelta() { fs::current_path(a); }
    } vuelta{antes};

    const std::string base = temporal();
    std::vector<sendingtest::CasoBloqueo> bloqueos;
    // Read-only cases are kept only for a user other than root, since root writes into a read-only
    // folder.
    for (const sendingtest::CasoBloqueo &c : sendingtest::casosBloqueo())
        if (c.bloqueo == sendingtest::Bloqueo::ArchivoEnMedio ||
            (c.bloqueo == sendingtest::Bloqueo::SoloLectura && ::geteuid() != 0))
            bloqueos.push_back(c);
    enum Respuesta {
        Abortar,
        Ignorar,
        ReintentarArreglado,
        ReintentarYAbortar,
        ReintentarEIgnorar,
    };
    const char *nombres[] = {"Abort", "Ignore", "Retry after mending", "Retry unmended, then Abort",
                             "Retry unmended, then Ignore"};
    const char *tipos[] = {"FC", "CB", "PG"};
    int enviadas = 0;
    std::mt19937 azar(146);
    for (int ronda = 0; ronda < 40; ++ronda) {
        const std::string tc = tipos[azar() % 3];
        // About three rounds in four are blocked.
        const bool bloqueado = azar() % 4 != 0;
        const sendingtest::CasoBloqueo caso = bloqueos[azar() % bloqueos.size()];
        const Respuesta respuesta = Respuesta(azar() % 5);
        const std::string n = std::to_string(ronda);
        const std::string id = "0009" + std::string(8 - n.size(), '0') + n + "A";
        const std::string que = "round " + n + " (seed 146): " + tc + " " + id + ", " +
                                (bloqueado ? caso.nombre() + ", " + nombres[respuesta] : std::string("free"));
        // A PG voucher needs its journal line, with IBtos 3 and Ganancias 4 retentions. The NUMERO
        // ASIENTO differs per round, and the entry's number is the id's eight digits.
        if (tc == "PG")
            principal().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, "
                             "TC, SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE, LIVA_Ret_IBtos, "
                             "LIVA_Ret_Ganancias) VALUES (1, 1, " +
                             std::to_string(100 + ronda) + ", 1, '2024-01-05', 'PG', '0009', '" + id.substr(4, 8) +
                             "', 'A', 'C1', 'D', 100, 3, 4)");
        std::string bloqueada;
        if (bloqueado)
            bloqueada = sendingtest::bloquear(caso, base);
        // The folders there before the mailing: none of them may be written in.
        std::set<std::string> previas;
        std::error_code ec;
        // Every path under E-MAILS before the round. The error_code keeps a missing folder from
        // throwing.
        for (const auto &e : fs::recursive_directory_iterator(base + "E-MAILS", ec))
            previas.insert(e.path().string());
        impresiones_.clear();
        leidos.clear();
        const std::size_t enviados = std::count(correo_.llamadas.begin(), correo_.llamadas.end(), "Enviar");
        int cajasCarpeta = 0;
        dialogs_->clearShown();
        testsupport::CajasConAccionInstaladas cajas;
        // Boxes other than the folder's are answered OK. The folder's box gets the round's answer,
        // and cajasCarpeta counts how often it came up.
        cajas->alMostrar = [&](const std::string &titulo, const std::string &) {
            if (titulo.find("VerificaeMail") == std::string::npos) {
                cajas->answerFor(titulo, vb::OK);
                return;
            }
            ++cajasCarpeta;
            int codigo = vb::Abort;
            switch (respuesta) {
            case Abortar:
                codigo = vb::Abort;
                break;
            case Ignorar:
                codigo = vb::Ignore;
                break;
            case ReintentarArreglado:
                // The folder is mended inside the first box, so its Retry finds it can be made. A
                // second box would get Abort.
                if (cajasCarpeta == 1)
                    sendingtest::desbloquear(caso, base);
                codigo = cajasCarpeta == 1 ? vb::Retry : vb::Abort;
                break;
            case ReintentarYAbortar:
            case ReintentarEIgnorar:
                // An unmended Retry brings the box back, and that second box gets Abort or Ignore.
                codigo = cajasCarpeta == 1 ? vb::Retry : respuesta == ReintentarYAbortar ? vb::Abort : vb::Ignore;
                break;
            }
            cajas->answerFor(titulo, codigo);
        };

        std::string cuenta = "C1", tipo = tc, fijo;
        rt::Variant idc = id;
        bool pantalla = false, forzar = false;
        FrmEnviar::instancia().VerificaeMail(cuenta, tipo, idc, pantalla, forzar, fijo);
        // Unblocked after every round, blocked or not, so the next round starts free.
        sendingtest::desbloquear(caso, base);

        // The model says the mail goes only when the folder was free, or was mended before its
        // Retry.
        const bool sale = !bloqueado || respuesta == ReintentarArreglado;
        std::string mostradas;
        for (const ui::ShownBox &b : cajas->shown())
            mostradas += "\n    " + b.title + ": " + b.prompt;
        const std::size_t ahora = std::count(correo_.llamadas.begin(), correo_.llamadas.end(), "Enviar");
        EXPECT_EQ(ahora, enviados + (sale ? 1 : 0)) << que << mostradas;
        enviadas += sale ? 1 : 0;
        EXPECT_EQ(operador.cambios(), "") << que;
        for (const Impresion &i : impresiones_) {
            const std::string carpeta = fs::path(i.archivo).parent_path().string();
            // Every printed file lies under E-MAILS/ENVIOS of the temporary folder, and in no
            // folder that existed before the round.
            EXPECT_EQ(i.archivo.rfind(base + "E-MAILS/ENVIOS/", 0), 0u) << que << ": " << i.archivo;
            EXPECT_FALSE(previas.count(carpeta)) << que << ": printed into an earlier folder " << i.archivo;
        }
        if (!sale) {
            EXPECT_TRUE(impresiones_.empty()) << que;
        } else {
            ASSERT_FALSE(leidos.empty()) << que << mostradas;
            for (const std::string &texto : leidos)
                EXPECT_NE(texto.find(id), std::string::npos) << que << "\n" << texto;
        }
        if (bloqueado) {
            ASSERT_FALSE(cajas->shown().empty()) << que;
            const std::string &caja = cajas->shown().front().prompt;
            // The first box names the folder as platform::shownFolder shows it, and the reason for
            // the block.
            EXPECT_NE(
                caja.find("(75) No se pudo crear la carpeta de envío \"" + platform::shownFolder(bloqueada) + "\": "),
                std::string::npos)
                << que << mostradas;
            EXPECT_NE(caja.find(caso.motivo()), std::string::npos) << que << mostradas;
            // After Ignore, or Retry and then Ignore, the mailing goes on, and its last box says
            // the document was not printed and not sent. After Abort that box never comes.
            const bool siguio = respuesta == Ignorar || respuesta == ReintentarEIgnorar;
            const std::string aviso = "No se pudo imprimir el documento " + std::string(tc == "PG" ? "LiqOPG" : tc) +
                                      " del comprobante " + tc + " " + id + ".\r\nNo se envió. Vuelva a intentarlo.";
            EXPECT_EQ(cajas->shown().back().prompt == aviso, siguio) << que << mostradas;
            // Folder boxes: one for Abort or Ignore. For the Retry answers, two, or one when
            // mending let the first Retry succeed.
            EXPECT_EQ(cajasCarpeta, respuesta == Abortar || respuesta == Ignorar ? 1 : 2 - (sale ? 1 : 0))
                << que << mostradas;
        }
        FrmEnviar::instancia().Unload();
    }
    // Both ways came up often.
    EXPECT_GT(enviadas, 10);
    // The upper bound shows that blocked rounds did stop the mail.
    EXPECT_LT(enviadas, 30);
}

TEST(ColorARGB, RedIsInTheLowByte)
{
    // The number is read with red in its low byte: 255 gives #FF0000, and 16711680 gives #0000FF.
    for (const auto &[color, html] : std::vector<std::pair<std::string, std::string>>{
             {"255", "#FF0000"}, {"16711680", "#0000FF"}, {"0", "#000000"}, {"65280", "#00FF00"}}) {
        std::string c = color;
        EXPECT_EQ(FrmEnviar::instancia().ColorARGB(c), html) << color;
    }
}

TEST_F(EnvioAutomatico, TheSpecialMailJoinsTheFileAndShowsTheWindowWithoutWaiting)
{
    principal().exec("INSERT INTO MA_CUENTASADIC (CODIGO, Mail) VALUES ('C1', 'cliente@x.test')");
    principal().exec("INSERT INTO TA_USUARIOS (NOMBRE, email_usuario) VALUES ('ADMIN', 'admin@x.test')");
    const std::string html = temporal() + "aviso.htm";
    // The page has CRLF line ends.
    std::ofstream(html, std::ios::binary) << "<html>\r\n<b>Hola</b>\r\n</html>\r\n";
    std::string cuenta = "C1", archivo = html;
    FrmEnviar &f = FrmEnviar::instancia();
    f.EnviarMail_Especial(cuenta, archivo);
    // The message field takes the page with its line breaks removed.
    EXPECT_EQ(f.campo("Mensaje").Text(), "<html><b>Hola</b></html>");
    EXPECT_EQ(f.campo("Para").Text(), "cliente@x.test");
    EXPECT_EQ(f.campo("De").Text(), "admin@x.test");
    // The attachment field holds the page's path followed by ";".
    EXPECT_EQ(f.ventana().txtAttach->text().toStdString(), html + ";");
    EXPECT_FALSE(f.EnvioActual().automatico);
    EXPECT_EQ(f.EnvioActual().paginaWeb, html);
    // A stylesheet is written into the temporary folder as well.
    EXPECT_TRUE(fs::is_regular_file(temporal() + "Style_CtrlDIFF.css"));
    ASSERT_FALSE(dialogs_->shown().empty());
    // The window is shown modeless, so the call returns without waiting for the operator.
    EXPECT_EQ(dialogs_->last().kind, "ModelessForm");

    f.Unload();
    cuenta = "SIN_FILA";
    // An account with no MA_CUENTASADIC row leaves Para empty.
    f.EnviarMail_Especial(cuenta, archivo);
    EXPECT_EQ(f.campo("Para").Text(), "");
}

} // namespace
