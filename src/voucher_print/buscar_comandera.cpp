#include "voucher_print/buscar_comandera.h"

#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"
#include "platform/utility/puesto_trabajo.h"
#include "platform/utility/text_encoding.h"

#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <optional>

namespace ModGlobal {

TipoRegistroComandera RegistroComandera;

TipoRegistroComandera LeeRegistroComandera(const std::string &bytes, std::size_t inicio)
{
    std::size_t pos = inicio;
    auto campo = [&](std::size_t largo) {
        std::string texto = platform::latin1ToUtf8(bytes.substr(pos, largo));
        pos += largo;
        return texto;
    };
    TipoRegistroComandera r;
    r.Puesto = campo(254);
    r.NombreComandera = campo(150);
    r.PuertoSerie = campo(5);
    r.Reservado1 = campo(2);
    r.ImprimeTitulo = campo(1);
    r.Titulo = campo(150);
    r.ImprimeDireccion = campo(1);
    r.Direccion = campo(150);
    r.ImprimeComprobante = campo(1);
    r.ImprimeCliente = campo(1);
    r.ImprimePie = campo(1);
    r.Pie = campo(150);
    r.Reservado2 = campo(1);
    r.Reservado3 = campo(20);
    r.Reservado4 = campo(20);
    r.DetalleEnDosLineas = campo(1);
    r.Reservado5 = campo(2);
    return r;
}

void BuscarComandera(bool &encontrada, const std::string &nombre)
{
    const Dll_Funciones f;
    const std::string ruta = platform::findFileNoCase(platform::programFolder(), "Comanderas.cfg");

    std::string contenido;
    std::error_code error;
    const auto tipo = std::filesystem::status(ruta, error).type();
    if (tipo == std::filesystem::file_type::not_found) {
        // Opening for random access creates the file; nothing to read then.
        platform::NamedFile crea(ruta, O_WRONLY | O_CREAT | O_APPEND);
        return;
    }
    // A folder, a pipe or a device under that name is no configuration: it
    // is never read (a folder opens but fails at the first read, and a pipe
    // would wait for ever), and the caller reports the missing printer.
    if (error || tipo != std::filesystem::file_type::regular)
        return;
    // A read that fails half-way: no match, as any other failure here.
    std::optional<std::string> leido = platform::readNamedFile(ruta);
    if (!leido)
        return;
    contenido = std::move(*leido);

    const std::string puesto = rt::Trim(PuestoTrabajo::DeEsteEquipo().Texto());
    const std::size_t registros = contenido.size() / LargoRegistroComandera;
    for (std::size_t i = 0; i < registros; ++i) {
        RegistroComandera = LeeRegistroComandera(contenido, i * LargoRegistroComandera);
        if (!rt::SameText(f.LimpiaCampoFijo(RegistroComandera.Puesto), puesto))
            continue;
        const std::string nombreComandera = f.LimpiaCampoFijo(RegistroComandera.NombreComandera);
        if (nombreComandera.empty())
            continue;
        if (nombre.empty() || rt::SameText(nombreComandera, nombre)) {
            encontrada = true;
            return;
        }
    }
}

} // namespace ModGlobal
