// VerificaConexion: the program's start-up connection and login. In one pass
// it shows the notice window, takes the start-up keys, opens the shared
// connection and the statistics database, hands the connection to the lookup
// and print-destination objects, loads the settings, checks the user (with up
// to three login dialogs), writes this run's entry row and closes the notice.
// Whatever it cannot get past ends the program at once (rt::EndProgram): no
// unload, no exit time, nothing released.
#pragma once

#include "platform/runtime/variant.h"

#include <string>
#include <vector>

namespace ModGlobal {

struct ClavesInicio;

// Values of the start-up that the rest of the program reads.
struct ValoresInicio
{
    // "FlatToolbars" of the workstation's section of "ZO000do.INI" (default 1), a Double.
    rt::Variant gFlatToolbars;
    // The program's help file; kept, nothing opens it yet.
    std::string ArchivoAyuda;
};
ValoresInicio &valoresInicio();

// The program's own command line: its arguments joined by one blank. The
// program gives them at start; the start-up reads them when it is given no
// command text.
void setArgumentosPrograma(const std::vector<std::string> &argumentos);
std::string LineaComando();

// `UltimoValor` lets a blank command text be built from the workstation's
// connection section of "ZO000do.INI"; `Parametros` is the command text
// (empty: the program's command line); `ConnString` is handed to the
// connection and receives the Oracle connection text; `lCursor` is the cursor
// location of the connection. An open shared connection is kept as it is: no
// key is read, and the settings, the user check and the entry row still run.
void VerificaConexion(bool UltimoValor, const std::string &Parametros, std::string &ConnString, long lCursor);

// The same start from keys already read, for a caller that has them as
// values (the report request moving to a further database and back).
void VerificaConexion(const ClavesInicio &Claves, std::string &ConnString, long lCursor);

} // namespace ModGlobal
