#include "print_data/textos_rtf.h"

#include "platform/runtime/strings.h"

namespace ModGlobal {

std::string QuitaAcentosRtf(std::string &texto)
{
    // Escapes whose apostrophe was lost on the way ("\e9" for "\'e9") would
    // print as a stray code; the plain vowel reads better than nothing.
    static const char *const escapes[][2] = {{"\\e1", "a"}, {"\\e9", "e"}, {"\\ed", "i"}, {"\\f3", "o"}, {"\\fa", "u"}};
    for (const auto &e : escapes)
        texto = rt::Replace(texto, e[0], e[1], 1, -1, rt::CompareMode::Text);
    return texto;
}

bool TieneApostrofo(const std::string &texto)
{
    return rt::InStr(1, texto, "'") > 0;
}

} // namespace ModGlobal
