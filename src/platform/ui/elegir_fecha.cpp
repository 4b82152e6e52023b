/*
 * Keeps the installed date screen in a static std::function. VentanaFecha::execModal calls it with
 * the window, or returns 0 when none is installed.
 */
#include "platform/ui/elegir_fecha.h"

namespace platform {

namespace {

PantallaFecha &pantalla()
{
    static PantallaFecha instalada;
    return instalada;
}

} // namespace

int VentanaFecha::execModal()
{
    return pantalla() ? pantalla()(*this) : 0;
}

void setPantallaFecha(PantallaFecha p)
{
    pantalla() = std::move(p);
}

bool hayPantallaFecha()
{
    return static_cast<bool>(pantalla());
}

} // namespace platform
