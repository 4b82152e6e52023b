// The message the send window builds from its fields, against the mail the
// real test server reads back and the row of the sending log, for random
// messages of a fixed seed: recipients written in the ways the field takes
// them or chosen in the address book, subjects and texts with accents,
// attachments, a voucher or none. What comes out is compared with the stored
// record (golden/mensajes_ventana.txt), kept from the sending as it was
// before the message was a value; TRELVOX_UPDATE_GOLDEN=1 rewrites it, to be
// reviewed in the change like any other. The message the window makes, sent
// through the e-mail route alone and logged with its outcome, gives the same
// mail and row as the window's own sending.
#include "correo_leido.h"
#include "envio_fixture.h"

#include "platform/mail/smtp_fixture.h"

#include "forms/caja_texto.h"
#include "platform/errors/msgbox_codes.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"
#include "sending/mensaje.h"
#include "sending/registro_envio.h"
#include "sending/ruta_correo.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;
using sendingtest::correoLeido;
using sendingtest::reemplazar;
using sendingtest::Sorteo;

constexpr const char *Direcciones[] = {"a@x.test", "b@x.test", "cliente.uno@x.test", "c.nandu@x.test"};
constexpr const char *Remitentes[] = {"yo@x.test", "respuestas@x.test", "Ventas", ""};
constexpr const char *Palabras[] = {"informe", "ÁCIDO", "señal", "Ñandú",  "resumen", "Mayo",    "cuenta", "ÉPICO",
                                    "canción", "plazo", "árbol", "ÚLTIMO", "pago",    "crédito", "débito", "Año"};
constexpr const char *Separadores[] = {";", "; ", " ;", ";  "};

std::string frase(Sorteo &s, std::size_t desde, std::size_t palabras)
{
    std::string texto;
    for (std::size_t i = 0, n = desde + s.hasta(palabras); i < n; ++i)
        texto += (i ? " " : "") + std::string(s.uno(Palabras));
    return texto;
}

class MensajeVentana : public sendingtest::VentanaEnvioTest
{
protected:
    static void SetUpTestSuite() { mailtest::SmtpServer::instance(); }
    void TearDown() override
    {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        VentanaEnvioTest::TearDown();
    }
    void cuentaDelServidor()
    {
        cuentaLocal(mailtest::User, mailtest::Password, mailtest::SmtpServer::instance().plain());
    }
    // The log's rows since the last call.
    std::string filas()
    {
        const std::string leidas = sendingtest::filasLeidas(principal().rows(sendingtest::ConsultaRegistro));
        principal().exec("DELETE FROM v_ma_emailmov");
        return leidas;
    }
};

TEST_F(MensajeVentana, TheFieldsGiveTheSameMailAndLogRowAsTheStoredRecord)
{
    cuentaDelServidor();
    // The notices of the cases that stop say so in the record.
    dialogs_->alwaysAnswerFor("", vb::OK);
    Sorteo s(20261213u);
    const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
    std::ostringstream todo;
    for (int caso = 0; caso < 32; ++caso) {
        // A program-wide sender in half the cases; the window stores one
        // itself after some sendings, so it is set again each time.
        principal().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'email_de'");
        if (s.hasta(2) == 0)
            ajuste("email_de", "oficina@x.test");
        FrmEnviar &f = FrmEnviar::instancia();
        f.campo("De").setText(s.uno(Remitentes));
        std::string para;
        std::vector<std::string> elegidos;
        if (s.hasta(4) == 0) {
            para = "Seleccion Multiple";
            for (std::size_t i = 0, n = 1 + s.hasta(3); i < n; ++i)
                elegidos.push_back(s.uno(Direcciones));
        } else {
            for (std::size_t i = 0, n = 1 + s.hasta(3); i < n; ++i)
                para += (i ? std::string(s.uno(Separadores)) : std::string()) + s.uno(Direcciones);
            if (s.hasta(3) == 0)
                para += ";";
        }
        f.ElegirDirecciones(elegidos);
        f.campo("Para").setText(para);
        f.campo("Asunto").setText(frase(s, 1, 4));
        std::string texto = frase(s, 1, 6);
        for (std::size_t i = 0, n = s.hasta(3); i < n; ++i)
            texto += "\r\n" + frase(s, 0, 5);
        f.campo("Mensaje").setText(texto);
        std::string adjuntos;
        for (std::size_t i = 0, n = s.hasta(3); i < n; ++i) {
            const std::string nombre = "doc" + std::to_string(caso) + "_" + std::to_string(i) + (i ? ".txt" : ".pdf");
            std::ofstream(temporal() + nombre, std::ios::binary) << "contenido " << frase(s, 1, 3);
            adjuntos += (i ? ";" : "") + temporal() + nombre;
        }
        f.ventana().txtAttach->setText(QString::fromStdString(adjuntos));
        const bool comprobante = s.hasta(2) == 0;
        const std::string tc = comprobante ? "FC" : "";
        const std::string id = comprobante ? "0001" + std::string(7, '0') + std::to_string(1 + s.hasta(9)) + "A" : "";
        const std::string cuenta = comprobante ? "C000" + std::to_string(s.hasta(10)) : "";
        sendingtest::ponerComprobante(tc, id, cuenta);

        std::ostringstream uno;
        uno << "caso " << caso << ": De [" << f.campo("De").Text() << "] Para [" << para << "] Asunto ["
            << f.campo("Asunto").Text() << "] comprobante [" << tc << " " << id << " " << cuenta << "]\n";

        // The window's message through the route alone, without the window's
        // checks, contact or closing.
        std::string porLaRuta;
        {
            const envios::Mensaje m = f.ArmarMensaje();
            const std::size_t antes = servidor.saved().size();
            envios::RutaCorreo ruta(servidor.plain());
            envios::CorrerRuta(ruta, m, [&](const envios::Desenlace &d) { envios::RegistrarEnvio(m, d); });
            envios::PunteroNormal();
            const auto guardados = servidor.saved();
            if (guardados.size() > antes)
                porLaRuta = correoLeido(guardados.back());
            porLaRuta += filas();
        }

        const std::size_t antes = servidor.saved().size();
        dialogs_->clearShown();
        f.cmdSend_Click();
        const auto guardados = servidor.saved();
        uno << "  correos: " << guardados.size() - antes << "\n";
        std::string porLaVentana;
        if (guardados.size() > antes)
            porLaVentana = correoLeido(guardados.back());
        porLaVentana += filas();
        if (guardados.size() > antes) {
            EXPECT_EQ(porLaRuta, porLaVentana) << "case " << caso;
        }
        uno << porLaVentana;
        for (const auto &d : dialogs_->shown())
            uno << "  aviso: " << d.kind << " [" << d.prompt << "]\n";
        uno << "  abierta: " << f.cargada() << "\n";
        todo << reemplazar(uno.str(), temporal(), "<temp>/");
        f.Unload();
    }

    const fs::path guardado = fs::path(TRELVOX_GOLDEN_DIR) / "mensajes_ventana.txt";
    if (sendingtest::registroReescrito(guardado.string(), todo.str()))
        return;
    ASSERT_TRUE(fs::exists(guardado)) << "no stored record " << guardado;
    EXPECT_EQ(sendingtest::leer(guardado.string()), todo.str());
}

} // namespace
