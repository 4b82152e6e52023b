// Text measurement with Qt's font metrics, converted to twips.
#pragma once

#include "controls/bars/medidor_texto.h"

class QFont;

namespace bars {

QFont fuenteQt(const Fuente &fuente);

class MedidorQt : public MedidorTexto
{
public:
    explicit MedidorQt(double twipsPorPixel) : twipsPorPixel_(twipsPorPixel) {}
    float ancho(const Fuente &fuente, const std::string &texto) const override;
    float alto(const Fuente &fuente, const std::string &texto) const override;

private:
    double twipsPorPixel_;
};

} // namespace bars
