// What a date field's text holds, as the date mask leaves it: the mask keeps
// ten characters, with a blank for every digit not typed yet.
#pragma once

#include <string>

namespace ModGlobal {

enum class EstadoFecha
{
    Vacia,  // nothing typed: "", or only blanks and the mask's slashes
    Entera, // a day that exists, written day/month/year, with no blank in it
    Parcial // part of a date, or a date that does not exist ("31/02/2026")
};

// A digit blanked by the mask leaves a blank: " 1/03/2026" is part of the
// 31st, not the 1st, though the runtime would read it as a date; and the
// runtime reads "10/30/2026" as the 30th of October, where a date field
// holds a thirtieth month. Texts in another form go by the runtime.
EstadoFecha EstadoDeFecha(const std::string &texto);

} // namespace ModGlobal
