// What a click on each report kind leaves enabled (or shown), per kind and
// column: in sales mode (V), purchases mode (C), both or neither (-). Two
// units in the list, cost centres in use, no per-unit box ticked. The option
// rules are held to it, and so is the table of kinds they read.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace resultadotipos {

inline const char *const kTabla[] = {
    /* 0 */ "V C|-|-|-|-|-|V C|V C|V C|-|V C|V|V|V C|V C|V C|V C|V C",
    /* 1 */ "-|-|-|-|-|-|V C|V C|-|-|V|V|-|V C|V C|V C|V C|V C",
    /* 2 */ "-|V C|-|-|-|-|-|-|-|V C|-|-|-|-|V C|V C|V C|V C",
    /* 3 */ "-|-|-|-|-|-|-|-|-|-|-|-|-|-|V C|V C|V C|-",
    /* 4 */ "-|-|V C|-|-|-|V C|V C|-|-|-|-|-|V C|V C|V C|V C|V C",
    /* 5 */ "-|-|-|-|-|-|-|-|-|-|-|-|V|-|V C|V C|V C|-",
    /* 6 */ "-|-|-|V C|-|-|-|-|-|-|-|-|-|-|-|V C|V C|V C",
    /* 7 */ "-|-|-|V C|V|-|-|-|-|-|V|-|-|-|-|V C|V C|V C",
    /* 8 */ "-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|V C|V C|-",
    /* 9 */ "-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|V C|V C|-",
    /* 10 */ "-|-|-|V|V|-|-|-|-|-|V C|-|-|-|-|V C|V C|V C",
    /* 11 */ "-|-|-|V|-|-|-|-|-|-|-|-|-|-|-|V C|V C|V C",
    /* 12 */ "-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-",
    /* 13 */ "-|-|-|-|V|V|-|-|-|-|-|-|-|-|-|V C|V C|-",
    /* 14 */ "-|-|-|-|V|V|-|-|-|-|-|-|-|-|-|V C|V C|-",
    /* 15 */ "-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|V C|V C|-",
    /* 16 */ "-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|V C|V C|V C",
    /* 17 */ "-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|V C|V C|-",
};

inline std::vector<std::string> celdas(const char *fila)
{
    std::vector<std::string> out;
    std::stringstream s(fila);
    std::string celda;
    while (std::getline(s, celda, '|'))
        out.push_back(celda);
    return out;
}

} // namespace resultadotipos
