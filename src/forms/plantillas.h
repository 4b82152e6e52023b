// Named templates: sets of control values that any user stores under a name
// and applies later. A template is saved like a form's last values under the
// context "@" + prefix + "@" + name, so its rows belong to no user; the form's
// combo box `CboPlantilla` names the template and lists those of the prefix.
// Every step goes on when an earlier one fails, and nothing is shown here; a
// store or a deletion that the database refused is answered to the caller,
// which tells the operator: a template must never vanish silently.
#pragma once

#include <string>

namespace forms {
class FormularioGuardable;
}

namespace ModGlobal {

// The longest template name the prefix leaves room for in the stored key; a
// longer one would be cut and then share its rows with another template.
long LargoMaximoPlantilla(const std::string &Prefijo, const forms::FormularioGuardable &Form);

// Stores the form's values as the template named in CboPlantilla (replacing
// one of that name), fills the list again and shows the name back. Answers
// the database's description of why nothing was stored (a full disk, a
// refused statement), empty when the template is stored.
std::string GrabarPlantilla(const std::string &Prefijo, forms::FormularioGuardable &Form);
// Applies the template named in CboPlantilla; controls it has no row for keep their values.
void RecuperarPlantilla(const std::string &Prefijo, forms::FormularioGuardable &Form);
// What a deletion did: why the database could not delete the rows (empty
// when it could), and how many rows of the template it deleted (0: no
// template of that name was stored).
struct PlantillaEliminada
{
    std::string error;
    long filas = 0;
};
// Deletes the template named in CboPlantilla, whoever stored it, and fills
// the list again. The name is the one the template was stored under, blanks
// included; trailing blanks never count, as in every key of the table.
PlantillaEliminada EliminarPlantilla(const std::string &Prefijo, forms::FormularioGuardable &Form);
// Lists in CboPlantilla the templates of the prefix (any letter case), in
// the order of their keys, and shows "General"; with none stored the list
// holds "General" alone.
void CargarPlantillas(const std::string &Prefijo, forms::FormularioGuardable &Form);

} // namespace ModGlobal
