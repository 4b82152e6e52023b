#include "startup/clave_argumentos.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace ModGlobal {

namespace {

constexpr const char *Clave = "@password";

bool empiezaClave(const std::string &texto, std::size_t en)
{
    const std::size_t largo = std::strlen(Clave);
    if (en + largo > texto.size())
        return false;
    for (std::size_t i = 0; i < largo; ++i)
        if (std::tolower(static_cast<unsigned char>(texto[en + i])) != Clave[i])
            return false;
    return true;
}

} // namespace

void OcultaClaveEnArgumentos(int argc, char **argv)
{
    // The arguments as the command text reads them (joined by one blank),
    // with where each character lives, so that a value split by the shell is
    // wiped in every argument it reaches.
    std::string texto;
    std::vector<char *> lugar;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        if (!texto.empty()) {
            texto += ' ';
            lugar.push_back(nullptr); // the blank between two arguments is no memory of theirs
        }
        for (char *c = argv[i]; *c; ++c) {
            texto += *c;
            lugar.push_back(c);
        }
    }
    for (std::size_t en = 0; en < texto.size(); ++en) {
        if (!empiezaClave(texto, en))
            continue;
        std::size_t i = en + std::strlen(Clave);
        for (; i < texto.size() && texto[i] != ';'; ++i)
            if (lugar[i] && texto[i] != '=' && texto[i] != ' ')
                *lugar[i] = '*';
        en = i;
    }
}

} // namespace ModGlobal
