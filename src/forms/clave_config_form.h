// What the save and the restore of form values share: the form key and user
// under which TA_CONFIG_FORM keeps a form's rows, the widths its columns are
// fitted to, and the text literal every value enters a statement as.
#pragma once

#include <string>

namespace forms::configform {

constexpr int AnchoFormulario = 100;
constexpr int AnchoColumna = 50; // USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD

// `texto` in exactly `ancho` characters (cut, or filled with blanks).
std::string Ajustar(const std::string &texto, int ancho);

// The fitted FORMULARIO and USUARIO of a form's rows: the form's Name
// followed by the context; the logged user, or nobody when the context holds
// "@" (templates are everyone's).
struct Clave
{
    std::string formulario;
    std::string usuario;
};
Clave ClaveDe(const std::string &nombreFormulario, const std::string &otrosParametros);

// The text between apostrophes, apostrophes doubled.
std::string Literal(const std::string &texto);

// The lookup key of one saved row: each part fitted as it was stored, then
// trimmed and in capitals, joined by "|".
std::string ClaveBusqueda(const std::string &tipo, const std::string &nombre, const std::string &dataField,
                          const std::string &propiedad);

} // namespace forms::configform
