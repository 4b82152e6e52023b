// A folder every user writes into, as TEMP or TMP may name one, with a
// victim's folder beside it whose files a planted link would reach: the
// fixture of the tests of the user's own working files.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>

namespace ownfilestest {

void escribir(const std::string &path, const std::string &texto);

// Made with the victim's folder under a new folder of the test's own, and
// put away with the environment (TEMP, TMP, HOME, XDG_CACHE_HOME) as it was.
class Escena
{
public:
    Escena();
    ~Escena();
    Escena(const Escena &) = delete;
    Escena &operator=(const Escena &) = delete;

    // A new folder of mode `modo` (0777, 01777 ...) under the test's folder.
    std::string nuevaCompartida(mode_t modo);
    // A real folder of the user's, mode 0700.
    static bool esPropia(const std::string &path);
    // Gives `path` to the user "nobody" (made first as a 0700 folder when
    // `carpeta`); false, and nothing made, when this process cannot (not root).
    static bool deOtro(const std::string &path, bool carpeta);
    // The victim's folder holds what it held at the start, byte for byte.
    bool victimaIntacta() const;

    std::string base_;    // the test's folder
    std::string victima_; // the victim's folder: "notas.txt" and "datos/"

private:
    std::map<std::string, std::string> contenido() const;
    std::map<std::string, std::string> inicial_;
    std::map<std::string, std::optional<std::string>> entorno_;
    int serie_ = 0;
};

class CarpetaCompartida : public ::testing::Test, public Escena
{
};

} // namespace ownfilestest
