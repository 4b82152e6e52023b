// The entries of a remote folder from the server's listing text: MLSD lines
// ("type=file;size=3;modify=20261212190000; name") and, from servers that
// refuse MLSD, LIST lines in the Unix "ls -l" form or the DOS form.
#pragma once

#include "platform/ftp/ftp_reply.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace listado_ftp {

struct Entrada
{
    std::string nombre;
    bool carpeta = false;
    std::int64_t tamano = 0;
    std::uint64_t tiempo = 0; // file time of the last change, universal time
};

// The current folder and its parent ("cdir", "pdir") are left out.
std::vector<Entrada> LeerMlsd(const std::string &texto);
// `hoy` (the universal date of the listing) dates Unix lines that carry an
// hour instead of a year ("Dec 20 10:00", what "ls -l" writes for the last six
// months): the latest such day not after `hoy`, so in January it is last
// year's December. A symbolic link's row ("enlace -> destino.pdf") is named by
// the link's own name, the name the server takes it by.
std::vector<Entrada> LeerList(const std::string &texto, std::chrono::year_month_day hoy);
std::optional<Entrada> LeerLineaList(const std::string &linea, std::chrono::year_month_day hoy);
// The names of an NLST listing, one a line. A server that answers with the
// folder's path before each name ("/carpeta/nombre") gives the part after
// its last "/": no name holds one.
std::vector<std::string> LeerNlst(const std::string &texto);

// The cap a server gave its listings in an earlier reply: how many entries,
// and its words then. 0 entries while none is known.
struct Tope
{
    std::size_t entradas = 0;
    std::string palabras;
};

// The server's words when a listing of `entradas` entries, whose request's
// replies are `respuestas`, may have been cut short: a reply that says so
// ("226 Output truncated to 2000 matches", whole), or, when the count
// reached the cap such a reply gave before (`tope`, learned here), that
// reply. Nothing when the listing came whole.
std::optional<std::string> Recortado(const std::vector<ftp::Reply> &respuestas, std::size_t entradas, Tope &tope);

// "*.*" matches every name; any other pattern is a wildcard ("*", "?")
// matched without regard to case.
bool CoincideFiltro(const std::string &nombre, const std::string &filtro);

} // namespace listado_ftp
