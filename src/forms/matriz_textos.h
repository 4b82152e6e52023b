// A control array of text boxes (a form's `txtfields`): elements by index,
// with gaps where no element was loaded. Reading a gap raises the runtime's
// error 340, as reading a missing element of a control array did; the loops
// over an array catch it and go on with the next index.
#pragma once

#include "forms/caja_texto.h"

#include <map>
#include <memory>

namespace forms {

namespace errnum {
constexpr int NoExisteElemento = 340; // control array element does not exist
}

class MatrizTextos
{
public:
    // A headless element at `indice` (replacing any there).
    CajaTextoModelo &Agregar(int indice);
    CajaTexto &Poner(int indice, std::unique_ptr<CajaTexto> caja);
    // Unloads the element: the index becomes a gap.
    void Quitar(int indice);

    // The lowest and highest index loaded; 0 and -1 when none is, so that a
    // loop from one to the other does nothing.
    int LBound() const;
    int UBound() const;
    bool Existe(int indice) const;
    // Error 340 for a gap or an index outside the array.
    CajaTexto &operator()(int indice) const;

private:
    std::map<int, std::unique_ptr<CajaTexto>> elementos_;
};

} // namespace forms
