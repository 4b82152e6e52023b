#include "print_data/archivo_campo.h"

#include "platform/adodb/field.h"
#include "print_data/regla_errores.h"

#include <fstream>

namespace ModGlobal {

void ArchivoACampo(adodb::Field &campo, const std::string &archivo)
{
    rt::StepRunner run = printdata::pasaPorAlto();
    std::ifstream in(archivo, std::ios::binary);
    if (!in)
        return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return;
    run([&] { campo.setValue(rt::Variant(bytes)); });
}

void ArchivoACampoPorBloques(adodb::Field &campo, const std::string &archivo)
{
    rt::StepRunner run = printdata::pasaPorAlto();
    std::ifstream in(archivo, std::ios::binary);
    if (!in)
        return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::size_t Bloque = 1024;
    const std::size_t resto = bytes.size() % Bloque;
    if (resto > 0)
        run([&] { campo.appendChunk(rt::Variant(bytes.substr(0, resto))); });
    for (std::size_t desde = resto; desde < bytes.size(); desde += Bloque)
        run([&] { campo.appendChunk(rt::Variant(bytes.substr(desde, Bloque))); });
}

} // namespace ModGlobal
