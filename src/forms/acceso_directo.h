// AccesoDirecto: the desktop shortcut of the login dialog ("Crear Acceso
// Directo"): a desktop entry that starts the program with the typed
// connection on its command line. The typed texts travel as one quoted
// argument of the entry's Exec key, so no character of them can add a
// command or an argument; the password is never written.
#pragma once

#include <string>

namespace AccesoDirecto {

// The program's command-line text for the connection, with the password,
// mode, logged user and cash-desk keys present and empty.
std::string Argumentos(const std::string &servidor, const std::string &base, const std::string &usuario);

// One argument of an Exec key: double-quoted, with '"', '`', '$' and '\'
// escaped and '%' doubled, as the desktop entry rules ask.
std::string ArgumentoExec(const std::string &argumento);
// A value of string type in a desktop entry file (backslash, line breaks and
// tab escaped; a leading blank kept).
std::string ValorCadena(const std::string &valor);
// The whole desktop entry.
std::string Contenido(const std::string &nombre, const std::string &ejecutable, const std::string &argumentos);

// Writes "<program title>.desktop" in the desktop folder and tells the
// operator; when it exists already, only says so. Every failing step shows
// its error and the next step goes on.
void Crear(const std::string &servidor, const std::string &base, const std::string &usuario);

} // namespace AccesoDirecto
