// ArchivoBases: the readers of the registered-connections file "BASES.TXT"
// behind the login dialog's list and look-ups, and the connection key that
// names each record. A failing read goes to the common error dialog under the
// routine name the dialog has always used.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Error;
}

// One record as it stands in the file (UTF-8), password in stored form.
struct RegistroBase
{
    std::string clave;
    std::string base;
    std::string usuario;
    std::string password;
    std::string servidor;
};

class ArchivoBases
{
public:
    // Receives a failing read's error and the routine name; answers a
    // message-box code. By default the common error dialog.
    using Manejador = std::function<int(const rt::Error &, const std::string &rutina)>;

    explicit ArchivoBases(Manejador manejador = {});

    // The file in the program folder, found without regard to letter case;
    // "BASES.TXT" there when none exists yet.
    static std::string Ruta();

    // The key of a connection: upper-cased trimmed database, " / ", and the
    // upper-cased trimmed server cut before its first ":" (the port). An
    // embedded database's server ("sqlite:<folder>") is a folder, never cut.
    static std::string ClaveConexion(const std::string &baseDeDatos, const std::string &servidor);
    static bool EsServidorIncrustado(const std::string &servidor);

    struct Lista
    {
        std::vector<std::string> claves; // in file order, blank keys left out
        bool completa = false;           // the reading ran to its end (the first entry is then selected)
    };
    // The list of the login dialog. Errors: Abort leaves, Retry reads the
    // failing statement again, Ignore goes on, any other answer leaves.
    Lista Claves();

    // The first record whose trimmed key equals the trimmed `nombre`, its
    // password decoded. Any error ends the look-up, whatever the answer.
    std::optional<RegistroBase> DatosBase(const std::string &nombre);

    // The five fields of the last record read (kept between reads, as a
    // partly read record leaves the fields it did not reach untouched).
    const RegistroBase &ultimoLeido() const { return ultimo_; }

private:
    int manejar(const rt::Error &error, const std::string &rutina);

    Manejador manejador_;
    RegistroBase ultimo_;
};
