// Two programs of one user whose temporary folders are one (two workstations
// with TMP on a shared folder) mail a report each in the same second, from
// the report's e-mail output to the local SMTP test server. The report's file
// is named by the time (hhnnss) in the second's export folder: the two used
// to write one file, and a customer's mail carried the other program's
// report. Each program is a process of its own (this test run again).
#include "salida_mail_fixture.h"

#include "command.h"
#include "platform/mail/smtp_fixture.h"
#include "scratch_folder.h"
#include "several_programs.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "report_form/rt_crystal2.h"
#include "report_form/salida_mail.h"
#include "sending/frm_enviar.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int RondasDosProgramas = 8;

class SalidaMailDosProgramas : public sendingtest::SalidaMailServidor
{
};

std::string titulo(int programa, int ronda)
{
    return "Mayor del programa " + std::to_string(programa) + " en la ronda " + std::to_string(ronda);
}

TEST_F(SalidaMailDosProgramas, TwoProgramsMailingAReportInOneSecondEachMailTheirOwn)
{
    if (const std::optional<int> programa = testsupport::programNumber()) {
        const std::string temporal = testsupport::sharedFolder() + "/temporal";
        ::setenv("TEMP", temporal.c_str(), 1);
        ::setenv("TMP", temporal.c_str(), 1);
        const std::string para = "programa" + std::to_string(*programa) + "@x.test";
        cuentaLocal(mailtest::User, mailtest::Password, mailtest::SmtpServer::instance().plain());
        ajuste("email_de", "ventas@x.test");
        ajuste("EMAIL_PARATRELVOX", para);
        ajuste("EMAIL_ASUNTOTRELVOX", "Resumen de cuenta");
        dialogs_->alwaysAnswerFor("Aviso al operador", vb::OK);
        // Sent without the window waiting for the user.
        envios::FrmEnviar::instancia().setEnvioAutomatico(1);
        // Both draw the same rounds: whether the two meet again between the
        // report written and its mail.
        std::mt19937 sorteo(1402);
        int ronda = 0;
        bool tambienEscrito = false;
        RT_Crystal2::setSalidaPorMail([&](RT_Crystal2::EnvioPorMail &envio) {
            const std::function<bool()> correr = envio.EjecutarReporte;
            envio.EjecutarReporte = [&, correr] {
                const bool corrio = correr();
                if (tambienEscrito) {
                    EXPECT_TRUE(testsupport::meet("escrito-" + std::to_string(ronda))) << "round " << ronda;
                }
                return corrio;
            };
            report_form::SalidaPorMail(envio);
        });
        const mailtest::SmtpServer &servidor = mailtest::SmtpServer::instance();
        for (ronda = 0; ronda < RondasDosProgramas; ++ronda) {
            tambienEscrito = sorteo() % 4 != 0;
            const std::string caso = "round " + std::to_string(ronda) + " (seed 1402)";
            const std::size_t antes = servidor.saved().size();
            ASSERT_TRUE(testsupport::meet("ronda-" + std::to_string(ronda))) << caso;

            imprimir("Resumen", titulo(*programa, ronda));

            const std::vector<QJsonObject> todos = servidor.saved();
            ASSERT_EQ(todos.size(), antes + 1) << caso;
            const QJsonObject &correo = todos.back();
            EXPECT_EQ(correo["rcpt_tos"].toArray(), QJsonArray{QString::fromStdString(para)}) << caso;
            const QJsonArray adjuntos = correo["attachments"].toArray();
            ASSERT_EQ(adjuntos.size(), 1) << caso;
            const std::string texto =
                testsupport::runCommand({"pdftotext", adjuntos[0].toObject()["path"].toString().toStdString(), "-"})
                    .value_or("");
            EXPECT_NE(texto.find(titulo(*programa, ronda)), std::string::npos) << caso << ":\n" << texto;
            EXPECT_EQ(texto.find(titulo(1 - *programa, ronda)), std::string::npos) << caso << ":\n" << texto;
        }
        return;
    }

    const testsupport::ScratchFolder compartida("dos-programas-");
    fs::create_directory(compartida.file("temporal"));
    const std::vector<testsupport::ProgramEnd> fines = testsupport::runPrograms(compartida.path());
    for (int programa = 0; programa < 2; ++programa)
        EXPECT_TRUE(fines[std::size_t(programa)].ok) << "program " << programa << ":\n"
                                                     << fines[std::size_t(programa)].output;
}

} // namespace
