// The workstation's form look in "zo000do.ini": font, font size and style
// number, each key in its own section named after the operating-system user
// and the open database (upper case) followed by the key's name, for example
// [JUAN_EMPRESAFontSize].
#pragma once

#include <cstdint>
#include <string>

namespace ModGlobal {

struct ConfigEstilo
{
    std::string fuente = "Segoe UI";
    double tamanoFuente = 9;
    std::int16_t estilo = 4;
};

// The section of `clave` for that user and database.
std::string SeccionEstilo(const std::string &usuario, const std::string &base, const std::string &clave);

// Reads the three keys. Each reading is a step of its own: a style whose
// number does not fit in 16 bits leaves `estiloAnterior` in place, as a
// failed assignment did.
ConfigEstilo LeerConfigEstilo(const std::string &usuario, const std::string &base, std::int16_t estiloAnterior);

} // namespace ModGlobal
