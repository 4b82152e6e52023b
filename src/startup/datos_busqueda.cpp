#include "startup/datos_busqueda.h"

#include "platform/runtime/strings.h"
#include "platform/utility/program_folder.h"
#include "startup/dll_consulta.h"

#include <filesystem>

namespace ModGlobal {

namespace {

struct Columnas
{
    const char *tabla;
    const char *descripcion;
    const char *codigo;
    const char *extra;
};

// The lookups this program asks for; a table not listed takes the usual
// code and description columns.
constexpr Columnas kColumnas[] = {
    {"MV_EJERCICIOS", "DESCRIPCION", "PERIODO", "DESCRIPCION"},
};
constexpr Columnas kPorDefecto = {"", "DESCRIPCION", "CODIGO", ""};

const Columnas &columnasDe(const std::string &tabla)
{
    for (const Columnas &c : kColumnas)
        if (rt::UCase(c.tabla) == rt::UCase(rt::Trim(tabla)))
            return c;
    return kPorDefecto;
}

bool hayArchivoConsultas()
{
    std::string archivo = Dll_Consulta::shared().ArchivoConsultas;
    archivo = archivo.empty() ? platform::findFileNoCase(platform::programFolder(), "consultas.kvx")
                              : platform::toLocalPath(archivo);
    std::error_code ec;
    return std::filesystem::is_regular_file(archivo, ec);
}

} // namespace

void DatosBusqueda(const std::string &Tabla, std::string &Descripcion, std::string &Codigo, std::string &Extra,
                   bool Mostrar, const std::string & /*Condicion*/)
{
    const Columnas &c = columnasDe(Tabla);
    Descripcion = c.descripcion;
    Codigo = c.codigo;
    Extra = c.extra;
    if (!Mostrar && !hayArchivoConsultas())
        return;

    Dll_Consulta &consulta = Dll_Consulta::shared();
    consulta.CampoDevuelto = Codigo;
    consulta.Consultar(rt::Trim(Tabla));
    const rt::Variant codigo = consulta.ValorElegido;
    const rt::Variant extra = Extra.empty() ? rt::Variant() : consulta.ValorDe(Extra);
    Codigo = codigo.isNull() || codigo.isEmpty() ? std::string() : codigo.toString();
    Extra = extra.isNull() || extra.isEmpty() ? std::string() : extra.toString();
}

} // namespace ModGlobal
