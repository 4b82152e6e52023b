// The send window's e-mail route to the SMTP test server (on its port that
// offers SMTPUTF8, where an address with a hidden character used to go into
// the envelope) as the operator gives it recipients and attachments: a tab
// beside a recipient typed, pasted, picked from the address book or stored
// with a voucher's contact; an address holding a hidden character; a file
// whose name holds ";". Each recipient and file reaches the server whole or
// is refused with its box, and no box or log row says sent while something
// given was left out.
#include "envio_fixture.h"
#include "waiting.h"

#include "impresion_grabada.h"
#include "keyboard_table.h"
#include "platform/mail/smtp_fixture.h"
#include "process_locks.h"

#include "forms/caja_texto.h"
#include "lookup_lists/dll_consulta.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/runtime/utf8.h"
#include "platform/utility/named_files.h"
#include "sending/frm_enviar.h"
#include "sending/mensaje.h"
#include "sending/servicios_comprobante.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

using envios::FrmEnviar;
using namespace testsupport;

std::string utf8(char32_t c)
{
    std::string out;
    rt::utf8::append(out, c);
    return out;
}

class DireccionesAdjuntos : public sendingtest::VentanaEnvioTest
{
protected:
    static void SetUpTestSuite() { mailtest::SmtpServer::instance(); }
    void SetUp() override
    {
        VentanaEnvioTest::SetUp();
        Dll_Consulta::shared() = {};
        cuentaLocal(mailtest::User, mailtest::Password, mailtest::SmtpServer::instance().utf8());
    }
    void TearDown() override
    {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        Dll_Consulta::shared() = {};
        envios::setImpresionComprobante(nullptr);
        envios::setDatosComprobante(nullptr);
        KorvelPrint2::DestinoImpresion::instance().Destino = 0;
        VentanaEnvioTest::TearDown();
    }
    FrmEnviar &ventana(const std::string &para) { return sendingtest::ventanaDeFactura(para); }
    static std::vector<QJsonObject> guardados() { return mailtest::SmtpServer::instance().saved(); }
    std::string filasOk() { return *principal().scalar("SELECT count(*) FROM v_ma_emailmov WHERE status LIKE 'OK%'"); }
    std::string archivo(const std::string &nombre)
    {
        const std::string ruta = temporal() + nombre;
        std::ofstream(ruta, std::ios::binary) << "contenido de " << nombre;
        return ruta;
    }
    // What a box or a log row told while the sending `envio` ran: it must
    // not say sent unless the server got the message with `para` and `adjuntos`.
    void enviaONada(const std::string &caso, const std::function<void()> &envio, const QJsonArray &para,
                    const std::vector<std::string> &adjuntos = {})
    {
        SCOPED_TRACE(caso);
        const std::size_t antes = guardados().size();
        const std::string okAntes = filasOk();
        dialogs_->clearShown();
        envio();
        const auto ahora = guardados();
        ASSERT_EQ(ahora.size(), antes + 1) << "nothing reached the server";
        EXPECT_EQ(ahora.back()["rcpt_tos"].toArray(), para);
        QJsonArray nombres;
        for (const std::string &a : adjuntos)
            nombres.append(QString::fromStdString(a));
        QJsonArray llegados;
        for (const auto &a : ahora.back()["attachments"].toArray())
            llegados.append(a.toObject()["filename"]);
        EXPECT_EQ(llegados, nombres);
        EXPECT_EQ(std::stoi(filasOk()), std::stoi(okAntes) + 1);
        // The address book's list and the file choice are windows; no box
        // may tell anything but the success notice.
        for (const ui::ShownBox &b : dialogs_->shown())
            EXPECT_NE(b.kind, "MsgBox") << b.prompt;
    }
    // The sending `envio` refused with one box saying `aviso`: nothing
    // reached the server and no row says sent.
    void rechazado(const std::string &caso, const std::function<void()> &envio, const std::string &aviso)
    {
        SCOPED_TRACE(caso);
        const std::size_t antes = guardados().size();
        const std::string okAntes = filasOk();
        dialogs_->clearShown();
        dialogs_->answer(vb::OK);
        envio();
        EXPECT_EQ(guardados().size(), antes);
        EXPECT_EQ(filasOk(), okAntes);
        ASSERT_EQ(dialogs_->shown().size(), 1u);
        EXPECT_EQ(dialogs_->last().prompt, aviso);
        EXPECT_TRUE(dialogs_->allAnswersUsed());
    }
};

TEST_F(DireccionesAdjuntos, ARecipientWithATabBesideItGoesWithTheOthers)
{
    const QJsonArray dos{"ana@x.test", "beto@x.test"};
    const auto enVentana = [](FrmEnviar &f, const std::vector<KeyboardEvent> &eventos) {
        QWidget &v = f.ventana();
        v.show();
        v.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));
        play(v, eventos);
    };

    // Typed: the Tab key leaves the field, so a tab never gets in by the keys;
    // the blanks typed around the addresses are trimmed alike.
    enviaONada(
        "typed",
        [&] {
            FrmEnviar &f = ventana("");
            enVentana(f, {click("txtfields(1)"), key(Qt::Key_A, Qt::ControlModifier),
                          type(" ana@x.test ; beto@x.test "), key(Qt::Key_Tab)});
            EXPECT_EQ(f.campo("Para").Text(), " ana@x.test ; beto@x.test ");
            f.cmdSend_Click();
        },
        dos);
    enviaONada(
        "pasted",
        [&] {
            FrmEnviar &f = ventana("");
            enVentana(
                f, {click("txtfields(1)"), key(Qt::Key_A, Qt::ControlModifier), paste("ana@x.test\t;\tbeto@x.test\t")});
            EXPECT_EQ(f.campo("Para").Text(), "ana@x.test\t;\tbeto@x.test\t");
            f.cmdSend_Click();
        },
        dos);

    // The address book, as its list answers: one address, then a multiple choice.
    principal().exec("INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, email, CuentaRel) VALUES "
                     "('Ana', 'ana@x.test\t', NULL), ('Beto', 'beto@x.test', NULL)");
    const auto libreta = [&](std::vector<std::string> elegidos) {
        sendingtest::elegirEnLista(*dialogs_, std::move(elegidos));
    };
    enviaONada(
        "one address from the address book",
        [&] {
            FrmEnviar &f = ventana("");
            libreta({"ana@x.test\t"});
            f.CmdConsultar_Click();
            EXPECT_EQ(f.campo("Para").Text(), "ana@x.test\t");
            f.cmdSend_Click();
        },
        QJsonArray{"ana@x.test"});
    enviaONada(
        "a multiple choice of the address book",
        [&] {
            FrmEnviar &f = ventana("");
            libreta({"ana@x.test\t", "beto@x.test"});
            f.CmdConsultar_Click();
            EXPECT_EQ(f.campo("Para").Text(), "Seleccion Multiple");
            f.cmdSend_Click();
        },
        dos);

    // A silent window with that one recipient: it goes, and the row says so.
    enviaONada(
        "a silent window",
        [&] {
            FrmEnviar &f = ventana("ana@x.test\t");
            f.pSilencioso = true;
            f.cmdSend_Click();
        },
        QJsonArray{"ana@x.test"});
    EXPECT_EQ(principal().scalar("SELECT count(*) FROM MA_CONTACTOS WHERE email LIKE '%' || char(9)"), "1");
}

TEST_F(DireccionesAdjuntos, AVoucherContactEndingInATabReceivesTheAutomaticMailing)
{
    std::vector<sendingtest::Impresion> impresiones;
    std::vector<std::string> datos;
    envios::setImpresionComprobante(std::make_unique<sendingtest::ImpresionGrabada>(impresiones));
    envios::setDatosComprobante(std::make_unique<sendingtest::DatosGrabados>(datos));
    principal().exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C1', 'Cliente Uno')");
    principal().exec("INSERT INTO v_ma_email (codigoactivador, baja, SinConfirmacion, De, Para, Asunto, mensaje) "
                     "VALUES ('FC', 0, 1, 'envios@x.test', 'fijo@x.test', 'Comprobante ', 'Le adjuntamos.')");
    principal().exec("INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, email, CuentaRel, MAILPGCB, MAILOT, MAILOC) "
                     "VALUES ('Ana', 'ana@x.test\t', 'C1', 1, 0, 0), ('Beto', ' beto@x.test', 'C1', 1, 0, 0)");
    enviaONada("the voucher's contacts",
               [&] {
                   std::string cuenta = "C1", tc = "FC", fijo;
                   rt::Variant id = std::string("000100000012A");
                   bool pantalla = false, forzar = false;
                   FrmEnviar::instancia().VerificaeMail(cuenta, tc, id, pantalla, forzar, fijo);
               },
               QJsonArray{"ana@x.test", "beto@x.test"}, {"C1_FC1.PDF"});
    EXPECT_EQ(principal().scalar("SELECT Para FROM v_ma_emailmov WHERE status = 'OK'"), "ana@x.test;beto@x.test");
}

TEST_F(DireccionesAdjuntos, AnAddressHoldingAHiddenCharacterIsRefusedWithItsCodeShown)
{
    const std::pair<char32_t, const char *> ocultos[] = {
        {0x0085, "NEL"},        {0x009B, "CSI"},        {0x00A0, "no-break space"},
        {0x2028, "line sep."},  {0x2029, "para. sep."}, {0x202E, "right-to-left override"},
        {0x200B, "zero width"}, {0x200D, "joiner"},     {0xFEFF, "BOM"},
    };
    for (const auto &[codigo, nombre] : ocultos) {
        char visible[16];
        std::snprintf(visible, sizeof visible, "<U+%04X>", static_cast<unsigned>(codigo));
        const std::string oculto = utf8(codigo);
        const std::string aviso = std::string("La dirección de correo \"ana") + visible +
                                  "@x.test\" no es válida. Verifíquela y vuelva a intentarlo";
        for (const bool silencioso : {false, true}) {
            const std::string caso = std::string(nombre) + (silencioso ? ", silent" : "");
            rechazado(
                caso + ", typed among others",
                [&] {
                    FrmEnviar &f = ventana("beto@x.test;ana" + oculto + "@x.test");
                    f.pSilencioso = silencioso;
                    f.cmdSend_Click();
                    EXPECT_TRUE(f.cargada());
                },
                aviso);
            rechazado(
                caso + ", from the address book",
                [&] {
                    FrmEnviar &f = ventana("Seleccion Multiple");
                    f.ElegirDirecciones({"beto@x.test", "ana" + oculto + "@x.test"});
                    f.pSilencioso = silencioso;
                    f.cmdSend_Click();
                },
                aviso);
        }
    }
    EXPECT_EQ(principal().scalar("SELECT count(*) FROM MA_CONTACTOS WHERE email LIKE 'ana%'"), "0");
}

TEST_F(DireccionesAdjuntos, AFileWhoseNameHoldsASemicolonIsAttachedAsItselfOrRefusedBeforeSending)
{
    const std::string precios = archivo("precios;2026.pdf");
    const std::string resumen = archivo("resumen.pdf");

    // Handed as a list, by a producer: the field shows the list, an edit of
    // another field leaves it whole.
    enviaONada("handed by a producer",
               [&] {
                   sendingtest::cambiarEnvio([&](envios::Envio &e) { e.mensaje.adjuntos = {precios, resumen}; });
                   FrmEnviar &f = ventana("ana@x.test");
                   f.campo("Asunto").setText("Lista de precios");
                   EXPECT_EQ(f.EnvioActual().mensaje.adjuntos, (std::vector<std::string>{precios, resumen}));
                   f.cmdSend_Click();
               },
               QJsonArray{"ana@x.test"}, {"precios;2026.pdf", "resumen.pdf"});
    // Chosen with the browse button, alone and beside another.
    for (const std::vector<std::string> &elegidos :
         {std::vector<std::string>{precios}, std::vector<std::string>{resumen, precios}}) {
        std::vector<std::string> nombres;
        for (const std::string &e : elegidos)
            nombres.push_back(e == precios ? "precios;2026.pdf" : "resumen.pdf");
        enviaONada(
            "chosen with the browse button",
            [&] {
                FrmEnviar &f = ventana("ana@x.test");
                dialogs_->answerFiles(elegidos);
                f.cmdBrowse_Click();
                f.campo("Mensaje").setText("Adjuntamos la lista.");
                f.cmdSend_Click();
            },
            QJsonArray{"ana@x.test"}, nombres);
    }

    // Written into the field, where only a text can come: cut at its ";",
    // the name is told whole and nothing goes, on a silent window too.
    for (const bool silencioso : {false, true}) {
        rechazado(
            silencioso ? "typed into the field, silent" : "typed into the field",
            [&] {
                FrmEnviar &f = ventana("ana@x.test");
                f.ventana().txtAttach->setText(QString::fromStdString(resumen + ";" + precios));
                f.pSilencioso = silencioso;
                f.cmdSend_Click();
            },
            "El archivo \"" + precios +
                "\" no se puede adjuntar: su nombre lleva \";\", que separa un adjunto de otro. El correo no fue "
                "enviado. Cámbiele el nombre al archivo, o adjúntelo con el botón de buscar, y vuelva a intentarlo");
        // A file of the list that is not there is named the same way.
        rechazado(
            silencioso ? "one of two files missing, silent" : "one of two files missing",
            [&] {
                FrmEnviar &f = ventana("ana@x.test");
                f.ventana().txtAttach->setText(QString::fromStdString(resumen + ";" + temporal() + "no-esta.pdf"));
                f.pSilencioso = silencioso;
                f.cmdSend_Click();
            },
            "No se ha podido adjuntar el archivo \"" + temporal() +
                "no-esta.pdf\": el correo no fue enviado. Verifíquelo y vuelva a intentarlo");
    }
}

} // namespace

namespace {

// The program's own database, open in this process: picked with the browse
// button it is refused there with its box, the field as it was; typed into
// the field, alone or beside another file, or its log, the route stops with
// the box that names the database, and no mail reaches the server. Nothing
// of it is read: the mail would be a torn copy, and the read's close would
// drop the locks the data layer holds on it.
TEST_F(DireccionesAdjuntos, TheProgramsOpenDatabaseIsNeverMailedPickedOrTyped)
{
    const std::string base = folder_ + "/EMPRESA.db";
    const std::string resumen = archivo("resumen.pdf");
    const std::optional<std::string> motivo = platform::heldFileRefusal(base);
    ASSERT_TRUE(motivo.has_value()) << "the data layer does not hold " << base;
    EXPECT_NE(motivo->find("EMPRESA.db"), std::string::npos) << *motivo;

    {
        FrmEnviar &f = ventana("ana@x.test");
        f.ventana().txtAttach->setText(QString::fromStdString(resumen));
        dialogs_->clearShown();
        dialogs_->answerFiles({resumen, base});
        dialogs_->answer(vb::OK);
        f.cmdBrowse_Click();
        EXPECT_EQ(dialogs_->last().title, "Error");
        EXPECT_EQ(dialogs_->last().prompt, *motivo + " No se agregó ningún archivo.");
        EXPECT_EQ(f.ventana().txtAttach->text().toStdString(), resumen);
        f.Unload();
    }
    for (const std::string &escrito : {base, resumen + ";" + base, base + "-wal"})
        rechazado(
            "typed: " + escrito,
            [&] {
                FrmEnviar &f = ventana("ana@x.test");
                f.ventana().txtAttach->setText(QString::fromStdString(escrito));
                f.cmdSend_Click();
            },
            *platform::heldFileRefusal(escrito.substr(escrito.rfind(';') + 1)) + " No se envió el correo.");
    EXPECT_EQ(testsupport::missingDatabaseLocks(::getpid(), base), "")
        << "the program's locks on its database are gone";
}

} // namespace
