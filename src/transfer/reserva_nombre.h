// The claim of a new file's name in a remote folder, judged from the
// folder's listing alone. A claim is an empty file beside the name,
// "subiendo-<hash>-<id>": the hash (64-bit FNV-1a of the name) says which
// name it claims, the id (64 random bits) whose claim it is. A client
// stores its claim, then lists the folder; it may store the name only when
// two listings in a row, the second asked for once the first came whole,
// show its own claim, no other claim of the name and no entry of the name.
// One listing is not enough: a server reads a folder's names, then each
// entry's facts as it sends them, leaving out an entry gone by then, so a
// listing read while another client stored the name and let its claim go
// can show neither. A listing does show every entry that was there
// throughout. Two clients can never both store the name: each keeps its
// claim from before its first listing until its file is stored; take the
// one whose claim came first. The other's first listing began after that
// claim was there: if the claim was still there when it ended, it shows;
// if it went before, the file was stored before, and the other's second
// listing, begun after, shows the file. This holds on any server that lists
// what it stored, whatever its MKD, RNTO or SIZE answer, since no command
// has to be refused for the claim to hold.
#pragma once

#include <string>
#include <vector>

namespace reserva {

// "subiendo-<16 hexadecimal digits of the name's hash>-": every claim of
// `nombre` starts so, and every copy of the program agrees on it.
std::string Prefijo(const std::string &nombre);
// A claim of `nombre` of this client's own: the prefix and a random id.
std::string Nueva(const std::string &nombre);

enum class Estado {
    SinVer,  // the listing does not show the claim just stored: it cannot say whether the name is free
    Tomado,  // an entry of the name is there
    Libre,   // the name may be stored (with a claim held) or claimed (without one)
    Esperar, // other claims, all older in rank than the one held: keep it and look again
    Ceder,   // another claim outranks the one held, or one is there while none is held: let go and look again
};

// The state of `nombre` in a folder listing `nombres` (each entry's name
// exactly as the server gave it), for the claim `propia` held ("" when
// none is held). Of two claims, the greater id keeps its place, so that
// clients meeting at once do not all let go.
Estado Mirar(const std::vector<std::string> &nombres, const std::string &nombre, const std::string &propia);

} // namespace reserva
