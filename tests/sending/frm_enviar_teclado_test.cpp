// The send window at the keyboard: what a person types into "De", "Para",
// the subject and the contact reaches those boxes whole, the focus goes
// where the click or Tab sends it, and what is sent and stored is what was
// typed. The account lives on the user's row alone.
#include "envio_fixture.h"

#include "componente_grabado.h"
#include "keyboard_table.h"

#include "forms/caja_texto.h"
#include "platform/errors/msgbox_codes.h"
#include "sending/componente_correo.h"
#include "sending/frm_enviar.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using envios::FrmEnviar;
using sendingtest::Grabadora;
using sendingtest::Registro;
using namespace testsupport;

class EnviarAlTeclado : public sendingtest::VentanaEnvioTest
{
protected:
    void SetUp() override
    {
        VentanaEnvioTest::SetUp();
        envios::setFabricaCorreo([this] { return std::make_unique<Grabadora>(registro_); });
    }
    void TearDown() override
    {
        envios::setFabricaCorreo(nullptr);
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        VentanaEnvioTest::TearDown();
    }
    // The logged-in user's whole account on his row, nothing in the settings.
    void cuentaEnLaFila(const std::string &servidor)
    {
        principal().exec("INSERT INTO TA_USUARIOS (NOMBRE, eMail_Server, email_usuario, email_Password, email_de) "
                         "VALUES ('ADMIN', " +
                         servidor + ", 'admin@estudio.example', 'clave-fila', 'admin@estudio.example')");
    }
    // A fresh window as the user meets it.
    QWidget &abrir()
    {
        FrmEnviar &f = FrmEnviar::instancia();
        f.Unload();
        QApplication::processEvents();
        registro_ = {};
        return f.ventana();
    }
    static void cerrar()
    {
        FrmEnviar::instancia().Unload();
        QApplication::processEvents();
    }
    std::vector<std::vector<std::optional<std::string>>> contactos()
    {
        return principal().rows("SELECT email, Nombre_y_Apellido FROM MA_CONTACTOS ORDER BY IdContacto");
    }
    bool envio(const std::string &llamada) const
    {
        return std::find(registro_.llamadas.begin(), registro_.llamadas.end(), llamada) != registro_.llamadas.end();
    }

    Registro registro_;
};

TEST_F(EnviarAlTeclado, EveryTextBoxTakesWhatIsTypedAndTheFocusFollowsTheUser)
{
    cuentaEnLaFila("'127.0.0.1'");
    const std::vector<KeyboardRow> filas = {
        {"the account's own sender address shows in De", {}, {{"txtfields(0)", "admin@estudio.example"}}},
        {"an address typed quickly into Para arrives whole",
         {click("txtfields(1)"), type("contador@estudio.example", 33)},
         {{"txtfields(1)", "contador@estudio.example"}}},
        {"a subject with letters, blanks and a point",
         {click("txtfields(2)"), type("Hola Mundo 1.5", 33)},
         {{"txtfields(2)", "Hola Mundo 1.5"}}},
        {"De selected whole and typed over",
         {click("txtfields(0)"), key(Qt::Key_A, Qt::ControlModifier), type("yo@estudio.example")},
         {{"txtfields(0)", "yo@estudio.example"}}},
        {"a click from Para into the subject keeps the focus there",
         {click("txtfields(1)"), type("nuevo@estudio.example"), click("txtfields(2)"), type("Informe")},
         {{"txtfields(1)", "nuevo@estudio.example"}, {"txtfields(2)", "Informe"}, {"TxtNombre", ""}}},
        {"Tab from Para reaches the contact's name, Shift+Tab comes back",
         {click("txtfields(1)"), type("ana@estudio.example"), key(Qt::Key_Tab), type("Ana Perez"),
          key(Qt::Key_Backtab, Qt::ShiftModifier), key(Qt::Key_End), type(".ar")},
         {{"txtfields(1)", "ana@estudio.example.ar"}, {"TxtNombre", "Ana Perez"}}},
        {"Tab runs on from the contact to the subject and the message",
         {click("TxtTelefono"), key(Qt::Key_Tab), type("Saldo"), key(Qt::Key_Tab), type("Adjunto")},
         {{"txtfields(2)", "Saldo"}, {"TxtTelefono", "Ingrese el Celular"}},
         [](QWidget &) {
             const std::string mensaje = FrmEnviar::instancia().campo("Mensaje").Text();
             EXPECT_NE(mensaje.find("Adjunto"), std::string::npos) << mensaje;
         }},
        {"Enter in the subject sends nothing and keeps the text",
         {click("txtfields(2)"), type("Informe"), key(Qt::Key_Return), key(Qt::Key_Return)},
         {{"txtfields(2)", "Informe"}},
         [this](QWidget &) { EXPECT_EQ(registro_.creados, 0); }},
    };
    runKeyboardTable([this]() -> QWidget & { return abrir(); }, filas, &EnviarAlTeclado::cerrar);
    EXPECT_TRUE(contactos().empty());
}

TEST_F(EnviarAlTeclado, WhatIsTypedIsWhatIsSentAndStoredAsTheContact)
{
    cuentaEnLaFila("'127.0.0.1'");
    const std::vector<KeyboardRow> filas = {
        {"address, contact and subject typed, then F2",
         {click("txtfields(1)"), type("contador@estudio.example", 33), key(Qt::Key_Tab), type("Estudio Contable", 33),
          click("txtfields(2)"), type("Balance 2026", 33), key(Qt::Key_F2)},
         {},
         [this](QWidget &) {
             EXPECT_TRUE(envio("AgregarDestinatario [contador@estudio.example]"));
             EXPECT_TRUE(envio("Motivo Balance 2026"));
             EXPECT_TRUE(envio("Remitente admin@estudio.example"));
             EXPECT_TRUE(envio("ResponderA admin@estudio.example"));
             // The account of the user's row, its host being the server choice itself.
             EXPECT_EQ(registro_.servidor, "127.0.0.1");
             EXPECT_EQ(registro_.usuario, "admin@estudio.example");
             EXPECT_EQ(registro_.clave, "clave-fila");
             EXPECT_EQ(contactos(), (std::vector<std::vector<std::optional<std::string>>>{
                                        {"contador@estudio.example", "Estudio Contable"}}));
             // The user's own address is not made everyone's sender.
             EXPECT_EQ(principal().scalar("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'email_de'"), "0");
         }},
    };
    runKeyboardTable([this]() -> QWidget & { return abrir(); }, filas, &EnviarAlTeclado::cerrar);
}

// An account without a host is a settings fault: the message says what to
// fill in, and no connection is tried.
TEST_F(EnviarAlTeclado, AnAccountWithoutAServerSaysWhatIsMissing)
{
    cuentaEnLaFila("'OTRO'");
    dialogs_->answer(vb::OK);
    const std::vector<KeyboardRow> filas = {
        {"F2 with the other-server choice and no host",
         {click("txtfields(1)"), type("contador@estudio.example"), click("txtfields(2)"), type("Balance"),
          key(Qt::Key_F2)},
         {{"txtfields(1)", "contador@estudio.example"}},
         [this](QWidget &) {
             EXPECT_EQ(registro_.creados, 0);
             ASSERT_FALSE(dialogs_->shown().empty());
             const std::string &aviso = dialogs_->last().prompt;
             EXPECT_EQ(aviso, "La cuenta de correo no tiene servidor SMTP: complete el servidor del usuario "
                              "(eMail_Server / email_ServerOtro) o la configuración \"eMail_OtroServer\", y vuelva "
                              "a intentarlo");
             EXPECT_EQ(aviso.find("internet"), std::string::npos);
             EXPECT_TRUE(FrmEnviar::instancia().cargada()); // open, to be mended and sent again
         }},
    };
    runKeyboardTable([this]() -> QWidget & { return abrir(); }, filas, &EnviarAlTeclado::cerrar);
}

TEST_F(EnviarAlTeclado, EscLeavesTheWindowFromEitherPageAsItsCaptionSays)
{
    cuentaEnLaFila("'127.0.0.1'");
    const auto cerrada = [](QWidget &) { EXPECT_FALSE(FrmEnviar::instancia().cargada()); };
    const std::vector<KeyboardRow> filas = {
        {"Esc on the e-mail page, typing the subject",
         {click("txtfields(2)"), type("Saldo"), key(Qt::Key_Escape)},
         {},
         cerrada},
        {"the WhatsApp page chosen with the mouse, then Esc",
         {click("optMetodoEnvio1"), key(Qt::Key_Escape)},
         {},
         cerrada},
    };
    runKeyboardTable([this]() -> QWidget & { return abrir(); }, filas, &EnviarAlTeclado::cerrar);
}

// A screen of 1080 lines at a scale of 1.5 shows 720 of the window's own
// pixels; the window manager's title bar takes about 30 of them. The last
// row of buttons keeps a finger's width (16 lines) from the screen's edge.
TEST_F(EnviarAlTeclado, TheWindowFitsAScreenOf1080LinesAtAScaleOfOneAndAHalf)
{
    QWidget &v = abrir();
    v.show();
    QApplication::processEvents();
    constexpr double kEscala = 1.5;
    constexpr int kLineas = 1080, kTitulo = 30, kBorde = 16;
    EXPECT_LE((kTitulo + v.height()) * kEscala, kLineas) << "the window is " << v.height() << " pixels high";
    for (const char *nombre : {"cmdBrowse", "CmdAbrir"}) {
        const QWidget *boton = findWidget(v, nombre);
        ASSERT_NE(boton, nullptr) << nombre;
        const int abajo = boton->mapTo(&v, QPoint(0, boton->height())).y();
        EXPECT_LE((kTitulo + abajo) * kEscala, kLineas - kBorde) << nombre << " ends at " << abajo;
        EXPECT_TRUE(boton->isVisibleTo(&v)) << nombre;
    }
    cerrar();
}

} // namespace
