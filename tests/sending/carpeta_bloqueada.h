// A sending's export folder that cannot be made, as an office meets it: the
// temporary folder read-only, a plain file where one of its folders goes,
// or a full volume (a small tmpfs of the test's own, filled) at one of its
// four levels; mended again as the operator would before answering Retry.
// The cases run in a process of their own (several_programs.h), started in
// the operator's working folder, where files of the names a sending writes
// stand and must stay as they are.
#pragma once

#include "several_programs.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sendingtest {

enum class Bloqueo {
    SoloLectura,    // the temporary folder read-only
    ArchivoEnMedio, // a plain file where a folder of the export goes
    VolumenLleno,   // no room left on the temporary folder's volume
};

struct CasoBloqueo
{
    Bloqueo bloqueo;
    int nivel; // the level not made: 0 "E-MAILS", 1 "ENVIOS", 2 the date, 3 the time
    std::string nombre() const;
    // What the box says of the cause.
    std::string motivo() const;
};

// Read-only, a file in place of "E-MAILS", "ENVIOS" and the date, a full
// volume at each of the four levels.
std::vector<CasoBloqueo> casosBloqueo();

// How the process of the cases of `bloqueo` starts, in the working folder
// `trabajo`, its temporary folder `temporal` (a small volume of its own for
// a full one; a mount namespace for a read-only one as root, where a folder
// without write permission does not stop root).
testsupport::ProgramSetting inicioBloqueo(Bloqueo bloqueo, const std::string &temporal, const std::string &trabajo);
// Why the cases of `bloqueo` cannot run on this machine; "" when they can.
std::string bloqueoImposible(Bloqueo bloqueo);
// The cases of `bloqueo`, run by `enElProceso` in a process of their own,
// started in a working folder of a scratch folder made for them, TEMP and
// TMP naming the temporary folder it is given (with its final "/"); the
// test skipped, saying why, where the machine cannot block that way.
void casosEnSuProceso(Bloqueo bloqueo, const std::function<void(const std::string &temporal)> &enElProceso);
// How a case was answered, as a failure names it.
std::string respuestaDicha(int respuesta);

// In the process: the case made in `temporal` (today's levels above the one
// blocked are made first); the folder the sending cannot make, with its
// final "/".
std::string bloquear(const CasoBloqueo &caso, const std::string &temporal);
// Mended: the export folder can be made again.
void desbloquear(const CasoBloqueo &caso, const std::string &temporal);

// The operator's files of a working folder, planted with contents of their
// own; what changed since: "" when each is as planted and nothing was
// added, removed or replaced there.
class ArchivosDelOperador
{
public:
    ArchivosDelOperador(const std::string &carpeta, const std::vector<std::string> &nombres);
    std::string cambios() const;

private:
    std::string carpeta_;
    std::map<std::string, std::string> contenidos_;
};

// The names a report mailed in the next `segundos` seconds is written under
// ("hhnnss.RPT", "hhnnss.PDF").
std::vector<std::string> nombresDeReporte(int segundos);

} // namespace sendingtest
