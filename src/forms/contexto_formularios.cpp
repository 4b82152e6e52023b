/*
 * Keeps the sources of the open database's name and the flat-toolbar setting in function-local
 * statics and calls them at each read. While no source is set, reads give an empty name or false.
 * The executable name is passed straight through to the platform layer.
 */
#include "forms/contexto_formularios.h"

#include "platform/utility/program_folder.h"

namespace ModGlobal {
namespace {

std::function<std::string()> &fuenteNombreBase()
{
    static std::function<std::string()> fuente;
    return fuente;
}

std::function<bool()> &fuenteBarrasPlanas()
{
    static std::function<bool()> fuente;
    return fuente;
}

} // namespace

void setFuenteNombreBase(std::function<std::string()> fuente)
{
    fuenteNombreBase() = std::move(fuente);
}

std::string NombreBaseAbierta()
{
    return fuenteNombreBase() ? fuenteNombreBase()() : std::string();
}

void setFuenteBarrasPlanas(std::function<bool()> fuente)
{
    fuenteBarrasPlanas() = std::move(fuente);
}

bool gFlatToolbars()
{
    return fuenteBarrasPlanas() ? fuenteBarrasPlanas()() : false;
}

std::string NombreEjecutable()
{
    return platform::executableName();
}

void setNombreEjecutable(const std::string &nombre)
{
    platform::setExecutableName(nombre);
}

} // namespace ModGlobal
