// The error row: one row of AUX_ERR for each statement batch the database
// refused, with the text, the error and who ran it.
#pragma once

#include <cstdint>
#include <string>

namespace ModGlobal {

// Appends the row. An empty `proceso` becomes the executable name, in the
// caller's variable too. The description is stored blank-filled to exactly
// 250 characters. Every step is skipped silently when it fails.
void RegistrarErrorAux(const std::string &sentencia, std::string &proceso, std::int32_t error,
                       const std::string &descripcion);

} // namespace ModGlobal
