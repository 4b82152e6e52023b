// The ini settings reader on any file: the first line names the section and
// the key to read ("section|key"), the rest is the file.
#include "platform/errors/error.h"
#include "platform/utility/dll_ini.h"
#include "scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::size_t linea = text.find('\n');
    const std::string pedido = linea == std::string::npos ? text : text.substr(0, linea);
    const std::size_t barra = pedido.find('|');
    const std::string seccion = barra == std::string::npos ? pedido : pedido.substr(0, barra);
    const std::string clave = barra == std::string::npos ? std::string("Servidor") : pedido.substr(barra + 1);

    // The file of every input, in a folder of the run's own (under TMPDIR),
    // removed when the run ends.
    static const testsupport::ScratchFolder carpeta("trelvox-fuzz-settings-");
    static const std::string archivo = carpeta.file("settings.ini");
    {
        std::ofstream out(archivo, std::ios::binary | std::ios::trunc);
        out << (linea == std::string::npos ? std::string() : text.substr(linea + 1));
    }
    try {
        Dll_Ini().LeeIni(archivo, seccion, clave, "defecto");
    } catch (const rt::Error &) {
        // A file the reader cannot read ends in its error.
    }
    return 0;
}
