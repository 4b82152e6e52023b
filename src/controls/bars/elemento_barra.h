// One item of a bar, with the values of a clean slot.
#pragma once

#include "controls/bars/colores.h"
#include "controls/bars/elemento.h"

#include <cstdint>
#include <string>

namespace bars {

struct ElementoBarra
{
    std::string Nombre;
    std::string Titulo;
    std::string Ayuda;
    std::string ArchivoIcono;
    std::string ArchivoIconoHover;
    std::string ArchivoIconoDeshabilitado;
    std::string UltimoPngDibujado;
    Color UltimoColorDibujado = -1;
    bool Visible = false;
    bool Habilitado = true;
    std::int32_t Contador = 0;
    // The report toolbar's record has no attention or check fields; they stay
    // at these values there.
    bool Atencion = false;
    Color ColorAtencion = RGB(220, 64, 64);
    bool Marcable = false;
    bool Marcado = false;
    bars::Imagen Imagen;
    bool PngCargado = false;
};

} // namespace bars
