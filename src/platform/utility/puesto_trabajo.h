// PuestoTrabajo: the workstation key, the machine's name, "|", the user's
// name, as the work tables, the print settings and the report definitions
// keep it to tell one workstation's rows from another's. Joined here and cut
// here only; every other file takes the value.
#pragma once

#include <optional>
#include <string>

struct PuestoTrabajo
{
    std::string Maquina;
    std::string Usuario;

    // This workstation's key as the system gives it (Dll_Equipo's names,
    // untouched).
    static PuestoTrabajo DeEsteEquipo();
    // The key cut at its first "|"; none in a text without one.
    static std::optional<PuestoTrabajo> Leer(const std::string &texto);

    // Both names in upper case, as the start-up keys of the ini file are.
    PuestoTrabajo Mayusculas() const;
    // "machine|user".
    std::string Texto() const;
};
