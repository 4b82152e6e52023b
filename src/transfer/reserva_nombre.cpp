/*
 * Names claims and decides on them as the header describes. Prefijo hashes the name and Nueva
 * appends a random id. Mirar classifies one listing for the claim held. Reserva::Ver carries
 * retenida_, cedida_ and libres_ from one look to the next and turns each Mirar verdict into the
 * next Paso.
 */
#include "transfer/reserva_nombre.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <utility>

namespace reserva {

namespace {

constexpr std::size_t Digitos = 16;

std::string hexadecimal(std::uint64_t valor)
{
    char texto[Digitos + 1];
    // The id is zero-padded lowercase, exactly the form idDe accepts, so every id has 16 digits.
    std::snprintf(texto, sizeof texto, "%016llx", static_cast<unsigned long long>(valor));
    return texto;
}

// The id of a claim of this prefix, "" when `entrada` is no such claim.
std::string idDe(const std::string &entrada, const std::string &prefijo)
{
    // An entry must be exactly the prefix plus 16 characters, so the name itself, or a longer name
    // that begins with the prefix, is never taken for a claim.
    if (entrada.size() != prefijo.size() + Digitos || entrada.compare(0, prefijo.size(), prefijo) != 0)
        return {};
    const std::string id = entrada.substr(prefijo.size());
    const bool hex =
        std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    return hex ? id : std::string();
}

} // namespace

std::string Prefijo(const std::string &nombre)
{
    // 64-bit FNV-1a over the name's bytes, so copies of the program that send the same bytes
    // compute the same prefix.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : nombre) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return "subiendo-" + hexadecimal(hash) + "-";
}

std::string Nueva(const std::string &nombre)
{
    // Seeded once, on the first call, from four random_device words; each later call draws the
    // next 64 bits.
    static std::mt19937_64 azar{[] {
        std::random_device fuente;
        std::seed_seq semilla{fuente(), fuente(), fuente(), fuente()};
        return std::mt19937_64(semilla);
    }()};
    return Prefijo(nombre) + hexadecimal(azar());
}

Estado Mirar(const std::vector<std::string> &nombres, const std::string &nombre, const std::string &propia)
{
    // The held claim must appear first: a listing that omits it counts as neither taken nor free.
    if (!propia.empty() && std::find(nombres.begin(), nombres.end(), propia) == nombres.end())
        return Estado::SinVer;
    if (std::find(nombres.begin(), nombres.end(), nombre) != nombres.end())
        return Estado::Tomado;
    const std::string prefijo = Prefijo(nombre);
    const std::string mia = propia.empty() ? std::string() : idDe(propia, prefijo);
    bool otras = false;
    bool superada = false;
    for (const auto &entrada : nombres) {
        const std::string id = idDe(entrada, prefijo);
        if (id.empty() || entrada == propia)
            continue;
        otras = true;
        // Ids of equal length in lowercase hex sort as strings in numeric order. With no claim
        // held, any other claim counts as outranking, so Mirar answers Ceder.
        if (mia.empty() || id > mia)
            superada = true;
    }
    if (!otras)
        return Estado::Libre;
    return superada ? Estado::Ceder : Estado::Esperar;
}

bool BastanLasReservas(const std::vector<std::string> &listadas, const std::string &propia, bool exactaDePropia)
{
    return exactaDePropia && std::find(listadas.begin(), listadas.end(), propia) != listadas.end();
}

Reserva::Reserva(std::string nombre, std::string propia)
    : nombre_(std::move(nombre)), propia_(propia.empty() ? Nueva(nombre_) : std::move(propia))
{
}

Paso Reserva::Ver(const Vista &vista, bool vencido)
{
    // Ending clears the held claim and the count of free listings; cedida_ stays as it was.
    const auto terminar = [this](Paso paso) {
        retenida_ = false;
        libres_ = 0;
        return paso;
    };
    if (vista.existe)
        return terminar(Paso::Ocupado);
    // On the first look nothing is held or ceded, so no listing was asked for and the name is
    // claimed at once.
    if (!PideListado()) {
        // Nothing says the name is there: claim it, and let the listings judge.
        retenida_ = true;
        libres_ = 0;
        return Paso::Reclamar;
    }
    if (!vista.listada)
        return terminar(Paso::SinVer);
    if (!vista.entera)
        return terminar(Paso::Recortado);
    // After ceding, no claim is passed, so any other claim still there gives Ceder, and with
    // nothing held that becomes Esperar.
    const Estado estado = Mirar(vista.nombres, nombre_, retenida_ ? propia_ : std::string());
    switch (estado) {
    case Estado::SinVer:
        return terminar(Paso::SinVer);
    case Estado::Tomado:
        return terminar(Paso::Ocupado);
    case Estado::Libre:
        if (!retenida_) {
            // The claim let go for is gone: claim again.
            cedida_ = false;
            retenida_ = true;
            libres_ = 0;
            return Paso::Reclamar;
        }
        // Two listings in a row, the second asked for once the first came
        // whole, and SIZE and MDTM asked after the first.
        if (++libres_ >= 2 && vista.preguntada)
            return Paso::Guardar;
        libres_ = 1;
        return Paso::MirarOtraVez;
    case Estado::Esperar:
        libres_ = 0;
        // Once the wait has run out, another claim that is still there makes the name count as
        // taken.
        return vencido ? terminar(Paso::Ocupado) : Paso::Esperar;
    case Estado::Ceder:
        libres_ = 0;
        if (vencido)
            return terminar(Paso::Ocupado);
        // Only a stored claim has anything to delete; without one, the client just waits for the
        // other claim to go.
        const bool soltar = retenida_;
        retenida_ = false;
        cedida_ = true;
        return soltar ? Paso::Ceder : Paso::Esperar;
    }
    // Reached only for a value outside the enumerators.
    return terminar(Paso::SinVer);
}

} // namespace reserva
