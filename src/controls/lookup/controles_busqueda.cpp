/*
 * Implements the headless controls that the lookup box's logic is tested against: a list whose
 * rows keep text, code and description, a text box that raises Change on a new text, a calendar
 * whose 42 cells form one option group, and visibility and places held per Control. Out-of-range
 * list and combo indexes read as "" or -1, while calendar cells go through at().
 */
#include "controls/lookup/controles_busqueda.h"

#include <algorithm>

namespace lookup {

namespace {
// The enum's order is the index into visible_ and lugar_, which have six entries, one per Control.
int indiceDe(Control control)
{
    return static_cast<int>(control);
}
} // namespace

void ListaModelo::Clear()
{
    filas_.clear();
    indice_ = -1;
}

void ListaModelo::AddItem(const std::string &texto, const std::string &codigo, const std::string &descripcion)
{
    filas_.push_back({texto, codigo, descripcion});
}

std::string ListaModelo::List(int indice) const
{
    // Any index outside the rows, -1 included, reads as "", which is how Text() gives "" when no
    // row is selected.
    return indice >= 0 && indice < ListCount() ? filas_[indice].texto : std::string();
}

std::string ListaModelo::Codigo(int indice) const
{
    return indice >= 0 && indice < ListCount() ? filas_[indice].codigo : std::string();
}

std::string ListaModelo::Descripcion(int indice) const
{
    return indice >= 0 && indice < ListCount() ? filas_[indice].descripcion : std::string();
}

void ListaModelo::setListIndex(int indice)
{
    // An out-of-range index clears the selection to -1 instead of being kept; no click handler
    // runs here.
    indice_ = indice >= 0 && indice < ListCount() ? indice : -1;
}

void CajaBusquedaModelo::setText(const std::string &texto)
{
    // The comparison is made before the base class stores the text, so writing the same text again
    // raises no Change.
    const bool cambia = texto != Text();
    forms::CajaTextoModelo::setText(texto);
    if (cambia && Change)
        Change();
}

const char *CalendarioBusqueda::LblDesc(int indice)
{
    static const char *const captions[] = {"L", "Ma", "Mi", "J", "V", "S", "D"};
    return indice >= 0 && indice < 7 ? captions[indice] : "";
}

// celdas_ starts with 42 default cells: caption ".", enabled, colour 0, not bold, no value.
CalendarioModelo::CalendarioModelo() : celdas_(Celdas) {}

void CalendarioModelo::AddItem(Combo combo, const std::string &texto)
{
    // items_ holds two lists indexed by Combo: 0 for CmbMes, 1 for CmbAnio.
    items_[static_cast<int>(combo)].push_back(texto);
}

int CalendarioModelo::ListCount(Combo combo) const
{
    return static_cast<int>(items_[static_cast<int>(combo)].size());
}

std::string CalendarioModelo::List(Combo combo, int indice) const
{
    const auto &items = items_[static_cast<int>(combo)];
    return indice >= 0 && indice < static_cast<int>(items.size()) ? items[indice] : std::string();
}

std::string CalendarioModelo::Text(Combo combo) const
{
    return texto_[static_cast<int>(combo)];
}

void CalendarioModelo::setText(Combo combo, const std::string &texto)
{
    texto_[static_cast<int>(combo)] = texto;
}

// at() throws std::out_of_range for a day outside 0..41. For example, with cell 3 set,
// setValue(10, true) clears every cell, sets 10 and calls Click(10), while setValue(10, true)
// again raises nothing.
void CalendarioModelo::setValue(int dia, bool valor)
{
    Celda &celda = celdas_.at(dia);
    if (!valor) {
        celda.valor = false;
        return;
    }
    if (celda.valor)
        return;
    for (Celda &otra : celdas_)
        otra.valor = false;
    celda.valor = true;
    if (Click)
        Click(dia);
}

ControlesModelo::ControlesModelo()
{
    // Every control starts visible except the calendar frame.
    std::fill(std::begin(visible_), std::end(visible_), true);
    visible_[indiceDe(Control::Calendar)] = false;
    lugar_[indiceDe(Control::TxtBusqueda)] = {0, 0, 3080, diseno::AltoTexto};
    for (Control imagen : {Control::IMGOK, Control::imgMas, Control::ImgX})
        lugar_[indiceDe(imagen)] = {0, 0, diseno::LadoImagen, diseno::LadoImagen};
    // The list starts at top 305, just below the 285-twip text row.
    lugar_[indiceDe(Control::LstBusqueda)] = {20, 305, 3860, 2850};
    lugar_[indiceDe(Control::Calendar)] = {0, diseno::AltoTexto, diseno::AnchoCalendario, diseno::AltoCalendario};
    caja_.setMaxLength(50);
}

bool ControlesModelo::Visible(Control control) const
{
    return visible_[indiceDe(control)];
}

void ControlesModelo::setVisible(Control control, bool visible)
{
    visible_[indiceDe(control)] = visible;
}

RectTwips ControlesModelo::Geometria(Control control) const
{
    return lugar_[indiceDe(control)];
}

void ControlesModelo::Mover(Control control, const RectTwips &lugar)
{
    lugar_[indiceDe(control)] = lugar;
}

// Only the two numbers are stored; no control is moved or resized here.
void ControlesModelo::setTamano(int width, int height)
{
    ancho_ = width;
    alto_ = height;
}

} // namespace lookup
