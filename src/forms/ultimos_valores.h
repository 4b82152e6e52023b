// The last values of a form's controls, kept per form, context and user in
// TA_CONFIG_FORM: written when the form closes, put back when it opens. The
// same two routines store and apply the named templates (plantillas.h), whose
// context holds "@" and whose rows belong to no user.
#pragma once

#include <functional>
#include <string>

namespace forms {
class FormularioGuardable;
}

namespace ModGlobal {

// Replaces the saved rows of the form key (the form's Name followed by
// `OtrosParametros`) and user with the form's current values; with
// `OnlyObjectName`, only the rows of the control of that name. List boxes
// are saved only with `GrabarListas`. The old rows go only when every new
// row is written: a refused statement leaves them, and the connection's
// error list says why.
void GrabaUltimosValoresDB(forms::FormularioGuardable &Form, const std::string &OtrosParametros,
                           const std::string &OnlyObjectName, bool GrabarListas = false);

// Puts the saved values back into the controls (only the control named
// `OnlyObjectName` when given) and, for an empty context, the form's position
// and size, kept on the screen. A control that refuses its value is left as
// it was and the others go on.
void RecuperaUltimosValoresDB(forms::FormularioGuardable &Form, const std::string &OtrosParametros,
                              const std::string &OnlyObjectName);

// Where the restore hands its timing notes (label, time of day in seconds
// when it started, detail). The start-up timing log records nothing, so
// nothing is installed by default; tests look at the counts in the notes.
using RegistroRendimiento = std::function<void(const std::string &, float, const std::string &)>;
void setRegistroRendimiento(RegistroRendimiento registro);

} // namespace ModGlobal
