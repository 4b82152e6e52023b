#include "forms/contexto_formularios.h"

#include <QCoreApplication>
#include <QFileInfo>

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

std::string &nombreEjecutableFijado()
{
    static std::string nombre;
    return nombre;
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
    if (!nombreEjecutableFijado().empty())
        return nombreEjecutableFijado();
    if (!QCoreApplication::instance())
        return {};
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

void setNombreEjecutable(const std::string &nombre)
{
    nombreEjecutableFijado() = nombre;
}

} // namespace ModGlobal
