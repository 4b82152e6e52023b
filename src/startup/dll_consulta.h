// Dll_Consulta: the shared selection-list object of the lookups. Its window
// is not part of this program yet; the start-up gives it the connection, the
// active flag and the path of the lookup definitions file, and it keeps them.
#pragma once

#include <string>

class Dll_Consulta
{
public:
    // The one instance of the run.
    static Dll_Consulta &shared();

    // The shared connection's text. It holds the database password: it is
    // never written to a log, a message or the screen.
    std::string CadenaConexion;
    bool Activa = false;
    // Full path of the lookup definitions file ("consultas.kvx").
    std::string ArchivoConsultas;
};
