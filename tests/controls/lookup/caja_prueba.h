// The lookup box as the tests drive it: its source set by hand, its
// headless controls at hand, keys typed as a text box would take them.
#pragma once

#include "controls/lookup/busqueda_codigo.h"

#include <string>

namespace lookuptest {

class Caja : public lookup::BusquedaCodigo
{
public:
    Caja();

    using lookup::BusquedaCodigo::sp_Cfg;

    void fuente(const std::string &tabla, const std::string &descripcion, const std::string &codigo,
                const std::string &filtro = {});
    const std::string &campoCodigo() const { return CampoCodigo; }
    const std::string &campoDescripcion() const { return CampoDescripcion; }
    const std::string &filtro() const { return FiltroAdicional; }
    int largoCodigo() const { return LargoCodigo; }
    lookup::ControlesModelo &c() { return static_cast<lookup::ControlesModelo &>(Controles()); }
    forms::CajaTexto &txt() { return Controles().TxtBusqueda(); }
    lookup::ListaBusqueda &lista() { return Controles().LstBusqueda(); }

    // A key typed in the text box: its KeyPress, then what the box does
    // with a code the handler let through.
    void teclear(int keyAscii);
    void teclear(const std::string &teclas);

    int elegidos = 0;           // CodigoSeleccionado raised
    std::string codigoAlElegir; // `codigo` as the host's handler read it
};

} // namespace lookuptest
