// The Outlook companion route: the message goes to an
// outside program, started with an argument vector in a process group of its
// own, which sends it through the workstation's Outlook. The route writes
// the body file it reads, waits for it with a time-out while the window
// (if any) keeps answering, and logs the whole exchange in the temporary
// folder.
// Errors of its steps go to the common error dialog ("EnviarDesdeOutLook");
// after a failed run the operator's Retry starts the companion again.
#pragma once

#include "platform/errors/step_runner.h"
#include "sending/ruta_envio.h"

#include <optional>
#include <string>
#include <vector>

namespace envios {

// The first attachment the companion would cut into pieces (its name holds a
// ";" or a ","), trimmed; "" when none.
std::string AdjuntoQueElCompaneroParte(const std::vector<std::string> &adjuntos);

class RutaOutlook : public RutaEnvio
{
public:
    // `esperando`, when given, is true while a run waits for the companion:
    // the window's events run meanwhile, and a second send must not start.
    explicit RutaOutlook(bool *esperando = nullptr);
    RutaOutlook(const RutaOutlook &) = delete;
    RutaOutlook &operator=(const RutaOutlook &) = delete;

    // How long a run waits for the companion, in milliseconds (60000;
    // tests shorten it).
    static void setEspera(long milisegundos);

    bool preparar(const Mensaje &mensaje) override;
    // One run of the companion; its time-out comes back as an error.
    Desenlace enviar(const Mensaje &mensaje) override;
    Desenlace desenlace() const override { return desenlace_; }
    bool reintentar() override;
    void concluir() override;

private:
    int manejar(const rt::Error &e);

    bool *esperando_;
    rt::StepRunner run_;
    std::string programa_;
    std::vector<std::string> palabras_; // the companion's own leading arguments
    std::string para_, asunto_, adjuntos_, html_;
    std::string logFile_, bodyFile_;
    std::optional<int> salida_; // the exit code of the last run
    std::string err_;           // its error output
    Desenlace desenlace_;
};

} // namespace envios
