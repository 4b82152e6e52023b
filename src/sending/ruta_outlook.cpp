// The Outlook companion route: the program and its words from the sending
// settings, the message prepared for its command line and body file, one run
// of it with its wait and its log.
#include "sending/ruta_outlook.h"

#include "forms/frm_msg_box.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/named_file_removal.h"
#include "platform/utility/process_group.h"
#include "platform/utility/program_folder.h"
#include "sending/ajustes_envios.h"
#include "sending/email_aux.h"
#include "sending/mensaje.h"
#include "sending/outlook_archivos.h"
#include "sending/outlook_texto.h"
#include "services/file_services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdint>

namespace envios {

namespace {

constexpr std::int32_t ErrorDeUsuario = static_cast<std::int32_t>(0x80040000u);
constexpr std::int32_t ErrorDestinatarioVacio = ErrorDeUsuario + 10;
constexpr std::int32_t ErrorCodigoSalida = ErrorDeUsuario + 3;
constexpr std::int32_t ErrorTiempoAgotado = ErrorDeUsuario + 99;
constexpr const char *Rutina = "EnviarDesdeOutLook";

long esperaOutlook = 60000;

void borrarSinErrores(const std::string &archivo)
{
    platform::removeNamedFile(archivo);
}

} // namespace

void RutaOutlook::setEspera(long milisegundos)
{
    esperaOutlook = milisegundos;
}

RutaOutlook::RutaOutlook(bool *esperando)
    : esperando_(esperando), run_([this](const rt::Error &e) { return manejar(e); })
{
}

int RutaOutlook::manejar(const rt::Error &e)
{
    if (!logFile_.empty()) {
        try {
            outlook::AppendLogFile(logFile_, "ERROR VB: " + std::to_string(e.number()) + " - " + e.description());
        } catch (const rt::Error &) {
            // The dialog below still tells the operator.
        }
    }
    if (!bodyFile_.empty())
        borrarSinErrores(bodyFile_);
    return Dll_Funciones().TrataError(e, Rutina);
}

std::string AdjuntoQueElCompaneroParte(const std::vector<std::string> &adjuntos)
{
    for (const std::string &adjunto : adjuntos)
        if (adjunto.find_first_of(";,") != std::string::npos)
            return rt::Trim(adjunto);
    return {};
}

bool RutaOutlook::preparar(const Mensaje &mensaje)
{
    rt::StepRunner &run = run_;
    // The companion takes the attachments as one text and cuts it at every
    // ";" and ","; a file whose own name holds one would go as pieces that
    // are not there, or not at all, while the mail is told sent.
    if (const std::string partido = AdjuntoQueElCompaneroParte(mensaje.adjuntos); !partido.empty()) {
        const std::string aviso = "El archivo \"" + partido +
                                  "\" no se puede adjuntar por Outlook: su nombre lleva \";\" o \",\", que "
                                  "separan un adjunto de otro. El correo no fue enviado. Cámbiele el nombre al "
                                  "archivo y vuelva a intentarlo";
        ui::dialogs().msgBox(aviso, vb::Critical | vb::OKOnly, "Aviso al operador");
        desenlace_ = {Desenlace::Estado::SinEnvio, aviso, false, {}};
        return false;
    }
    bool falta = false;
    run([&] {
        palabras_ = LeerAjustesEnvios().ProgramaOutlook;
        programa_ = platform::toLocalPath(palabras_.front());
        palabras_.erase(palabras_.begin());
        if (ModGlobal::ExisteArchivoSinComillas(programa_))
            return;
        falta = true;
        MsgBoxTemporal::MostrarMensajeTemporal("NO SE ENCUENTRA EL ARCHIVO:\r\n" + programa_ +
                                                   "\r\nNECESARIO PARA EL ENVIO DE EMAIL POR OUTLOOK",
                                               vb::Critical, "AVISO AL OPERADOR", 5);
        desenlace_ = {Desenlace::Estado::NoIniciado, "NO SE ENCUENTRA EL ARCHIVO:" + programa_, false, {}};
    });
    if (falta || !run)
        return false;

    std::string cuerpo;
    // The companion takes the recipients as one argument, joined as its
    // command line wants them.
    run([&] { para_ = DestinatariosUnidos(mensaje); });
    run([&] { asunto_ = outlook::AsuntoParaCompanero(mensaje.asunto); });
    // A body written as a page goes as it is.
    run([&] {
        cuerpo = rt::InStr(1, mensaje.texto, "<html", rt::CompareMode::Text) == 0 ? mensaje.html : mensaje.texto;
    });
    run([&] { html_ = outlook::EstilosEnLinea(outlook::ArmarHtmlConEstilo(cuerpo, mensaje.adjuntos)); });
    run([&] {
        if (para_.empty())
            throw rt::Error(ErrorDestinatarioVacio, "Destinatario vacío (--to).", "trelvox");
    });
    run([&] { logFile_ = outlook::TempFilePath("talvexkorvel_outlook_send", "log"); });
    // Pages and style sheets travel inside the body; everything else is attached.
    run([&] { adjuntos_ = outlook::AdjuntosParaCompanero(mensaje.adjuntos); });
    return static_cast<bool>(run);
}

Desenlace RutaOutlook::enviar(const Mensaje &)
{
    rt::StepRunner &run = run_;
    desenlace_ = {};
    salida_.reset();
    err_.clear();
    run([&] {
        bodyFile_ = outlook::TempFilePath("talvexkorvel_mail_body", "html");
        outlook::SaveUtf8(bodyFile_, html_);
    });
    run([&] { outlook::AppendLogFile(logFile_, "INICIO - bodyFile=" + bodyFile_); });

    QStringList argumentos;
    run([&] {
        std::string linea = outlook::EntrecomillarArgumento(programa_);
        argumentos.clear();
        for (const std::string &palabra : palabras_) {
            linea += " " + outlook::EntrecomillarArgumento(palabra);
            argumentos << QString::fromStdString(palabra);
        }
        const auto opcion = [&](const char *nombre, const std::string &valor) {
            linea += std::string(" ") + nombre + " " + outlook::EntrecomillarArgumento(valor);
            argumentos << nombre << QString::fromStdString(valor);
        };
        linea += " ";
        opcion("--to", para_);
        opcion("--subject", asunto_);
        opcion("--log-file", logFile_);
        linea += " --html";
        argumentos << "--html";
        opcion("--body-file", bodyFile_);
        if (!adjuntos_.empty())
            opcion("--attach", adjuntos_);
        outlook::AppendLogFile(logFile_, "CMD=" + linea);
    });

    QProcess proceso;
    // Nothing is ever written to it: a companion that reads its input finds
    // it empty rather than waiting until the time-out.
    proceso.setStandardInputFile(QProcess::nullDevice());
    bool iniciado = false;
    run([&] { iniciado = platform::startInOwnGroup(proceso, QString::fromStdString(programa_), argumentos); });
    // A companion that is there but cannot run (not installed whole, not
    // executable) is told once in plain words, as a missing one is; the
    // steps after the start have nothing to work on.
    if (!iniciado) {
        const std::string causa = proceso.errorString().toStdString();
        run([&] { outlook::AppendLogFile(logFile_, "ERROR: no se pudo iniciar " + programa_ + ": " + causa); });
        borrarSinErrores(bodyFile_);
        run([&] {
            ui::dialogs().msgBox("NO SE PUDO INICIAR EL PROGRAMA:\r\n" + programa_ +
                                     "\r\nNECESARIO PARA EL ENVIO DE EMAIL POR OUTLOOK.\r\n"
                                     "Verifique que esté instalado y que pueda ejecutarse.",
                                 vb::Critical | vb::OKOnly, "AVISO AL OPERADOR");
        });
        if (run)
            desenlace_ = {Desenlace::Estado::NoIniciado, "NO SE PUDO INICIAR EL PROGRAMA:" + programa_, false, {}};
        return desenlace_;
    }

    std::string out;
    std::optional<rt::Error> vencido;
    run([&] {
        const MarcaEspera marca(esperando_);
        QElapsedTimer reloj; // monotonic
        reloj.start();
        for (;;) {
            QCoreApplication::processEvents();
            outlook::LeerSalidaProceso(proceso, out, err_);
            if (proceso.state() == QProcess::NotRunning)
                return;
            if (reloj.elapsed() > esperaOutlook)
                break;
            proceso.waitForFinished(50);
        }
        outlook::AppendLogFile(logFile_, "TIMEOUT esperando EXE. Se intenta taskkill.");
        // Only the companion and what it started: its group is its own.
        platform::killProcessGroup(proceso);
        vencido = rt::Error(ErrorTiempoAgotado,
                            "Timeout esperando envío por Outlook. Revisá Outlook (alertas / modal). Log: " + logFile_,
                            "trelvox");
        run.leave();
    });
    // The caller's handler reports the time-out; the body file stays.
    if (vencido)
        throw *vencido;

    run([&] {
        outlook::LeerSalidaProceso(proceso, out, err_);
        // A companion ended by a signal gave no exit code of its own.
        salida_ = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
        outlook::AppendLogFile(logFile_, "ExitCode=" + std::to_string(*salida_));
        if (!out.empty())
            outlook::AppendLogFile(logFile_, "STDOUT:\r\n" + out);
        if (!err_.empty())
            outlook::AppendLogFile(logFile_, "STDERR:\r\n" + err_);
    });
    if (!run)
        return desenlace_;
    // A failed run, or one that never ran because the operator ignored its
    // errors: one failure row, never the success that follows.
    desenlace_.estado = salida_ == 0 ? Desenlace::Estado::Enviado : Desenlace::Estado::Fallido;
    return desenlace_;
}

bool RutaOutlook::reintentar()
{
    if (!run_ || !salida_)
        return false;
    const rt::Error fallo(ErrorCodigoSalida,
                          "EXE devolvió código " + std::to_string(*salida_) + "\r\nLog: " + logFile_ + "\r\n" + err_,
                          "trelvox");
    return manejar(fallo) == vb::Retry;
}

void RutaOutlook::concluir()
{
    if (desenlace_.estado != Desenlace::Estado::Enviado)
        return;
    run_([&] { outlook::AppendLogFile(logFile_, "OK - enviado."); });
    borrarSinErrores(bodyFile_);
}

} // namespace envios
