// The start-up keys: the "@" keys of the command text that starts the program
// ("@Server=...;@DbName=...;@Usuario=...;"), read into a structure of values,
// and the rules that turn those values into the login values. The report
// request starts a further database with values, not a text, so both roads
// meet here.
#pragma once

#include <optional>
#include <string>

namespace data {
struct LoginValues;
}

namespace ModGlobal {

struct ClavesInicio
{
    std::string ParametroAdicional;            // "@ParametroAdicional": the run mode ("" when missing)
    std::optional<std::string> Menu;           // "@Menu": read, of no use here
    std::string Servidor;                      // "@Server"
    std::string DbName;                        // "@DbName"
    std::string Usuario;                       // "@Usuario": the login-user text
    std::optional<std::string> UsuarioLogeado; // "@UsuarioLogeado"
    std::optional<std::string> Password;       // "@Password"; missing keeps the logged password
    std::optional<std::string> Caja;           // "@Caja"; missing gives "1"
};

// The value of one key, or nullopt when the key is not in the text. The key
// is found as plain text, ignoring letter case, at its first occurrence
// anywhere (so "@Usuario" also matches the start of "@UsuarioLogeado"); the
// value runs to the next ";" (without one, as many characters as the key
// has), loses every "=" and is trimmed.
std::optional<std::string> ValorClave(const std::string &Texto, const std::string &Clave);

// Every key of the text; text after the last pair is ignored.
ClavesInicio LeeClaves(const std::string &Texto);

// The command text built from the workstation's connection section of
// "ZO000do.INI" (server, database, and the encoded user and password).
std::string TextoConexionIni();

// Puts the keys into the login values: the run mode, the cash box, the
// application user and, when "@Password" is given, its password. A password
// equal to the database name (how the suite's menu starts this program after
// checking the user itself) becomes "* *": the start-up then takes it from
// the user's stored row. For the database-name user that password is the
// database's own, so it is kept as given.
void AplicaClaves(const ClavesInicio &Claves, data::LoginValues &Login);

// The host of a server text: what follows the first "/", cut before the first
// ":" ("SRV:1433" -> "SRV", "tcp/host:1433" -> "host"). A text naming the
// embedded database ("sqlite:<folder>") is a folder and passes whole.
std::string HostDeServidor(const std::string &Servidor);

// The workstation key: upper-case machine name, "|", upper-case user name,
// trimmed. A key longer than 50 characters keeps its first 41, then "~" and
// eight hexadecimal digits of a digest of the whole key: 50 in all, and still
// one per machine and user.
std::string PuestoDeTrabajo();

} // namespace ModGlobal
