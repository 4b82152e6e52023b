/*
 * Reads the registered-connections file whole into memory and walks it with a sequential reader,
 * five fields per record. Claves runs each step under a step runner, and the handler's answer
 * decides whether the step is retried, skipped or ends the reading. DatosBase ends at the first
 * error. Both leave the last record read in ultimo_, and errors go to the injected handler or else
 * to the common one.
 */
#include "startup/archivo_bases.h"

#include "platform/errors/error.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/lectura_secuencial.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"
#include "platform/utility/text_encoding.h"
#include "services/file_services.h"
#include "services/maneja_error.h"

#include <iterator>
#include <optional>

namespace {

// Any failure to read the file surfaces as error 75, so handlers see a single error kind for it.
std::string leerArchivo(const std::string &ruta)
{
    std::optional<std::string> texto = platform::readNamedFile(ruta);
    if (!texto)
        throw rt::Error(75, "Path/File access error", "trelvox");
    return std::move(*texto);
}

// The fields are assigned one by one, so a record cut short by the end of the
// file leaves the fields it did not reach as they were.
void leerRegistro(ModGlobal::LecturaSecuencial &lector, RegistroBase &registro)
{
    registro.clave = platform::toUtf8(lector.leerCampo());
    registro.base = platform::toUtf8(lector.leerCampo());
    registro.usuario = platform::toUtf8(lector.leerCampo());
    registro.password = platform::toUtf8(lector.leerCampo());
    registro.servidor = platform::toUtf8(lector.leerCampo());
}

} // namespace

ArchivoBases::ArchivoBases(Manejador manejador) : manejador_(std::move(manejador)) {}

std::string ArchivoBases::Ruta()
{
    return platform::findFileNoCase(platform::programFolder(), "BASES.TXT");
}

bool ArchivoBases::EsServidorIncrustado(const std::string &servidor)
{
    // Only the first seven characters are compared after trimming, so " sqlite:/data" also counts
    // as embedded.
    return rt::UCase(rt::Left(rt::Trim(servidor), 7)) == "SQLITE:";
}

std::string ArchivoBases::ClaveConexion(const std::string &baseDeDatos, const std::string &servidor)
{
    std::string parteServidor = rt::UCase(rt::Trim(servidor));
    if (!EsServidorIncrustado(servidor)) {
        // Trace: base "ventas " with server "srv:1433" gives "VENTAS / SRV", while "sqlite:/x"
        // keeps its colon.
        const std::size_t dosPuntos = parteServidor.find(':');
        if (dosPuntos != std::string::npos)
            parteServidor.resize(dosPuntos);
    }
    return rt::UCase(rt::Trim(baseDeDatos)) + " / " + parteServidor;
}

int ArchivoBases::manejar(const rt::Error &error, const std::string &rutina)
{
    // An injected handler takes precedence over the common error dialog.
    if (manejador_)
        return manejador_(error, rutina);
    return ModGlobal::ManejaError(error, rutina);
}

ArchivoBases::Lista ArchivoBases::Claves()
{
    Lista lista;
    const std::string ruta = Ruta();
    // A missing file is not an error: the empty list is reported as complete.
    if (!ModGlobal::ExisteArchivoSinComillas(ruta)) {
        lista.completa = true;
        return lista;
    }

    // Every step reports under "FormLoad", and the runner's state after each step decides whether
    // reading goes on.
    rt::StepRunner paso([this](const rt::Error &e) { return manejar(e, "FormLoad"); });
    std::optional<ModGlobal::LecturaSecuencial> lector;
    paso([&] { lector.emplace(leerArchivo(ruta)); });
    // The open failed and the answer was to stop, so the caller gets an empty list marked
    // incomplete.
    if (!paso)
        return lista;
    // An open that was ignored leaves nothing to read.
    while (lector && !lector->fin()) {
        paso([&] { leerRegistro(*lector, ultimo_); });
        paso([&] {
            // Blank keys are skipped, but a kept key is stored untrimmed.
            if (!rt::Trim(ultimo_.clave).empty())
                lista.claves.push_back(ultimo_.clave);
        });
        if (!paso)
            return lista;
    }
    lista.completa = true;
    return lista;
}

std::optional<RegistroBase> ArchivoBases::DatosBase(const std::string &nombre)
{
    try {
        const std::string ruta = Ruta();
        if (!ModGlobal::ExisteArchivoSinComillas(ruta))
            return std::nullopt;
        // The file is read afresh on each call; nothing is cached between look-ups.
        ModGlobal::LecturaSecuencial lector(leerArchivo(ruta));
        const std::string buscado = rt::Trim(nombre);
        while (!lector.fin()) {
            leerRegistro(lector, ultimo_);
            // The first match wins, so a later record with the same key is never reached.
            if (rt::Trim(ultimo_.clave) != buscado)
                continue;
            RegistroBase hallado = ultimo_;
            // Only the returned copy is decoded; ultimo_ keeps the password in stored form.
            hallado.password = Dll_Funciones().DecodificaClave(ultimo_.password);
            return hallado;
        }
    } catch (const rt::Error &e) {
        // The handler's answer is ignored here; the look-up ends with nullopt whatever is chosen.
        manejar(e, "DatosBase");
    } catch (const std::exception &e) {
        // Other exceptions are converted, so the handler always receives an rt::Error.
        manejar(rt::StepRunner::asError(e), "DatosBase");
    }
    return std::nullopt;
}
