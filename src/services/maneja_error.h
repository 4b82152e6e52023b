// ManejaError: the common error dialog of the program. A routine that traps an
// error hands it here with its own name; the operator's answer (Retry, Ignore,
// Abort...) comes back, and one line is appended to "KVERR.LOG" in the
// temporary folder.
#pragma once

#include <optional>
#include <string>

namespace rt {
class Error;
}

namespace ModGlobal {

// `botones` is a message-box style (vb:: codes), 18 when absent (Abort, Retry,
// Ignore, critical). The title is the error's source, " - " + `rutina` when
// given, then " Aviso al operador!!! - 2 ". Answers the button pressed, or 0
// without showing anything for error 0. Never raises: a log that cannot be
// written only loses its line.
int ManejaError(const rt::Error &error, std::optional<long> botones = std::nullopt,
                const std::optional<std::string> &rutina = std::nullopt);
int ManejaError(const rt::Error &error, const std::string &rutina);

// The log file the dialog writes to: "KVERR.LOG" in the folder that the
// environment names ("TMP" when "TEMP" is set), else the temporary folder.
std::string ArchivoLogErrores();

} // namespace ModGlobal
