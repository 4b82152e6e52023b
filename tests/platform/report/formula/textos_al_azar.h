// Random texts drawn from a few characters, and their letters folded to
// lower case: what the tests of prefixes and ranges compare against.
#pragma once

#include <cctype>
#include <random>
#include <string>
#include <string_view>

namespace report::formula::test {

inline std::string textoAlAzar(std::mt19937 &azar, std::string_view letras, int desde, int hasta)
{
    const int largo = desde + int(azar() % unsigned(hasta - desde + 1));
    std::string t;
    for (int i = 0; i < largo; ++i)
        t += letras[std::size_t(azar() % letras.size())];
    return t;
}

inline std::string plegado(std::string t)
{
    for (char &c : t)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// Whether `texto` begins with `prefijo`, letter case ignored.
inline bool empiezaCon(const std::string &texto, const std::string &prefijo)
{
    return plegado(texto).rfind(plegado(prefijo), 0) == 0;
}

} // namespace report::formula::test
