// The claim of a new file's name in a remote folder, judged from the
// folder's listings and the server's answers on the name (below). A claim
// is an empty file beside the name,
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
// look, begun after, finds the file (its listing, or its SIZE or MDTM where
// listings never show that name). This holds on any server that lists
// what it stored, whatever its MKD or RNTO answer, since no command has to
// be refused for the claim to hold.
//
// A listing only ever says a name is free by leaving it out, and a listing
// may leave out what is there: one cut short at the server's cap, one that
// hides names beginning with ".", one in another encoding (a Latin-1
// server lists the client's UTF-8 bytes as other characters). So the name
// is taken when any answer says it is there (an entry of the listing, or
// SIZE or MDTM of the exact name answering 213), and free only when the
// listing came whole and no answer says it is there. `Reserva` holds that
// decision, the two listings in a row included, apart from any server.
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

// Whether a listing of the claims of a name alone (NLST of "<prefix>*", on
// a server that lists a pattern) may stand for the folder's listing:
// `listadas`, that listing, shows this client's claim `propia`, and SIZE or
// MDTM answered 213 for that claim (`exactaDePropia`). The listing then
// shows every claim of the name, and the answers on the name say what the
// folder's listing would of it: the look that may be the second free one
// asks them, begun after the first listing ended.
bool BastanLasReservas(const std::vector<std::string> &listadas, const std::string &propia, bool exactaDePropia);

// One look at the folder: the answers on the exact name and a listing, each
// when it was asked for (Reserva::PideExacta, Reserva::PideListado).
struct Vista
{
    bool preguntada = false; // SIZE and MDTM of the exact name were asked
    bool existe = false;     // and one of them answered 213
    bool listada = false;    // the folder (or the claims and the name) was listed
    bool entera = true;      // the listing came whole: no reply said it was cut, its count is not at the server's cap
    std::vector<std::string> nombres; // its entries, each exactly as the server gave it
};

enum class Paso {
    Reclamar,     // store the claim, then look again at once
    MirarOtraVez, // look again at once (the first of two free listings)
    Guardar,      // store the file, the claim held; then let the claim go
    Ceder,        // let the claim go, pause, look again
    Esperar,      // keep what is held, pause, look again
    Ocupado,      // the name is taken: let any claim go; the next name may be tried
    SinVer,       // the listing does not show the claim just stored: let it go and fail
    Recortado,    // the listing was cut short: let any claim go and fail
};

// The claim of one name by one client, from its first look to its last.
// The name is claimed at once, unless this client let its claim go for
// another one, which it then waits to see gone. With the claim held each
// look lists the folder, and the look that may be the second free one in a
// row asks SIZE and MDTM of the name too: it begins after the first listing
// ended, so it finds a file another client stored meanwhile even where the
// listings never show that name, and a file that was there all along.
class Reserva
{
public:
    explicit Reserva(std::string nombre, std::string propia = {});
    const std::string &Propia() const { return propia_; }
    // Whether the next look must list the folder.
    bool PideListado() const { return retenida_ || cedida_; }
    // Whether the next look must ask SIZE and MDTM of the name.
    bool PideExacta() const { return retenida_ && libres_ >= 1; }
    // The next step after `vista`; `vencido` once the wait for another
    // client's claim ran out (the name then counts as taken).
    Paso Ver(const Vista &vista, bool vencido);

private:
    std::string nombre_;
    std::string propia_;
    bool retenida_ = false; // the claim is stored (Reclamar said so, nothing let it go)
    bool cedida_ = false;   // let go for another claim
    int libres_ = 0;        // listings in a row that found the name free with the claim held
};

} // namespace reserva
