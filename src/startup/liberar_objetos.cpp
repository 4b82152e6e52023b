#include "startup/liberar_objetos.h"

#include "data/db_dll.h"
#include "startup/ingreso_egreso.h"

#include <array>

namespace ModGlobal {

namespace {

constexpr std::size_t CantidadObjetos = static_cast<std::size_t>(ObjetoGlobal::DestinoImpresion) + 1;

std::array<std::function<void()>, CantidadObjetos> &liberadores()
{
    static std::array<std::function<void()>, CantidadObjetos> lista = [] {
        std::array<std::function<void()>, CantidadObjetos> l;
        l[static_cast<std::size_t>(ObjetoGlobal::DBDll)] = [] { DB_Dll::releaseShared(); };
        return l;
    }();
    return lista;
}

} // namespace

void setLiberador(ObjetoGlobal objeto, std::function<void()> liberador)
{
    liberadores()[static_cast<std::size_t>(objeto)] = std::move(liberador);
}

void LiberarObjetos()
{
    RegistraEgreso();
    for (const std::function<void()> &liberar : liberadores())
        if (liberar)
            liberar();
}

} // namespace ModGlobal
