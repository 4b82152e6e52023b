/*
 * Reads the workstation's font, font size and style number from the style ini file. Each key comes
 * from a section built from the upper-cased user and database names followed by the key's name.
 * Every reading runs as its own step whose errors are ignored, so a key that fails leaves the
 * default font or size, or the previous style.
 */
#include "forms/config_estilo.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_ini.h"

namespace ModGlobal {
namespace {
const char *const kArchivoIni = "zo000do.ini";
}

std::string SeccionEstilo(const std::string &usuario, const std::string &base, const std::string &clave)
{
    return rt::UCase(usuario) + "_" + rt::UCase(base) + clave;
}

ConfigEstilo LeerConfigEstilo(const std::string &usuario, const std::string &base, std::int16_t estiloAnterior)
{
    ConfigEstilo config;
    config.estilo = estiloAnterior;
    Dll_Ini ini;
    // Nothing is reported: a step that fails leaves its value as it was.
    rt::StepRunner paso([](const rt::Error &) { return vb::Ignore; });
    paso([&] {
        config.fuente = rt::Trim(ini.LeeIni(kArchivoIni, SeccionEstilo(usuario, base, "Font"), "Font", "Segoe UI"));
    });
    paso([&] {
        std::string texto =
            rt::Trim(ini.LeeIni(kArchivoIni, SeccionEstilo(usuario, base, "FontSize"), "FontSize", "9"));
        config.tamanoFuente = rt::Val(texto);
    });
    paso([&] {
        std::string texto = ini.LeeIni(kArchivoIni, SeccionEstilo(usuario, base, "Styles"), "Styles", "4");
        // The style goes through Val and then CInt. A number beyond 16 bits makes CInt fail, and
        // the ignored step leaves estiloAnterior in place.
        config.estilo = rt::CInt(rt::Variant(rt::Val(texto)));
    });
    return config;
}

} // namespace ModGlobal
