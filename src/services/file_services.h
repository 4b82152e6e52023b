// File services of the shared module: existence tests, a safe copy, paths
// relative to the program folder and opening a file or address with the
// program the desktop associates with it. Backslashes in paths are folder
// separators.
#pragma once

#include <string>

namespace ModGlobal {

// True when the file opens for reading. A path between double quotes names
// no file here (the quotes are part of the name).
bool ExisteArchivo(const std::string &Ruta);
// The same with every double quote removed first.
bool ExisteArchivoSinComillas(const std::string &Ruta);

// Copies `Origen` (as given, quotes included) to `Destino`. The copy is
// written beside the destination and put in its place only when complete:
// a failure returns false and leaves an existing destination as it was.
bool CopiarArchivo(const std::string &Origen, const std::string &Destino);

// `Ruta` made absolute on the program folder: "" for two characters or
// fewer; a folder (no "." from the second character on) ends in a separator;
// a path beginning with "\\", "/" or a drive ("C:") stays where it points.
std::string RutaAbsoluta(const std::string &Ruta);

// Opens the file or address with its associated program; a text with a blank
// and no quote is quoted first. `Opcion` asks for a minimised window.
void EjecutarArchivo(const std::string &Archivo, bool Opcion);

} // namespace ModGlobal
