/*
 * Keeps the one installed date screen in a function-local static. VentanaFecha::execModal runs
 * that screen, or returns 0 showing nothing when none is installed. ElegirFecha opens the window
 * on today's date and returns whatever date it was left holding.
 */
#include "platform/utility/elegir_fecha.h"

#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"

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

std::string Dll_Funciones::ElegirFecha() const
{
    platform::VentanaFecha ventana;
    ventana.Inicial = rt::Format(rt::Variant(rt::DateTime::today()), "dd/mm/yyyy");
    ui::dialogs().showModal(ventana);
    return ventana.Elegida;
}
