// A file's bytes into a byte column of an editable row, whole or in blocks.
// Neither routine lets an error out: a file that cannot be read gives the
// field no bytes.
#pragma once

#include <string>

namespace adodb {
class Field;
}

namespace ModGlobal {

void ArchivoACampo(adodb::Field &campo, const std::string &archivo);
// The remainder of the length by 1024 first, then blocks of 1024 bytes, each
// appended to the field in turn.
void ArchivoACampoPorBloques(adodb::Field &campo, const std::string &archivo);

} // namespace ModGlobal
