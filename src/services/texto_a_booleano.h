// TextoABooleano: a yes/no text of a setting or a parameter to Boolean.
#pragma once

#include <string>

namespace ModGlobal {

// With `porDefecto` true only "FALSE", "FALSO", "0", "NO" and "N" give false;
// with it false only "TRUE", "VERDADERO", "-1", "1", "SI" and "S" give true
// (letter case ignored, blanks kept). An empty `texto` becomes "0" in the
// caller's variable first.
bool TextoABooleano(std::string &texto, bool porDefecto);
bool TextoABooleano(const std::string &texto, bool porDefecto);

} // namespace ModGlobal
