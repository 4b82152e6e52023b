// The account lookup of the filter fields: an account of the chart of
// accounts found by its code or by its optional second code.
#pragma once

#include <string>

namespace adodb {
class Recordset;
}

namespace ModGlobal {

// True when `Cuenta` is an account's code or optional code. The first search
// is by code, or by optional code when `PorCodigoOpcional`; the second by the
// other. When found, `Cuenta` becomes the row's code (except when the second
// search found it by code, where it already was) and `PorCodigoOpcional`
// turns True when the second search found it by optional code. `rs` is left
// open on the search that found the row, or on the last, empty one; the
// caller closes it. `SoloLectura`: forward-only read-only, else dynamic
// optimistic. Nothing is trapped.
bool ExisteCuenta(std::string &Cuenta, adodb::Recordset &rs, bool SoloLectura, bool &PorCodigoOpcional);

} // namespace ModGlobal
