// The files of the Outlook companion route, all in the workstation's
// temporary folder: unique names for the log and the body, the body written
// and style sheets read as UTF-8, the log's dated lines, and the companion's
// output gathered line by line while it runs.
#pragma once

#include <string>

class QProcess;

namespace envios::outlook {

// The workstation's temporary folder (Dll_Equipo::CarpetaTemporal) ending in "/".
std::string GetWindowsTempFolder();

// The temporary folder, `prefijo`, "_", the date and time "yyyymmdd_hhnnss",
// "_", a random whole number from 0 to 1000000 and the extension (a "." put
// in front when it has none).
std::string TempFilePath(const std::string &prefijo, const std::string &Ext);

// Replaces the file with the UTF-8 byte-order mark followed by `txt`.
// Raises 3004 when the file cannot be written.
void SaveUtf8(const std::string &FilePath, const std::string &txt);

// The text of a UTF-8 file without its byte-order mark; a file that is not
// valid UTF-8 is read as Windows-1252. Raises 3002 when it cannot be opened.
std::string LeerUtf8(const std::string &path);

// Appends "yyyy-mm-dd hh:nn:ss | " + `s` + CR LF, creating the file when
// missing. Raises 75 when it cannot be written.
void AppendLogFile(const std::string &logPath, const std::string &s);

// Appends to `out` every whole line the process has written to its standard
// output so far, each followed by CR LF, then to `err` those of its standard
// error. Never waits: what is not there yet is left for the next call. Once
// the process has ended, a last line without its line feed is taken too.
void LeerSalidaProceso(QProcess &proceso, std::string &out, std::string &err);

} // namespace envios::outlook
