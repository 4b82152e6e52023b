/*
 * Builds the values a form's saved rows are keyed by. Every text is fitted to its column width
 * before use, so FORMULARIO, USUARIO and the lookup key match the cut or blank-filled text the
 * rows were stored with.
 */
#include "forms/clave_config_form.h"

#include "data/login_values.h"
#include "data/sql_value.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"

namespace forms::configform {

std::string Ajustar(const std::string &texto, int ancho)
{
    return Dll_Funciones().CompletaDerecha(texto, ancho);
}

Clave ClaveDe(const std::string &nombreFormulario, const std::string &otrosParametros)
{
    // A context holding "@" marks a template, so the user part is fitted from an empty string.
    const bool plantilla = otrosParametros.find('@') != std::string::npos;
    return {Ajustar(nombreFormulario + otrosParametros, AnchoFormulario),
            Ajustar(plantilla ? std::string() : data::loginValues().gUsuarioLogeado, AnchoColumna)};
}

std::string Literal(const std::string &texto)
{
    return data::SQLValue(rt::Variant(texto), "'");
}

std::string ClaveBusqueda(const std::string &tipo, const std::string &nombre, const std::string &dataField,
                          const std::string &propiedad)
{
    // Fitting first makes a name longer than its column find the cut text it was stored as.
    auto parte = [](const std::string &texto) { return rt::UCase(rt::Trim(Ajustar(texto, AnchoColumna))); };
    return parte(tipo) + "|" + parte(nombre) + "|" + parte(dataField) + "|" + parte(propiedad);
}

} // namespace forms::configform
