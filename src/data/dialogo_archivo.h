// DialogoArchivo: the file-open choice of the print library the data-access
// object used, over the dialog service. `Estado` reads True when the user
// gave no file (cancelled), which ends the operation that asked.
#pragma once

#include <string>

namespace data {

struct DialogoArchivo
{
    std::string Titulo;
    std::string Filtro; // description, "|", pattern
    std::string NombreArchivo;
    bool Estado = false;

    void Mostrar();
};

} // namespace data
