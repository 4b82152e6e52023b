// The send window keeps one sending: handed whole (before or after its
// load), written into by every edit the user types, read by the message the
// routes get and by the publisher, which is given the sending and never the
// window; the unload drops what was the window's and keeps the voucher.
#include "envio_fixture.h"
#include "waiting.h"

#include "keyboard_table.h"

#include "forms/caja_texto.h"
#include "sending/frm_enviar.h"
#include "sending/publicacion_adjuntos.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using envios::Envio;
using envios::FrmEnviar;
using namespace testsupport;

// Each field gets a distinct, non-empty value, so the checks below can read back these exact
// strings; the recipients and the attachments are written joined by ";".
Envio unEnvio()
{
    Envio e;
    e.mensaje.de = "yo@x.test";
    e.mensaje.para = "a@x.test;b@x.test";
    e.mensaje.asunto = "Saldo";
    e.mensaje.texto = "Hola\r\nChau";
    e.mensaje.adjuntos = {"/d/uno.pdf", "/d/dos.txt"};
    e.mensaje.comprobante = envios::ComprobanteDe("FC", "000100000012A");
    e.mensaje.cuentaCliente = "C1";
    return e;
}

// Records the sending it is given and answers it with its text replaced.
class PublicacionVista : public envios::PublicacionAdjuntos
{
public:
    // Only a reference to the caller's vector is kept, so that vector must outlive every call to
    // ObtenerLink.
    explicit PublicacionVista(std::vector<Envio> &vistos) : vistos_(vistos) {}
    Envio ObtenerLink(const Envio &envio, const Ventana &, std::string &, std::string &, std::string &, bool &,
                      std::string &, std::string &) override
    {
        // A copy of the sending as it arrived, so the test sees what the window handed over, not
        // what it shows afterwards.
        vistos_.push_back(envio);
        Envio siguiente = envio;
        // Only the text changes, so the answer can be told apart from the typed "escrito" once it
        // comes back into the window.
        siguiente.mensaje.texto = "enlace";
        return siguiente;
    }

private:
    std::vector<Envio> &vistos_;
};

class EnvioVentana : public sendingtest::VentanaEnvioTest
{
protected:
    void TearDown() override
    {
        // Uninstalls the publisher so a later test does not reach one that refers to this test's
        // finished vector.
        envios::setPublicacionAdjuntos(nullptr);
        VentanaEnvioTest::TearDown();
    }
    static std::string adjuntos(FrmEnviar &f) { return f.ventana().txtAttach->text().toStdString(); }
};

TEST_F(EnvioVentana, ASendingHandedBeforeTheLoadShowsInTheFieldsAtTheLoad)
{
    FrmEnviar &f = FrmEnviar::instancia();
    f.Preparar(unEnvio());
    EXPECT_FALSE(f.cargada());
    EXPECT_EQ(f.campo("Para").Text(), "a@x.test;b@x.test");
    EXPECT_EQ(f.campo("Asunto").Text(), "Saldo");
    EXPECT_EQ(f.campo("Mensaje").Text(), "Hola\r\nChau");
    EXPECT_EQ(adjuntos(f), "/d/uno.pdf;/d/dos.txt");
    // ArmarMensaje splits Para at ";" and keeps the attachment list, voucher and customer account
    // as handed.
    const envios::Mensaje m = f.ArmarMensaje();
    EXPECT_EQ(m.destinatarios, (std::vector<std::string>{"a@x.test", "b@x.test"}));
    EXPECT_EQ(m.adjuntos, (std::vector<std::string>{"/d/uno.pdf", "/d/dos.txt"}));
    ASSERT_TRUE(m.comprobante);
    EXPECT_EQ(m.comprobante->Texto(), "000100000012A");
    EXPECT_EQ(m.cuentaCliente, "C1");

    // Handed again while loaded: the fields follow, blank ones included.
    Envio otro = unEnvio();
    // Blank fields are handed too, and they must empty what the window showed rather than leave
    // the earlier subject and attachments.
    otro.mensaje.asunto.clear();
    otro.mensaje.adjuntos.clear();
    f.Preparar(otro);
    EXPECT_EQ(f.campo("Asunto").Text(), "");
    EXPECT_EQ(adjuntos(f), "");
    EXPECT_TRUE(f.ArmarMensaje().adjuntos.empty());
}

TEST_F(EnvioVentana, WhatTheUserTypesIsWrittenIntoTheSendingAndTheUnloadKeepsOnlyTheVoucher)
{
    FrmEnviar &f = FrmEnviar::instancia();
    f.Preparar(unEnvio());
    QWidget &v = f.ventana();
    v.show();
    v.activateWindow();
    // Typed keys reach only the active window; without this wait the script's clicks and keys
    // could land elsewhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));
    play(v,
         {click("txtfields(1)"), key(Qt::Key_A, Qt::ControlModifier), type("c@x.test; d@x.test"), click("txtfields(2)"),
          key(Qt::Key_End), type(" de mayo"), click("txtAttach"), key(Qt::Key_End), type(";/d/tres.xls")});
    const Envio &envio = f.EnvioActual();
    EXPECT_EQ(envio.mensaje.para, "c@x.test; d@x.test");
    EXPECT_EQ(envio.mensaje.asunto, "Saldo de mayo");
    EXPECT_EQ(envio.mensaje.adjuntos, (std::vector<std::string>{"/d/uno.pdf", "/d/dos.txt", "/d/tres.xls"}));
    EXPECT_EQ(f.ArmarMensaje().destinatarios, (std::vector<std::string>{"c@x.test", " d@x.test"}));

    // The address book's choices stand for "Seleccion Multiple".
    f.ElegirDirecciones({"e@x.test", "", "f@x.test"});
    // With this exact text in Para, ArmarMensaje takes the address book's choices instead of
    // splitting the field.
    f.campo("Para").setText("Seleccion Multiple");
    EXPECT_EQ(f.ArmarMensaje().destinatarios, (std::vector<std::string>{"e@x.test", "f@x.test"}));

    f.Unload();
    // Lets the events queued by the unload run before the sending is read.
    QApplication::processEvents();
    EXPECT_EQ(f.MensajeAlCerrar().asunto, "Saldo de mayo");
    // The unload clears recipients, attachments and choices, but the voucher and customer account
    // stay for the next load.
    EXPECT_TRUE(f.EnvioActual().mensaje.para.empty());
    EXPECT_TRUE(f.EnvioActual().mensaje.adjuntos.empty());
    EXPECT_TRUE(f.EnvioActual().elegidos.empty());
    ASSERT_TRUE(f.EnvioActual().mensaje.comprobante);
    EXPECT_EQ(f.EnvioActual().mensaje.cuentaCliente, "C1");
    // The next load starts with blank fields.
    EXPECT_EQ(f.campo("Para").Text(), "");
    EXPECT_EQ(adjuntos(f), "");
}

TEST_F(EnvioVentana, ThePublisherIsGivenTheSendingAndItsAnswerIsShown)
{
    std::vector<Envio> vistos;
    envios::setPublicacionAdjuntos(std::make_unique<PublicacionVista>(vistos));
    FrmEnviar &f = FrmEnviar::instancia();
    f.Preparar(unEnvio());
    // Typed after Preparar, so the publisher must receive this text and not the prepared
    // "Hola\r\nChau".
    f.campo("Mensaje").setText("escrito");
    std::string suc, nro, letra, archivo, adjunto;
    bool cambiar = true;
    f.ObtenerLink(suc, nro, letra, cambiar, archivo, adjunto);
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].mensaje.texto, "escrito");
    EXPECT_EQ(vistos[0].mensaje.cuentaCliente, "C1");
    // The publisher's answer goes both into the field and into the kept sending.
    EXPECT_EQ(f.campo("Mensaje").Text(), "enlace");
    EXPECT_EQ(f.EnvioActual().mensaje.texto, "enlace");
}

} // namespace
