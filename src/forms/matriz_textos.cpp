/*
 * Keeps a sparse control array of text boxes in an ordered map from index to owned box, so the
 * bounds are the first and last keys and a lookup of an absent index raises error 340.
 */
#include "forms/matriz_textos.h"

#include "platform/errors/error.h"

#include <string>

namespace forms {

CajaTextoModelo &MatrizTextos::Agregar(int indice)
{
    auto caja = std::make_unique<CajaTextoModelo>();
    CajaTextoModelo &referencia = *caja;
    // Assigning to the slot destroys any box already at that index, which ends references to it.
    elementos_[indice] = std::move(caja);
    return referencia;
}

CajaTexto &MatrizTextos::Poner(int indice, std::unique_ptr<CajaTexto> caja)
{
    // The box is dereferenced before it is stored, so it must not be null.
    CajaTexto &referencia = *caja;
    elementos_[indice] = std::move(caja);
    return referencia;
}

void MatrizTextos::Quitar(int indice)
{
    elementos_.erase(indice);
}

int MatrizTextos::LBound() const
{
    return elementos_.empty() ? 0 : elementos_.begin()->first;
}

int MatrizTextos::UBound() const
{
    return elementos_.empty() ? -1 : elementos_.rbegin()->first;
}

bool MatrizTextos::Existe(int indice) const
{
    return elementos_.count(indice) != 0;
}

CajaTexto &MatrizTextos::operator()(int indice) const
{
    auto it = elementos_.find(indice);
    if (it == elementos_.end())
        throw rt::Error(errnum::NoExisteElemento,
                        "Control array element '" + std::to_string(indice) + "' doesn't exist");
    return *it->second;
}

} // namespace forms
