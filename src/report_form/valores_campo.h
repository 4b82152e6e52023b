// Values of the filter fields that pass the field's own checks but that the
// request cannot work with: a control character (a NUL cuts the statement
// text), a date with no next day, a branch that is no whole number, a range
// that is no amount. Each gets a message before anything runs.
#pragma once

#include <string>

namespace report_form {

// The message for `texto` typed in the field `clave` (its DataField, any case),
// or an empty text when the request can use it.
std::string ValorCampoInvalido(const std::string &clave, const std::string &texto);

} // namespace report_form
