// The main window's public relays to the report control: set and read a
// property by name (Rp_Trelvox.CrystalAsignarValores / CrysLeerValores).
#pragma once

#include "platform/runtime/variant.h"

#include <string>

namespace report_form {

void CrystalAsignarValores(const std::string &Parametro, const rt::Variant &Valor);
// Empty after a failure, which is shown.
rt::Variant CrysLeerValores(const std::string &Parametro);

} // namespace report_form
