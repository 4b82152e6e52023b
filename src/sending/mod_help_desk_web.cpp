/*
 * Builds the budget-file link for the web site and the scrambled id it carries.
 * GenerarLinkPresupuesto takes the site address from LeerAjustesEnvios and the database number
 * from the DATABASE_ID_WEB setting. CodificarId pads each character of the id with two random
 * digits, and the character's place among the three rotates.
 */
#include "sending/mod_help_desk_web.h"

#include "platform/runtime/numbers.h"
#include "platform/runtime/random.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"
#include "sending/ajustes_envios.h"
#include "services/config_store.h"

namespace modHelpDeskWeb {

namespace {

constexpr const char *BaseDatosWebPorDefecto = "106";

char DigitoAlAzar()
{
    // Int truncates Rnd() * 9, giving 0 to 8 while Rnd stays below 1, so the digit runs from '1'
    // to '9'.
    return static_cast<char>('1' + static_cast<int>(rt::Int(rt::Rnd() * 9.0f)));
}

} // namespace

std::string GenerarLinkPresupuesto(const std::string &Id, const std::string &Segundo, bool /*Ignorado*/)
{
    std::string baseDatos = rt::Trim(ModGlobal::Cfg("DATABASE_ID_WEB"));
    if (baseDatos.empty())
        baseDatos = BaseDatosWebPorDefecto;
    return envios::LeerAjustesEnvios().SitioWeb + "/ac/budget_file?id=" + CodificarId(Id) + "&ib=" + baseDatos +
           "&idc=" + rt::Trim(Segundo);
}

std::string CodificarId(const std::string &Id)
{
    std::string resultado;
    std::size_t grupo = 0;
    // An account code is a text: a letter outside ASCII is one character of
    // the id, and stays whole inside its group.
    for (std::size_t i = 0; i < Id.size(); i += rt::utf8::charLength(Id, i), ++grupo) {
        const std::string caracter = Id.substr(i, rt::utf8::charLength(Id, i));
        const char primero = DigitoAlAzar();
        const char segundo = DigitoAlAzar();
        // For example, "AB" with the digits 3,7 and then 5,2 gives "A37" followed by "5B2".
        switch (grupo % 3) {
        case 0:
            resultado += caracter + primero + segundo;
            break;
        case 1:
            resultado += primero + caracter + segundo;
            break;
        default:
            // A std::string is built here because adding two chars would add their codes as
            // numbers instead of joining them.
            resultado += std::string{primero, segundo} + caracter;
            break;
        }
    }
    return resultado;
}

} // namespace modHelpDeskWeb
