// Named templates: sets of control values that any user stores under a name
// and applies later. A template is saved like a form's last values under the
// context "@" + prefix + "@" + name, so its rows belong to no user; the form's
// combo box `CboPlantilla` names the template and lists those of the prefix.
// Every step goes on when an earlier one fails, and nothing is shown: a
// refused statement is the data-access object's to report.
#pragma once

#include <string>

namespace forms {
class FormularioGuardable;
}

namespace ModGlobal {

// Stores the form's values as the template named in CboPlantilla (replacing
// one of that name), fills the list again and shows the name back.
void GrabarPlantilla(const std::string &Prefijo, forms::FormularioGuardable &Form);
// Applies the template named in CboPlantilla; controls it has no row for keep their values.
void RecuperarPlantilla(const std::string &Prefijo, forms::FormularioGuardable &Form);
// Deletes the template named in CboPlantilla, whoever stored it, and fills the list again.
void EliminarPlantilla(const std::string &Prefijo, forms::FormularioGuardable &Form);
// Lists in CboPlantilla the templates of the prefix (any letter case), in
// the order of their keys, and shows "General"; with none stored the list
// holds "General" alone.
void CargarPlantillas(const std::string &Prefijo, forms::FormularioGuardable &Form);

} // namespace ModGlobal
