#include "transfer/reserva_nombre.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>

namespace reserva {

namespace {

constexpr std::size_t Digitos = 16;

std::string hexadecimal(std::uint64_t valor)
{
    char texto[Digitos + 1];
    std::snprintf(texto, sizeof texto, "%016llx", static_cast<unsigned long long>(valor));
    return texto;
}

// The id of a claim of this prefix, "" when `entrada` is no such claim.
std::string idDe(const std::string &entrada, const std::string &prefijo)
{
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
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : nombre) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return "subiendo-" + hexadecimal(hash) + "-";
}

std::string Nueva(const std::string &nombre)
{
    static std::mt19937_64 azar{[] {
        std::random_device fuente;
        std::seed_seq semilla{fuente(), fuente(), fuente(), fuente()};
        return std::mt19937_64(semilla);
    }()};
    return Prefijo(nombre) + hexadecimal(azar());
}

Estado Mirar(const std::vector<std::string> &nombres, const std::string &nombre, const std::string &propia)
{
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
        if (mia.empty() || id > mia)
            superada = true;
    }
    if (!otras)
        return Estado::Libre;
    return superada ? Estado::Ceder : Estado::Esperar;
}

} // namespace reserva
