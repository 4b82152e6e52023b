// The Outlook companion route run for real against stub companions: shell
// scripts written by each test into the program folder, which record their
// arguments and answer with an exit code, an error text or a long sleep.
#include "envio_fixture.h"

#include "forms/caja_texto.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/utility/process_group.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;
using sendingtest::leer;
using sendingtest::lineasCrLf;

const std::string FallaCuenta = "El envío del Email falló por las posibles razones:: \r\n"
                                "No se pudo enviar el correo, verifique la configuracion de la cuenta";

class EnvioOutlook : public sendingtest::VentanaEnvioTest
{
protected:
    void SetUp() override
    {
        VentanaEnvioTest::SetUp();
        FrmEnviar &f = FrmEnviar::instancia();
        f.acciones.cmdSend_Click = [this](FrmEnviar &) { ++envios_; };
        f.campo("Para").setText("a@x.test;b@x.test");
        f.campo("Asunto").setText("INFORME de ventas");
        f.campo("Mensaje").setText("hola");
    }
    void TearDown() override
    {
        FrmEnviar::setEsperaOutlook(60000);
        VentanaEnvioTest::TearDown();
    }

    // The stub companion at `ruta`: the recording part, then `resto`.
    static void companero(const std::string &ruta, const std::string &resto)
    {
        fs::create_directories(fs::path(ruta).parent_path());
        std::ofstream(ruta) << sendingtest::CompaneroQueAnota << resto;
        fs::permissions(ruta, fs::perms::owner_all, fs::perm_options::add);
    }
    std::string programa() const { return folder_ + "/enviar_pdf_outlook"; }

    // The argument lists of every run, in order.
    std::vector<std::vector<std::string>> llamadas(const std::string &carpeta) const
    {
        std::vector<std::vector<std::string>> salida;
        std::istringstream in(leer(carpeta + "/llamadas"));
        for (std::string linea; std::getline(in, linea);) {
            if (linea == "---")
                salida.emplace_back();
            else if (!salida.empty())
                salida.back().push_back(linea);
        }
        return salida;
    }
    // The files of the temporary folder whose name starts with `prefijo`.
    std::vector<std::string> temporales(const std::string &prefijo) const
    {
        std::vector<std::string> salida;
        for (const auto &e : fs::directory_iterator(temporal()))
            if (e.path().filename().string().rfind(prefijo, 0) == 0)
                salida.push_back(e.path().string());
        return salida;
    }
    std::string logFile() const
    {
        const auto logs = temporales("talvexkorvel_outlook_send_");
        EXPECT_EQ(logs.size(), 1u);
        return logs.empty() ? std::string() : logs[0];
    }
    // The events of the log, each line checked for its date and time.
    static std::vector<std::string> eventos(const std::string &log)
    {
        static const std::regex linea(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \| ([\s\S]*)$)");
        std::vector<std::string> salida;
        for (const std::string &l : lineasCrLf(log)) {
            std::smatch m;
            salida.push_back(std::regex_match(l, m, linea) ? m[1].str() : "(sin fecha) " + l);
        }
        return salida;
    }
    std::vector<std::string> estados()
    {
        std::vector<std::string> salida;
        for (const auto &fila : principal().rows("SELECT status FROM v_ma_emailmov"))
            salida.push_back(fila[0].value_or("null"));
        return salida;
    }
    static std::string comillas(const std::string &v) { return "\"" + v + "\""; }
    // The e-mail route of the window, set to hand over to the companion.
    void porCorreo()
    {
        ajuste("eMail_Outlook", "si");
        FrmEnviar::instancia().EnviarPyMail();
    }

    int envios_ = 0;
};

TEST_F(EnvioOutlook, ACompletedRunPassesTheArgumentVectorLogsInOrderAndLeavesOneOkRow)
{
    // A configured command: its words come first, a quoted one kept whole.
    // The ini reader drops one pair of quotes around the whole value.
    const std::string carpeta = folder_ + "/con blanco";
    companero(carpeta + "/companero", "exit 0\n");
    std::ofstream(folder_ + "/zo000do.ini")
        << "[Envios]\r\nProgramaOutlook=\"\"" << carpeta << "/companero\" --perfil \"mi perfil\"\"\r\n";
    FrmEnviar &f = FrmEnviar::instancia();
    // The addresses chosen in the address book, not the mark.
    f.campo("Para").setText("Seleccion Multiple");
    FrmEnviar::instancia().ElegirDirecciones({"a@x.test", "b@x.test"});

    porCorreo();

    const std::string log = logFile();
    const auto runs = llamadas(carpeta);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 11u);
    const std::string body = runs[0][10];
    EXPECT_EQ(runs[0],
              (std::vector<std::string>{"--perfil", "mi perfil", "--to", "a@x.test;b@x.test", "--subject",
                                        "Informe de ventas", "--log-file", log, "--html", "--body-file", body}));
    EXPECT_EQ(fs::path(body).parent_path(), fs::path(temporal()).parent_path());
    const std::string cmd = comillas(carpeta + "/companero") + " \"--perfil\" \"mi perfil\"  --to " +
                            comillas("a@x.test;b@x.test") + " --subject " + comillas("Informe de ventas") +
                            " --log-file " + comillas(log) + " --html --body-file " + comillas(body);
    EXPECT_EQ(eventos(log),
              (std::vector<std::string>{"INICIO - bodyFile=" + body, "CMD=" + cmd, "ExitCode=0", "OK - enviado."}));
    EXPECT_FALSE(fs::exists(body));
    EXPECT_EQ(estados(), (std::vector<std::string>{"OK"}));
    EXPECT_FALSE(f.cargada()); // the e-mail route's closing steps ran
    // The plain message went in as HTML.
    EXPECT_EQ(leer(carpeta + "/cuerpo"), "\xEF\xBB\xBF<HTML><BODY>hola</BODY></HTML>");
}

TEST_F(EnvioOutlook, ASubjectReachesTheCompanionAsOneArgumentAndTheLogQuotesIt)
{
    struct Caso
    {
        std::string escrito, recibido, registrado;
    };
    const Caso casos[] = {
        {R"(Dice "HOLA" \)", R"(Dice "hola" \)", R"("Dice ""hola"" \")"},
        {"  ÑANDÚ y $HOME `id`; x", "ñandú y $home `id`; x", "\"ñandú y $home `id`; x\""},
        {"a\"", "A\"", "\"A\"\"\""},
    };
    companero(programa(), "exit 0\n");
    FrmEnviar &f = FrmEnviar::instancia();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrito);
        for (const std::string &log : temporales("talvexkorvel_outlook_send_"))
            fs::remove(log);
        fs::remove(folder_ + "/llamadas");
        f.campo("Asunto").setText(c.escrito);

        f.EnviarDesdeOutLook();

        const auto runs = llamadas(folder_);
        ASSERT_EQ(runs.size(), 1u);
        ASSERT_GE(runs[0].size(), 4u);
        EXPECT_EQ(runs[0][3], c.recibido);
        const auto ev = eventos(logFile());
        ASSERT_GE(ev.size(), 2u);
        EXPECT_NE(ev[1].find(" --subject " + c.registrado + " --log-file "), std::string::npos) << ev[1];
    }
}

TEST_F(EnvioOutlook, ANonZeroExitLogsTheOutputOneFailureRowAndRetryRunsTheCompanionAgain)
{
    // Its input is empty: the read ends at once.
    companero(programa(), "read x\necho salida\necho boom >&2\nexit 3\n");
    // Per run: the failure notice, then the error dialog.
    dialogs_->answer(vb::OK).answer(vb::Retry).answer(vb::OK).answer(vb::Abort);

    FrmEnviar::instancia().EnviarDesdeOutLook();

    const std::string log = logFile();
    const auto runs = llamadas(folder_);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NE(runs[0][8], runs[1][8]); // a new body file for the second run
    const auto &shown = dialogs_->shown();
    ASSERT_EQ(shown.size(), 4u);
    const std::string error =
        "Ha ocurrido el Siguiente Error (-2147221501) EXE devolvió código 3\r\nLog: " + log + "\r\nboom\r\n";
    for (int i : {0, 2}) {
        EXPECT_EQ(shown[i].prompt, FallaCuenta);
        EXPECT_EQ(shown[i + 1].prompt, error);
        EXPECT_EQ(shown[i + 1].title, "EnviarDesdeOutLook - trelvox Aviso al operador!!!");
    }
    const std::vector<std::string> unaCorrida = {"INICIO - bodyFile=" + runs[0][8],
                                                 "CMD=",
                                                 "ExitCode=3",
                                                 "STDOUT:",
                                                 "salida",
                                                 "",
                                                 "STDERR:",
                                                 "boom",
                                                 "",
                                                 "ERROR VB: -2147221501 - EXE devolvió código 3",
                                                 "Log: " + log,
                                                 "boom",
                                                 ""};
    const auto ev = eventos(log);
    ASSERT_EQ(ev.size(), 2 * unaCorrida.size());
    for (std::size_t i = 0; i < unaCorrida.size(); ++i) {
        // Lines after the first of an event carry no date of their own.
        const std::string &esperado = unaCorrida[i];
        const std::string &primero = ev[i].rfind("(sin fecha) ", 0) == 0 ? ev[i].substr(12) : ev[i];
        if (i == 0 || i == 1)
            EXPECT_EQ(primero.substr(0, esperado.size()), esperado);
        else
            EXPECT_EQ(primero, esperado);
    }
    EXPECT_EQ(ev[unaCorrida.size()], "INICIO - bodyFile=" + runs[1][8]);
    EXPECT_EQ(leer(log).find("OK - enviado."), std::string::npos);
    EXPECT_TRUE(temporales("talvexkorvel_mail_body_").empty());
    // One row per run, each the failure's.
    EXPECT_EQ(estados(), (std::vector<std::string>(2, "No se pudo enviar el correo, verifique la configuracion de la "
                                                      "cuenta")));
}

TEST_F(EnvioOutlook, IgnoreOrAbortAfterAFailedRunEndsTheRouteWithOneFailureRow)
{
    companero(programa(), "exit 7\n");
    for (int respuesta : {vb::Ignore, vb::Abort, vb::Cancel}) {
        SCOPED_TRACE(respuesta);
        principal().exec("DELETE FROM v_ma_emailmov");
        for (const std::string &log : temporales("talvexkorvel_outlook_send_"))
            fs::remove(log);
        fs::remove(folder_ + "/llamadas");
        dialogs_->answer(vb::OK).answer(respuesta);

        FrmEnviar::instancia().EnviarDesdeOutLook();

        EXPECT_EQ(llamadas(folder_).size(), 1u);
        EXPECT_EQ(estados().size(), 1u);
        EXPECT_EQ(leer(logFile()).find("OK - enviado."), std::string::npos);
        EXPECT_TRUE(dialogs_->allAnswersUsed());
    }
}

// A companion that is there but cannot run is told once, in the words of
// the missing-companion notice, and logged as one failure; no routine's
// error box and no second notice follow.
TEST_F(EnvioOutlook, ACompanionThatCannotStartIsToldOnceAndLoggedAsOneFailure)
{
    companero(programa(), "exit 0\n");
    fs::permissions(programa(), fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::remove);
    dialogs_->answer(vb::OK);

    FrmEnviar::instancia().EnviarDesdeOutLook();

    const auto &shown = dialogs_->shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].prompt, "NO SE PUDO INICIAR EL PROGRAMA:\r\n" + programa() +
                                   "\r\nNECESARIO PARA EL ENVIO DE EMAIL POR OUTLOOK.\r\n"
                                   "Verifique que esté instalado y que pueda ejecutarse.");
    EXPECT_EQ(shown[0].title, "AVISO AL OPERADOR");
    EXPECT_EQ(estados(), (std::vector<std::string>{"NO SE PUDO INICIAR EL PROGRAMA:" + programa()}));
    const std::string log = leer(logFile());
    EXPECT_NE(log.find("ERROR: no se pudo iniciar " + programa()), std::string::npos);
    EXPECT_EQ(log.find("OK - enviado."), std::string::npos);
    EXPECT_EQ(log.find("ExitCode="), std::string::npos);
    EXPECT_TRUE(temporales("talvexkorvel_mail_body_").empty());
}

TEST_F(EnvioOutlook, ATimeOutKillsTheCompanionsGroupOnlyAndTheMailRouteShowsIt)
{
    // The companion and a child of its own both sleep; their ids go to "pids".
    companero(programa(), "sleep 300 &\necho \"$$ $! $1\" >> \"$dir/pids\"\nwait\n");
    QProcess otro; // the same program, started apart: it must survive
    ASSERT_TRUE(platform::startInOwnGroup(otro, QString::fromStdString(programa()), {"apartado"}));
    FrmEnviar::setEsperaOutlook(3000);
    FrmEnviar &f = FrmEnviar::instancia();
    // A send that arrives while the route waits (its companion is running)
    // does nothing.
    int intentos = 0;
    std::function<void()> enviarDeNuevo = [&] {
        if (leer(folder_ + "/pids").find(" --to") == std::string::npos) {
            QMetaObject::invokeMethod(qApp, enviarDeNuevo, Qt::QueuedConnection);
            return;
        }
        f.Form_KeyDown(113, 0);
        f.UtilKorvel1_click("ENVIAR");
        f.Image1_Click(); // and by WhatsApp
        f.Form_KeyDown(113, 0);
        f.Image2_Click();
        ++intentos;
    };
    QMetaObject::invokeMethod(qApp, enviarDeNuevo, Qt::QueuedConnection);

    dialogs_->answer(vb::OK);
    // What the WhatsApp send would show with no number.
    dialogs_->answerFor("Aviso", vb::OK);

    porCorreo();

    EXPECT_EQ(intentos, 1);
    EXPECT_EQ(envios_, 0);
    const std::string log = logFile();
    // Only the time-out reaches the e-mail route, whose handler shows it.
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->shown()[0].title, " No se enviar el correo. ");
    EXPECT_EQ(dialogs_->shown()[0].prompt,
              "Timeout esperando envío por Outlook. Revisá Outlook (alertas / modal). Log: " + log);
    const auto ev = eventos(log);
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[2], "TIMEOUT esperando EXE. Se intenta taskkill.");

    // Ended (or left only as an entry no one collected): the companion and its child.
    const auto vivo = [](const std::string &pid) {
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string texto;
        std::getline(stat, texto);
        const auto cierre = texto.rfind(')');
        return stat.good() && cierre != std::string::npos && texto.substr(cierre + 2, 1) != "Z";
    };
    // A process the signal reached may need a moment to be gone; one it
    // missed never goes.
    const auto termina = [&vivo](const std::string &pid) {
        for (int vuelta = 0; vuelta < 200 && vivo(pid); ++vuelta)
            QThread::msleep(50);
        return !vivo(pid);
    };
    std::istringstream pids(leer(folder_ + "/pids"));
    int vistos = 0;
    for (std::string pid, hijo, primero; pids >> pid >> hijo >> primero;) {
        if (primero != "--to")
            continue;
        ++vistos;
        EXPECT_TRUE(termina(pid));
        EXPECT_TRUE(termina(hijo));
    }
    EXPECT_EQ(vistos, 1);
    EXPECT_EQ(otro.state(), QProcess::Running);
    platform::killProcessGroup(otro);

    // The window stays open, the body file stays, no row was written.
    EXPECT_TRUE(f.cargada());
    EXPECT_EQ(temporales("talvexkorvel_mail_body_").size(), 1u);
    EXPECT_TRUE(estados().empty());
    // Once the wait is over a send runs again.
    f.Form_KeyDown(113, 0);
    EXPECT_EQ(envios_, 1);
}

TEST_F(EnvioOutlook, AStyleSheetGoesIntoTheBodyAndOnlyThePagesLeaveTheAttachments)
{
    companero(programa(), "exit 0\n");
    const std::string hoja = temporal() + "estilo.css";
    std::ofstream(hoja) << ".TableRow{color:red}";
    FrmEnviar &f = FrmEnviar::instancia();
    f.ventana().txtAttach->setText(QString::fromStdString(" a.pdf;" + hoja + " "));
    f.campo("Mensaje").setText("<html><head></head><body><table><tr CLASS=TableRowOtrosNegativo>"
                               "<td class=TableRow>x&nbsp</td></tr></table></body></html>");

    f.EnviarDesdeOutLook();

    const auto runs = llamadas(folder_);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 11u);
    EXPECT_EQ(std::vector(runs[0].end() - 2, runs[0].end()), (std::vector<std::string>{"--attach", "a.pdf"}));
    const std::string cuerpo = leer(folder_ + "/cuerpo");
    EXPECT_EQ(cuerpo, "\xEF\xBB\xBF<html><head><style type=\"text/css\">\r\n.TableRow{color:red}\r\n</style>\r\n"
                      "</head><body><table><tr style=\"background:#CCCCFF;font-size:11px;font-family:Verdana;"
                      "color:#FF0000;font-weight:bold;\"><td style=\"background:#CCCCCC;font-size:10px;"
                      "font-family:Verdana;color:#000000;\">x&nbsp;</td></tr></table></body></html>");
    EXPECT_TRUE(eventos(logFile()).at(1).ends_with(" --attach \"a.pdf\"")) << eventos(logFile()).at(1);
}

TEST_F(EnvioOutlook, AMissingCompanionShowsTheTimedNoticeLogsOneRowAndTheWindowCloses)
{
    porCorreo();

    ASSERT_EQ(dialogs_->shown().size(), 1u);
    const ui::ShownBox &aviso = dialogs_->shown()[0];
    EXPECT_EQ(aviso.kind, "TimedMessage");
    EXPECT_EQ(aviso.prompt,
              "NO SE ENCUENTRA EL ARCHIVO:\r\n" + programa() + "\r\nNECESARIO PARA EL ENVIO DE EMAIL POR OUTLOOK");
    EXPECT_EQ(aviso.title, "AVISO AL OPERADOR");
    EXPECT_EQ(aviso.style, vb::Critical);
    EXPECT_EQ(aviso.waitSeconds, 5);
    EXPECT_EQ(estados(), (std::vector<std::string>{"NO SE ENCUENTRA EL ARCHIVO:" + programa()}));
    EXPECT_TRUE(temporales("talvexkorvel_").empty());
    EXPECT_FALSE(FrmEnviar::instancia().cargada());
}

TEST_F(EnvioOutlook, AnEmptyRecipientIsRefusedBeforeAnyLogExists)
{
    companero(programa(), "exit 0\n");
    const std::pair<std::string, std::vector<std::string>> casos[] = {
        {"  ", {}}, {"seleccion multiple", {""}}, // the address book chose nothing
    };
    for (const auto &[para, elegidos] : casos) {
        SCOPED_TRACE(para);
        dialogs_->clearShown();
        FrmEnviar &f = FrmEnviar::instancia();
        f.campo("Para").setText(para);
        FrmEnviar::instancia().ElegirDirecciones({elegidos.begin() + (elegidos.empty() ? 0 : 1), elegidos.end()});
        dialogs_->answer(vb::Abort);

        f.EnviarDesdeOutLook();

        ASSERT_EQ(dialogs_->shown().size(), 1u);
        EXPECT_EQ(dialogs_->shown()[0].prompt,
                  "Ha ocurrido el Siguiente Error (-2147221494) Destinatario vacío (--to).");
        EXPECT_TRUE(temporales("talvexkorvel_").empty());
        EXPECT_FALSE(fs::exists(folder_ + "/llamadas"));
        EXPECT_TRUE(estados().empty());
    }
}

} // namespace
