/*
 * Turns a yes/no text into a Boolean by upper-casing it and matching it whole against one of two
 * fixed word lists, the list being chosen by the default.
 */
#include "services/texto_a_booleano.h"

#include "platform/runtime/strings.h"

#include <algorithm>
#include <array>

namespace ModGlobal {

namespace {
constexpr std::array<const char *, 5> kFalsos = {"FALSE", "FALSO", "0", "NO", "N"};
constexpr std::array<const char *, 6> kVerdaderos = {"TRUE", "VERDADERO", "-1", "1", "SI", "S"};

template <std::size_t N> bool isOneOf(const std::string &upper, const std::array<const char *, N> &words)
{
    return std::any_of(words.begin(), words.end(), [&](const char *w) { return upper == w; });
}
} // namespace

bool TextoABooleano(std::string &texto, bool porDefecto)
{
    if (texto.empty())
        texto.push_back('0'); // it is empty: the text becomes "0"
    const std::string upper = rt::UCase(texto);
    // A text in neither list returns porDefecto itself: "YES" matches no word, so it gives true
    // with porDefecto true and false with it false.
    return porDefecto ? !isOneOf(upper, kFalsos) : isOneOf(upper, kVerdaderos);
}

bool TextoABooleano(const std::string &texto, bool porDefecto)
{
    // The copy takes the empty-to-"0" rewrite, so the caller's constant text stays as passed.
    std::string copy = texto;
    return TextoABooleano(copy, porDefecto);
}

} // namespace ModGlobal
