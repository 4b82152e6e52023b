// The send window: the driver's sequence and the load, the bar, the keys,
// the close, and the outcome messages with their log rows.
#include "envio_fixture.h"
#include "waiting.h"

#include "event_count.h"
#include "qt_application.h"

#include "controls/bars/barra_widget.h"
#include "data/executable_name.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "forms/matriz_textos.h"
#include "forms/twips.h"
#include "lookup_lists/dll_consulta.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/ui/form_styler.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;

class FrmEnviarTest : public sendingtest::VentanaEnvioTest
{
protected:
    void SetUp() override
    {
        VentanaEnvioTest::SetUp();
        FrmEnviar &f = FrmEnviar::instancia();
        f.acciones.cmdSend_Click = [this](FrmEnviar &) { llamadas_.push_back("cmdSend_Click"); };
    }
    // What the report driver does before it fills the texts.
    FrmEnviar &comoElDriver()
    {
        FrmEnviar &f = FrmEnviar::instancia();
        f.Preparar(envios::Envio{});
        EXPECT_FALSE(f.cargada());
        f.campo("Mensaje"); // the driver's first touch of a control
        return f;
    }
    std::vector<std::string> llamadas_;
    ui::ScopedRecordingFormStyler estilos_;
};

TEST_F(FrmEnviarTest, TheDriversSequenceLoadsOnceAndTheDefaultMessageFollowsTheSettings)
{
    struct Caso
    {
        const char *valorAux, *mensajeAntes, *esperado;
    };
    const Caso casos[] = {
        {"hola", "", "hola"},
        {"ver http://sitio", "", "\r\n\r\nEmpresa Demo"},
        {"hola", "ya escrito", "ya escrito"},
        {"", "", "\r\n\r\nEmpresa Demo"},
    };
    ajuste("Nombre", " Empresa Demo ");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valorAux);
        principal().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'UM_%'");
        ajuste("UM_ADMINtrelvox", "x", c.valorAux);
        FrmEnviar &f = FrmEnviar::instancia();
        if (*c.mensajeAntes) {
            // A message already there when the load runs stays.
            f.campo("Mensaje").setText(c.mensajeAntes);
            f.CargaMensaje();
        } else {
            comoElDriver();
        }
        EXPECT_EQ(f.campo("Mensaje").Text(), c.esperado);
        f.Unload();
    }
    // Loads: one per window, none for public values.
    EXPECT_EQ(estilos_->calls().size(), 4u);
}

TEST_F(FrmEnviarTest, AnEmptySenderTakesTheAccountsAddressThenTheSetting)
{
    ajuste("eMail_De", " de@ajuste.test ");
    FrmEnviar &f = comoElDriver();
    EXPECT_EQ(f.campo("De").Text(), "de@ajuste.test");
    f.Unload();

    principal().exec("INSERT INTO TA_USUARIOS (NOMBRE, email_usuario, email_de) VALUES ('ADMIN', 'a@x.test', "
                     "'fila@x.test')");
    EXPECT_EQ(comoElDriver().campo("De").Text(), "fila@x.test");
}

TEST_F(FrmEnviarTest, TheBarHoldsItsFiveItemsAndThePaletteOfTheIni)
{
    ajuste("eMail_Outlook", "si");
    FrmEnviar &f = comoElDriver();
    bars::UtilKorvel &bar = f.UtilKorvel1();
    std::vector<std::string> tags;
    for (int slot = 0; slot <= bar.IndiceMaximoItems(); ++slot)
        if (bar.ItemVisible(bar.item(slot).Nombre) && !bar.item(slot).Nombre.empty())
            tags.push_back(bar.item(slot).Nombre);
    EXPECT_EQ(tags, (std::vector<std::string>{"ENVIAR", "CONSULTAR_50", "SALIR_50", "Email", "Whatsapp"}));
    EXPECT_TRUE(bar.ItemChecked("Email"));
    EXPECT_FALSE(bar.ItemChecked("Whatsapp"));
    EXPECT_EQ(bar.Estilo(), 2);
    EXPECT_TRUE(f.ventana().lblinfo2->isVisibleTo(&f.ventana()));
    EXPECT_EQ(f.ventana().lblinfo2->text().toStdString(), "USA OUTLOOK ");
}

TEST_F(FrmEnviarTest, ClickingWhatsappSwitchesTheMethodAndCerradoRunsTheFramesExit)
{
    FrmEnviar &f = comoElDriver();
    bars::UtilKorvel &bar = f.UtilKorvel1();
    bar.ProcesarClick(bar.BuscarItem("Whatsapp"));
    EXPECT_TRUE(bar.ItemChecked("Whatsapp"));
    EXPECT_FALSE(bar.ItemChecked("Email"));
    EXPECT_TRUE(f.ventana().optMetodoEnvio[1]->isChecked());
    EXPECT_TRUE(f.ventana().frameWhatsapp->isVisibleTo(&f.ventana()));

    // "Cerrar" while the WhatsApp frame shows is the WhatsApp exit.
    f.EnvioManual = true;
    bar.ProcesarClick(bar.BuscarItem("SALIR_50"));
    EXPECT_FALSE(f.cargada());
    EXPECT_TRUE(f.CerradoDesdeWhatsapp());
    EXPECT_TRUE(f.pSalir);
    EXPECT_FALSE(f.EnvioManual);
    EXPECT_EQ(f.EnvioAutomatico(), 0);

    bars::UtilKorvel &otra = comoElDriver().UtilKorvel1();
    otra.ProcesarClick(otra.BuscarItem("Whatsapp"));
    otra.ProcesarClick(otra.BuscarItem("Email"));
    EXPECT_TRUE(f.ventana().optMetodoEnvio[0]->isChecked());
    otra.ProcesarClick(otra.BuscarItem("SALIR_50"));
    EXPECT_FALSE(f.cargada());
    EXPECT_EQ(f.EnvioAutomatico(), 2);
}

// A double click on "Whatsapp" or "Email", as the window system hands it to
// the bar of the shown window, is one click: the method changes as by one
// click. (The second press made a second click: "Email" toggled back and the
// operator saw nothing happen.)
TEST_F(FrmEnviarTest, ADoubleClickOnAMethodIsOneClick)
{
    FrmEnviar &f = comoElDriver();
    envios::VentanaEnviar &v = f.ventana();
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v, testsupport::PatienceMs));
    bars::UtilKorvel &bar = f.UtilKorvel1();
    testsupport::EventCount dobles(bar, QEvent::MouseButtonDblClick);
    const auto dobleClic = [&](const char *item) {
        const bars::Elemento &e = bar.elemento(bars::Arreglo::PicItem, bar.BuscarItem(item));
        const double t = bar.twipsPorPixel();
        const QPoint centro(static_cast<int>((e.left + e.width / 2) / t), static_cast<int>((e.top + e.height / 2) / t));
        QTest::mouseDClick(v.windowHandle(), Qt::LeftButton, Qt::NoModifier, bar.mapTo(&v, centro));
        QApplication::processEvents();
    };
    dobleClic("Whatsapp");
    EXPECT_TRUE(bar.ItemChecked("Whatsapp"));
    EXPECT_FALSE(bar.ItemChecked("Email"));
    EXPECT_TRUE(v.optMetodoEnvio[1]->isChecked());
    dobleClic("Email");
    EXPECT_TRUE(bar.ItemChecked("Email"));
    EXPECT_FALSE(bar.ItemChecked("Whatsapp"));
    EXPECT_TRUE(v.optMetodoEnvio[0]->isChecked());
    EXPECT_EQ(dobles.count(), 2);
    f.Unload();
}

TEST_F(FrmEnviarTest, KeysDependOnTheMethod)
{
    FrmEnviar &f = comoElDriver();
    // F5 opens the address book, then the account's contacts.
    for (int i = 0; i < 2; ++i)
        dialogs_->answerForm("frmConsulta", [this](ui::ModalForm &lista) {
            llamadas_.push_back(dynamic_cast<VentanaConsulta &>(lista).CampoDevuelto);
            return 0;
        });
    f.Form_KeyDown(113, 0);
    f.Form_KeyDown(116, 0);
    f.Image1_Click();
    dialogs_->answer(vb::OK);
    f.Form_KeyDown(113, 0); // the WhatsApp send, here without a number
    EXPECT_EQ(dialogs_->last().prompt, "Debe informar el número de contacto");
    f.Form_KeyDown(116, 0);
    EXPECT_EQ(llamadas_, (std::vector<std::string>{"cmdSend_Click", "email", "celular"}));
    f.Form_KeyDown(27, 0); // Esc is the WhatsApp page's exit, as its "[ESC] Salir" says
    EXPECT_FALSE(f.cargada());
    EXPECT_TRUE(f.pSalir);
}

TEST_F(FrmEnviarTest, EscWithMailClosesAndLeavesTheTrimmedTextsForTheDriver)
{
    FrmEnviar &f = comoElDriver();
    sendingtest::ponerComprobante("FC", "");
    f.campo("Para").setText(" a@x.test ");
    f.campo("Asunto").setText(" Informe ");
    f.campo("Mensaje").setText(" hola\r\nchau ");
    f.Form_KeyDown(27, 0);

    EXPECT_FALSE(f.cargada());
    EXPECT_EQ(f.EnvioAutomatico(), 2);
    EXPECT_EQ(envios::DestinatariosUnidos(f.MensajeAlCerrar()), "a@x.test");
    EXPECT_EQ(rt::Trim(f.MensajeAlCerrar().asunto), "Informe");
    EXPECT_EQ(rt::Trim(f.MensajeAlCerrar().texto), "hola\r\nchau");
    EXPECT_TRUE(f.pSalir);
    EXPECT_EQ(f.EnvioActual().mensaje.comprobante->TC(), "FC");
}

TEST_F(FrmEnviarTest, AReportSetBeforeTheLoadIsConvertedAndTheUnloadForgetsIt)
{
    FrmEnviar &f = FrmEnviar::instancia();
    const std::string rpt = temporal() + "informe.rpt";
    std::ofstream(rpt) << "no es un informe";
    sendingtest::ponerAdjuntos(rpt);
    f.campo("Mensaje");
    EXPECT_NE(envios::TextoAdjuntos(f.EnvioActual().mensaje.adjuntos), rpt);
    EXPECT_EQ(fs::path(envios::TextoAdjuntos(f.EnvioActual().mensaje.adjuntos)).extension(), ".PDF");
    EXPECT_EQ(f.ventana().txtAttach->text().toStdString(), envios::TextoAdjuntos(f.EnvioActual().mensaje.adjuntos));
    f.Unload();
    EXPECT_EQ(envios::TextoAdjuntos(f.EnvioActual().mensaje.adjuntos), "");

    // Set after the load, as the driver does: kept.
    f.campo("Mensaje");
    sendingtest::ponerAdjuntos(rpt);
    EXPECT_EQ(envios::TextoAdjuntos(f.EnvioActual().mensaje.adjuntos), rpt);
}

TEST_F(FrmEnviarTest, AWebPageSetBeforeTheLoadIsPreviewedAndTheMessageShrinks)
{
    const std::string pagina = temporal() + "pie.htm";
    std::ofstream(pagina) << "<b>pie</b>";
    FrmEnviar &f = FrmEnviar::instancia();
    sendingtest::cambiarEnvio([&](envios::Envio &e) {
        e.automatico = false;
        e.paginaWeb = pagina;
    });
    envios::VentanaEnviar &v = f.ventana();
    EXPECT_TRUE(v.WebBrowser1->isVisibleTo(&v));
    auto *mensaje = v.Frame3->findChild<QPlainTextEdit *>("txtfields");
    EXPECT_EQ(mensaje->height(), forms::Px(1260));
    f.Unload();
    sendingtest::cambiarEnvio([](envios::Envio &e) { e.paginaWeb.clear(); });
    EXPECT_EQ(f.ventana().Frame3->findChild<QPlainTextEdit *>("txtfields")->height(), forms::Px(4860));
}

TEST_F(FrmEnviarTest, OutcomesLogAndTellTheUser)
{
    principal().exec("INSERT INTO TA_USUARIOS (NOMBRE, email_usuario, email_Password) VALUES ('ADMIN', 'a@x.test', "
                     "'secreta')");
    FrmEnviar &f = comoElDriver();
    f.campo("Para").setText("b@x.test");

    f.MensajeEnviado();
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().kind, "TimedMessage");
    EXPECT_EQ(dialogs_->last().prompt, "Mensaje Enviado correctamente");
    EXPECT_EQ(dialogs_->last().title, "Aviso del mail");
    EXPECT_EQ(dialogs_->last().waitSeconds, 2);

    // No box for an event, nor after three chosen addresses.
    f.IdEvento = "7";
    f.MensajeEnviado();
    f.IdEvento.clear();
    f.ElegirDirecciones({"a@x.test", "b@x.test", "c@x.test"});
    f.MensajeEnviado();
    EXPECT_EQ(dialogs_->shown().size(), 1u);

    dialogs_->answer(vb::OK);
    f.EnvioFallido("");
    EXPECT_EQ(dialogs_->last().prompt, "El envío del Email falló por las posibles razones:: \r\n");
    EXPECT_EQ(dialogs_->last().buttons(), vb::OKOnly);
    sendingtest::cambiarEnvio([](envios::Envio &e) { e.automatico = true; });
    f.MensajeNoEnviado(); // an automatic sending: logged only
    EXPECT_EQ(dialogs_->shown().size(), 2u);

    const auto filas = principal().rows("SELECT status, CuentaEmail, Para FROM v_ma_emailmov ORDER BY ID");
    ASSERT_EQ(filas.size(), 5u);
    EXPECT_EQ(filas[0][0], "OK");
    EXPECT_EQ(filas[0][1], "a@x.test");
    EXPECT_EQ(filas[0][2], "b@x.test");
    EXPECT_EQ(filas[3][0], "ERROR AL ENVIAR: ");
    EXPECT_EQ(filas[4][0], "No se pudo enviar el correo, verifique la configuracion de la cuenta");
    // The account's password is nowhere in the log.
    EXPECT_EQ(principal().scalar("SELECT count(*) FROM v_ma_emailmov WHERE De || Para || Asunto || mensaje || "
                                 "status || CuentaEmail LIKE '%secreta%'"),
              "0");
}

TEST_F(FrmEnviarTest, IgnoreAtEveryFailingLogStepStillShowsTheSuccessBox)
{
    principal().exec("DROP TABLE v_ma_emailmov");
    FrmEnviar &f = comoElDriver();
    dialogs_->alwaysAnswerFor("RegistrarEnvio", vb::Ignore);
    dialogs_->alwaysAnswerFor("Aviso al operador", vb::Ignore);
    f.MensajeEnviado();
    EXPECT_EQ(dialogs_->last().kind, "TimedMessage");
}

} // namespace
