// The report's e-mail output with an export folder that cannot be made (the
// temporary folder read-only, a file in place of one of its folders, a full
// volume: tests/sending/carpeta_bloqueada.h), in a process started in the
// operator's working folder, where files of the names the report is written
// under ("hhnnss.RPT", ".PDF") stand. Each case is answered Abort, Ignore,
// and Retry after the operator mended it while the box waited. Old fault:
// Ignore went on with no folder and wrote the report over the operator's
// files of those names in the working folder, and mailed them, told sent.
// Now the box names the folder and the cause; Abort sends nothing; Ignore
// writes nothing, sends nothing and says so; Retry mails the report to the
// local SMTP test server (read back with pdftotext); the working folder
// stays as it was.
#include "salida_mail_fixture.h"

#include "cajas_con_accion.h"
#include "carpeta_bloqueada.h"
#include "command.h"
#include "platform/mail/smtp_fixture.h"
#include "several_programs.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/utility/env_temp_folder.h"
#include "report_form/rt_crystal2.h"
#include "sending/frm_enviar.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char *CajaReporte = "Aviso al operador";

class SalidaMailBloqueada : public sendingtest::SalidaMailServidor
{
protected:
    void casos(sendingtest::Bloqueo bloqueo)
    {
        sendingtest::casosEnSuProceso(bloqueo, [&](const std::string &temporal) { enElProceso(bloqueo, temporal); });
    }

private:
    void enElProceso(sendingtest::Bloqueo bloqueo, const std::string &temporal)
    {
        const std::string trabajo = fs::current_path().string();
        cuentaLocal(mailtest::User, mailtest::Password, mailtest::SmtpServer::instance().plain());
        ajuste("email_de", "ventas@x.test");
        ajuste("EMAIL_PARATRELVOX", "cliente@x.test");
        ajuste("EMAIL_ASUNTOTRELVOX", "Mayor");
        const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
        int n = 0;
        for (const sendingtest::CasoBloqueo &caso : sendingtest::casosBloqueo()) {
            if (caso.bloqueo != bloqueo)
                continue;
            for (const int respuesta : {vb::Abort, vb::Ignore, vb::Retry}) {
                const std::string que = caso.nombre() + ", answered " + sendingtest::respuestaDicha(respuesta);
                SCOPED_TRACE(que);
                const std::string titulo = "Mayor numero " + std::to_string(++n);
                // Sent at once, as after a sending with "ENVIO AUTOMATICO" ticked.
                envios::FrmEnviar::instancia().setEnvioAutomatico(1);
                for (const auto &e : fs::directory_iterator(trabajo))
                    fs::remove_all(e.path());
                const sendingtest::ArchivosDelOperador operador(trabajo, sendingtest::nombresDeReporte(20));
                const std::size_t antes = servidor.saved().size();
                const std::string bloqueada = sendingtest::bloquear(caso, temporal);
                testsupport::CajasConAccionInstaladas cajas;
                cajas->alMostrar = [&](const std::string &caja, const std::string &) {
                    if (caja != CajaReporte) {
                        cajas->answerFor(caja, vb::OK);
                        return;
                    }
                    // Mended while the box waits; a box again after that is a failure.
                    const bool primera = ++cajas->esperas == 1;
                    if (respuesta == vb::Retry && primera)
                        sendingtest::desbloquear(caso, temporal);
                    cajas->answerFor(caja, primera ? respuesta : vb::Abort);
                };

                imprimir("Resumen", titulo);
                sendingtest::desbloquear(caso, temporal);

                const std::vector<ui::ShownBox> &vistas = cajas->shown();
                std::string mostradas;
                for (const ui::ShownBox &b : vistas)
                    mostradas += "\n    " + b.title + ": " + b.prompt;
                ASSERT_FALSE(vistas.empty());
                const std::string &texto = vistas.front().prompt;
                EXPECT_EQ(vistas.front().title, CajaReporte) << mostradas;
                EXPECT_EQ(texto.rfind("Ha ocurrido el siguiente error: 75 No se pudo crear la carpeta de envío \"", 0),
                          0u)
                    << texto;
                if (caso.nivel < 3) {
                    EXPECT_NE(texto.find("\"" + platform::shownFolder(bloqueada) + "\""), std::string::npos) << texto;
                }
                EXPECT_NE(texto.find(caso.motivo()), std::string::npos) << texto;
                EXPECT_EQ(cajas->esperas, 1) << mostradas;

                const std::vector<QJsonObject> todos = servidor.saved();
                if (respuesta == vb::Retry) {
                    ASSERT_EQ(todos.size(), antes + 1) << mostradas;
                    const QJsonArray adjuntos = todos.back()["attachments"].toArray();
                    ASSERT_EQ(adjuntos.size(), 1) << mostradas;
                    const std::string leido =
                        testsupport::runCommand(
                            {"pdftotext", adjuntos[0].toObject()["path"].toString().toStdString(), "-"})
                            .value_or("");
                    EXPECT_NE(leido.find(titulo), std::string::npos) << leido;
                } else {
                    EXPECT_EQ(todos.size(), antes) << mostradas;
                    EXPECT_FALSE(envios::FrmEnviar::instancia().cargada());
                    if (respuesta == vb::Abort) {
                        EXPECT_EQ(vistas.size(), 1u) << mostradas;
                    } else {
                        ASSERT_EQ(vistas.size(), 2u) << mostradas;
                        EXPECT_EQ(vistas[1].title, "Aviso");
                        EXPECT_EQ(vistas[1].prompt.rfind("No se pudo crear la carpeta de envío \"", 0), 0u)
                            << vistas[1].prompt;
                        EXPECT_NE(vistas[1].prompt.find("\" del reporte.\r\nNo se envió. Vuelva a intentarlo."),
                                  std::string::npos)
                            << vistas[1].prompt;
                    }
                }
                EXPECT_EQ(operador.cambios(), "");
                envios::FrmEnviar::instancia().Unload();
            }
        }
    }
};

TEST_F(SalidaMailBloqueada, AReadOnlyTemporaryFolderWritesNothingElsewhereAndMailsNothingNotWritten)
{
    casos(sendingtest::Bloqueo::SoloLectura);
}

TEST_F(SalidaMailBloqueada, AFileInPlaceOfAnExportFolderWritesNothingElsewhereAndMailsNothingNotWritten)
{
    casos(sendingtest::Bloqueo::ArchivoEnMedio);
}

TEST_F(SalidaMailBloqueada, AFullVolumeWritesNothingElsewhereAndMailsNothingNotWritten)
{
    casos(sendingtest::Bloqueo::VolumenLleno);
}

} // namespace
