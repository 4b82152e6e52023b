// The sending log: the row of a successful, a failed and a WhatsApp
// sending, and the operator's Ignore at every failing step.
#include "sending_fixture.h"

#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "sending/registro_envio.h"

#include <gtest/gtest.h>

namespace {

// Every field of the sending is given a value, so each column shows where its value came from.
class RegistroEnvio : public sendingtest::SendingTest
{
protected:
    void SetUp() override
    {
        SendingTest::SetUp();
        // The logged-in user is written into the row's Usuario column.
        data::loginValues().gUsuarioLogeado = "ADMIN";
        datos_.De = "yo@x.test";
        datos_.Para = "a@x.test;b@x.test";
        datos_.Asunto = "Informe";
        datos_.Mensaje = " hola ";
        datos_.Adjunto = "/tmp/143025.PDF";
        datos_.ParaWhatsapp = "11 4567-8901";
        datos_.MensajeWhatsapp = "mensaje wa";
        datos_.TC = "FC";
        datos_.idcomprobante = "0001000012A";
        datos_.Cuenta = "1.1.3.01.0001";
        datos_.CuentaEmail = "cuenta@x.test";
    }
    std::vector<std::optional<std::string>> fila()
    {
        // Fourteen columns in a fixed order; the tests below index them by position.
        const auto filas = principal().rows("SELECT De, Para, Asunto, mensaje, Adjunto, CodigoActivador, Usuario, TC, "
                                            "idcomprobante, status, Cuenta, CuentaEmail, Tipo, FechaHora "
                                            "FROM v_ma_emailmov");
        EXPECT_EQ(filas.size(), 1u);
        // With no row the vector is empty, so the at() calls of the tests fail instead of reading
        // a missing row.
        return filas.empty() ? std::vector<std::optional<std::string>>{} : filas[0];
    }
    envios::DatosEnvio datos_;
};

TEST_F(RegistroEnvio, ASuccessfulMailLogsTheWindowsFieldsAsTheyStand)
{
    std::string texto;
    // With false, the sending succeeded and its status is OK; the empty fourth argument becomes
    // CodigoActivador.
    envios::RegistrarEnvio(datos_, false, texto, "", false);
    const auto f = fila();
    ASSERT_EQ(f.size(), 14u);
    // The message keeps its blanks and the Tipo column is "E".
    const std::vector<std::optional<std::string>> esperado = {
        "yo@x.test", "a@x.test;b@x.test", "Informe", " hola ",        "/tmp/143025.PDF", "", "ADMIN",
        "FC",        "0001000012A",       "OK",      "1.1.3.01.0001", "cuenta@x.test",   "E"};
    EXPECT_EQ(std::vector(f.begin(), f.begin() + 13), esperado);
    // The server's date and time, as a date-time.
    EXPECT_TRUE(f[13] && f[13]->size() == 19) << f[13].value_or("null");
}

TEST_F(RegistroEnvio, AFailureLogsItsTextOrTheDefaultOne)
{
    // An empty failure text is replaced by the default, and the default is also written back to
    // the caller's string.
    const std::pair<std::string, std::string> casos[] = {
        {"", "ERROR AL ENVIAR: "},
        {"No se pudo enviar el correo, verifique la configuracion de la cuenta",
         "No se pudo enviar el correo, verifique la configuracion de la cuenta"},
    };
    for (const auto &[entra, queda] : casos) {
        principal().exec("DELETE FROM v_ma_emailmov");
        std::string texto = entra;
        envios::RegistrarEnvio(datos_, true, texto, "", false);
        EXPECT_EQ(texto, queda);
        // Column 9 is status.
        EXPECT_EQ(fila().at(9), queda);
    }
}

TEST_F(RegistroEnvio, AWhatsappSendingLogsTheNumberDigitsAndItsOwnTexts)
{
    // The spaces, the dash and the trailing '/' are dropped, leaving only digits.
    datos_.ParaWhatsapp = "11 4567-8901/";
    std::string texto;
    envios::RegistrarEnvio(datos_, false, texto, "X1", true);
    const auto f = fila();
    // A WhatsApp row puts the user in De and its own subject, message, activator and account texts
    // in place of the mail fields.
    EXPECT_EQ(f.at(0), "ADMIN");
    EXPECT_EQ(f.at(1), "1145678901");
    EXPECT_EQ(f.at(2), "Enviado Via Whatsapp");
    EXPECT_EQ(f.at(3), "mensaje wa");
    EXPECT_EQ(f.at(4), "");
    EXPECT_EQ(f.at(5), "X1");
    EXPECT_EQ(f.at(11), "Whatsapp");
}

TEST_F(RegistroEnvio, IgnoreAtEveryFailingStepWritesNoRow)
{
    // With the table gone every write fails, and each box of the failing steps is answered Ignore.
    principal().exec("DROP TABLE v_ma_emailmov");
    dialogs_->alwaysAnswerFor("", vb::Ignore);
    std::string texto;
    envios::RegistrarEnvio(datos_, false, texto, "", false);
    bool preguntoRegistrar = false;
    for (const auto &box : dialogs_->shown())
        preguntoRegistrar = preguntoRegistrar || box.title.find("RegistrarEnvio") != std::string::npos;
    EXPECT_TRUE(preguntoRegistrar);
    // A new table is made only so its rows can be counted: none got written.
    principal().exec("CREATE TABLE v_ma_emailmov (De TEXT)");
    EXPECT_EQ(principal().scalar("SELECT count(*) FROM v_ma_emailmov"), "0");
}

} // namespace
