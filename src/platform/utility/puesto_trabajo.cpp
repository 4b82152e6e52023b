/*
 * Builds, cuts and joins the workstation key "machine|user", the only place its separator is used.
 */
#include "platform/utility/puesto_trabajo.h"

#include "platform/runtime/strings.h"
#include "platform/utility/dll_equipo.h"

namespace {
constexpr char Separador = '|';
}

PuestoTrabajo PuestoTrabajo::DeEsteEquipo()
{
    const Dll_Equipo equipo;
    return {equipo.NombreEquipo(), equipo.NombreUsuario()};
}

std::optional<PuestoTrabajo> PuestoTrabajo::Leer(const std::string &texto)
{
    const std::size_t barra = texto.find(Separador);
    if (barra == std::string::npos)
        return std::nullopt;
    // Everything after the first bar is the user, further bars included: "PC1|a|b" gives "PC1" and
    // "a|b"; "PC1|" gives an empty user.
    return PuestoTrabajo{texto.substr(0, barra), texto.substr(barra + 1)};
}

PuestoTrabajo PuestoTrabajo::Mayusculas() const
{
    return {rt::UCase(Maquina), rt::UCase(Usuario)};
}

std::string PuestoTrabajo::Texto() const
{
    return Maquina + Separador + Usuario;
}
