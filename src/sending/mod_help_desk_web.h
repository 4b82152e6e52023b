// modHelpDeskWeb: the link to a budget file on the suite's web site. The
// site is given the account in a scrambled form, so that a customer reading
// the link cannot simply step through the ids of other customers.
#pragma once

#include <string>

namespace modHelpDeskWeb {

// The site's address (setting "SitioWeb" of "Envios"), "/ac/budget_file?id=",
// the scrambled `Id`, "&ib=" and the site's database number (setting
// "DATABASE_ID_WEB", "106" when missing or blank), "&idc=" and the trimmed
// `Segundo`. The third argument is not used; callers pass false.
std::string GenerarLinkPresupuesto(const std::string &Id, const std::string &Segundo, bool Ignorado = false);

// Three characters for each character of `Id`: the character and two digits
// from 1 to 9 drawn from the program's random sequence. The character stands
// first in groups 1, 4, 7..., second in groups 2, 5, 8... and third in
// groups 3, 6, 9...
std::string CodificarId(const std::string &Id);

} // namespace modHelpDeskWeb
