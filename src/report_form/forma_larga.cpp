// The driver's long form writes a subreport and its own selection as one
// text, "name|selection". This is the one place that reads or writes that
// text: the long form's callers and doubles meet it here, and everything
// else carries the two apart.
#include "report_form/rt_crystal2.h"

namespace RT_Crystal2 {

Subreporte SubreporteDeTexto(const std::string &Texto, bool AdmiteSeleccion)
{
    const auto barra = Texto.find('|');
    if (!AdmiteSeleccion || barra == std::string::npos)
        return {Texto, std::nullopt};
    return {Texto.substr(0, barra), Texto.substr(barra + 1)};
}

std::string TextoDeSubreporte(const Subreporte &Sub)
{
    return Sub.Seleccion ? Sub.Nombre + "|" + *Sub.Seleccion : Sub.Nombre;
}

} // namespace RT_Crystal2
