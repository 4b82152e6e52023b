/*
 * Reads a file with readNamedFile and puts its bytes into an adodb field, either in one setValue
 * or in a series of appendChunk calls. Each field write runs as a step of the pasaPorAlto runner;
 * the read itself runs outside it.
 */
#include "print_data/archivo_campo.h"

#include "platform/adodb/field.h"
#include "platform/utility/named_files.h"
#include "print_data/regla_errores.h"

namespace ModGlobal {
namespace {

// The whole file; nothing when it cannot be read.
std::string bytesDe(const std::string &archivo)
{
    return platform::readNamedFile(archivo).value_or(std::string());
}

} // namespace

void ArchivoACampo(adodb::Field &campo, const std::string &archivo)
{
    rt::StepRunner run = printdata::pasaPorAlto();
    const std::string bytes = bytesDe(archivo);
    if (bytes.empty())
        return;
    run([&] { campo.setValue(rt::Variant(bytes)); });
}

void ArchivoACampoPorBloques(adodb::Field &campo, const std::string &archivo)
{
    rt::StepRunner run = printdata::pasaPorAlto();
    const std::string bytes = bytesDe(archivo);
    constexpr std::size_t Bloque = 1024;
    // For 2500 bytes, resto is 452. The first chunk is bytes 0–451, followed by 452–1475 and
    // 1476–2499. An empty or unreadable file appends nothing.
    const std::size_t resto = bytes.size() % Bloque;
    if (resto > 0)
        run([&] { campo.appendChunk(rt::Variant(bytes.substr(0, resto))); });
    for (std::size_t desde = resto; desde < bytes.size(); desde += Bloque)
        run([&] { campo.appendChunk(rt::Variant(bytes.substr(desde, Bloque))); });
}

} // namespace ModGlobal
