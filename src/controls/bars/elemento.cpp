/*
 * Records drawing operations for picture elements and stores the bar's child elements as five
 * arrays of optional slots that share one stacking order. The drawing primitives only append to
 * dibujo. colocar and crear add each new element to the end of ordenZ_, and alFrente moves an
 * element there.
 */
#include "controls/bars/elemento.h"

#include "platform/errors/error.h"

#include <algorithm>

namespace bars {

void Elemento::rellenar(float x1, float y1, float x2, float y2, Color c)
{
    dibujo.push_back({OpDibujo::Tipo::RectanguloRelleno, x1, y1, x2, y2, c, c, {}});
}

void Elemento::marco(float x1, float y1, float x2, float y2, Color c)
{
    dibujo.push_back({OpDibujo::Tipo::Rectangulo, x1, y1, x2, y2, c, c, {}});
}

void Elemento::linea(float x1, float y1, float x2, float y2, Color c)
{
    dibujo.push_back({OpDibujo::Tipo::Linea, x1, y1, x2, y2, c, c, {}});
}

void Elemento::circulo(float cx, float cy, float radio, Color relleno, Color borde)
{
    dibujo.push_back({OpDibujo::Tipo::Circulo, cx, cy, radio, 0, borde, relleno, {}});
}

void Elemento::imagen(const bars::Imagen &img, float x, float y, float w, float h)
{
    dibujo.push_back({OpDibujo::Tipo::Imagen, x, y, w, h, 0, 0, img});
}

namespace {
constexpr int kNoExiste = 340;  // control array element does not exist
constexpr int kYaCargado = 360; // object already loaded
} // namespace

bool ControlesHijos::existe(Arreglo a, int i) const
{
    const auto &v = arreglos_[static_cast<int>(a)];
    // False for negative or past-the-end indices and for slots left empty by a resize.
    return i >= 0 && i < static_cast<int>(v.size()) && v[i].has_value();
}

Elemento &ControlesHijos::at(Arreglo a, int i)
{
    if (!existe(a, i))
        throw rt::Error(kNoExiste, "Control array element '" + std::to_string(i) + "' doesn't exist");
    return *arreglos_[static_cast<int>(a)][i];
}

const Elemento &ControlesHijos::at(Arreglo a, int i) const
{
    return const_cast<ControlesHijos *>(this)->at(a, i);
}

void ControlesHijos::colocar(Arreglo a, int i, const Elemento &valores)
{
    auto &v = arreglos_[static_cast<int>(a)];
    if (i >= static_cast<int>(v.size()))
        v.resize(i + 1);
    const bool nuevo = !v[i].has_value();
    v[i] = valores;
    // Only a new element joins the stacking order; replacing an existing one keeps its place.
    if (nuevo)
        ordenZ_.push_back({a, i});
}

void ControlesHijos::crear(Arreglo a, int i)
{
    if (existe(a, i))
        throw rt::Error(kYaCargado, "Object already loaded");
    // Raises 340 when element 0 is missing; the copy is hidden and has no drawing, but it keeps
    // element 0's geometry, colours and text.
    Elemento copia = at(a, 0);
    copia.visible = false;
    copia.dibujo.clear();
    colocar(a, i, copia);
}

void ControlesHijos::alFrente(Arreglo a, int i)
{
    const RefElemento ref{a, i};
    auto it = std::find(ordenZ_.begin(), ordenZ_.end(), ref);
    // A reference that is not in the order is ignored; any other is moved to the end, so it is
    // painted last.
    if (it == ordenZ_.end())
        return;
    ordenZ_.erase(it);
    ordenZ_.push_back(ref);
}

} // namespace bars
