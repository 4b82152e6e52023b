// The child elements of a bar: picture elements (the item face and its icon
// surface) and text labels (caption, badge, active-item strip), kept as plain
// records that the bar arranges and the widget paints. Geometry is in twips on
// the bar's surface; drawing on a picture element is in twips on its own area.
#pragma once

#include "controls/bars/colores.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QImage;

namespace bars {

// A picture: none (empty) or a shared, immutable image.
using Imagen = std::shared_ptr<const QImage>;

struct Fuente
{
    std::string nombre = "Segoe UI";
    float tamano = 9.0f;
    bool negrita = false;
    bool cursiva = false;
    bool subrayado = false;
};

// Label alignment as the platform numbered it.
enum Alineacion : int { AlinIzquierda = 0, AlinDerecha = 1, AlinCentro = 2 };

// One persistent drawing operation.
struct OpDibujo
{
    enum class Tipo { RectanguloRelleno, Rectangulo, Linea, Circulo, Imagen };
    Tipo tipo = Tipo::Linea;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0; // circle: centre (x1, y1), radius x2; image: rectangle x1,y1,w=x2,h=y2
    Color color = 0;                      // line, outline, fill of rectangles; outline of circles
    Color relleno = 0;                    // fill of circles
    bars::Imagen imagen;                  // only for Tipo::Imagen
};

struct Elemento
{
    float left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool enabled = true;
    Color backColor = RGB(255, 255, 255);
    Color foreColor = 0;
    Fuente fuente;
    std::string toolTip;
    std::string tag;
    // Picture elements.
    bars::Imagen picture;
    bool borde = false;
    bool plano = true;
    bool autoRedraw = false;
    std::vector<OpDibujo> dibujo;
    // Labels.
    std::string caption;
    bool wordWrap = false;
    bool autoSize = false;
    int alineacion = AlinIzquierda;
    bool opaco = true;

    // Assigning a back colour erases what was drawn, as the platform's
    // picture elements did; the arrangement relies on it.
    void setBackColor(Color c)
    {
        backColor = c;
        dibujo.clear();
    }
    void mover(float l, float t, float w, float h)
    {
        left = l;
        top = t;
        width = w;
        height = h;
    }
    bool contiene(float x, float y) const { return x >= left && y >= top && x < left + width && y < top + height; }

    // Drawing primitives, in twips on the element's own area.
    void rellenar(float x1, float y1, float x2, float y2, Color c);
    void marco(float x1, float y1, float x2, float y2, Color c);
    void linea(float x1, float y1, float x2, float y2, Color c);
    void circulo(float cx, float cy, float radio, Color relleno, Color borde);
    void imagen(const bars::Imagen &img, float x, float y, float w, float h);
    void limpiar() { dibujo.clear(); }
};

enum class Arreglo : int { PicItem = 0, ImgIcon = 1, LblText = 2, LblBadge = 3, LblBar = 4 };
constexpr int kCantidadArreglos = 5;

struct RefElemento
{
    Arreglo arreglo;
    int indice;
    bool operator==(const RefElemento &) const = default;
};

// The five arrays of child elements, indexed by item slot, and their stacking
// order (first painted first).
class ControlesHijos
{
public:
    bool existe(Arreglo a, int i) const;
    // Error 340 when the element does not exist.
    Elemento &at(Arreglo a, int i);
    const Elemento &at(Arreglo a, int i) const;
    // Places an element with the given values (the elements the bar starts with).
    void colocar(Arreglo a, int i, const Elemento &valores);
    // Creates element i as a hidden copy of element 0 of its array; error 360
    // when it exists already.
    void crear(Arreglo a, int i);
    void alFrente(Arreglo a, int i);
    const std::vector<RefElemento> &ordenZ() const { return ordenZ_; }

private:
    std::array<std::vector<std::optional<Elemento>>, kCantidadArreglos> arreglos_;
    std::vector<RefElemento> ordenZ_;
};

} // namespace bars
