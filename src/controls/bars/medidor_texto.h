// Text measurement in twips, behind an interface so that the arrangement can
// be tested with fixed widths instead of whatever fonts a machine has.
#pragma once

#include <string>

namespace bars {

struct Fuente;

class MedidorTexto
{
public:
    virtual ~MedidorTexto() = default;
    virtual float ancho(const Fuente &fuente, const std::string &texto) const = 0;
    virtual float alto(const Fuente &fuente, const std::string &texto) const = 0;
};

// Every character the same width, every line the same height (UTF-8 aware).
class MedidorFijo : public MedidorTexto
{
public:
    explicit MedidorFijo(float anchoCaracter = 120.0f, float altoLinea = 300.0f)
        : anchoCaracter_(anchoCaracter), altoLinea_(altoLinea)
    {
    }
    float ancho(const Fuente &fuente, const std::string &texto) const override;
    float alto(const Fuente &fuente, const std::string &texto) const override;

private:
    float anchoCaracter_;
    float altoLinea_;
};

} // namespace bars
