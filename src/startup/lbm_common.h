// LBM_Common: the writer of the registered-connections file "BASES.TXT" in the
// program folder, one record of five comma-separated fields a line (key,
// database, user, stored password, server), in the workstations' single-byte
// code page. The login dialog reads it back (archivo_bases.h).
#pragma once

#include "platform/runtime/variant.h"

#include <string>

namespace LBM_Common {

// Appends one record; the password is written in its stored form. The server
// field is "#" + server when `marcaOracle` is set, trimmed, then "/" + suffix
// + ":" when a suffix is given. No error trap: a file that cannot be written
// raises to the caller. Returns an empty value.
rt::Variant AgregarBaseRegistrada(const std::string &clave, const std::string &base, const std::string &usuario,
                                  const std::string &password, const std::string &servidor, const std::string &sufijo,
                                  const bool &marcaOracle);

} // namespace LBM_Common
