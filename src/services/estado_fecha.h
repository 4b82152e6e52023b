// What a date field's text holds, as the date mask leaves it: the mask keeps
// ten characters, with a blank for every digit not typed yet.
#pragma once

#include <string>

namespace ModGlobal {

enum class EstadoFecha {
    Vacia,  // nothing typed: "", or only blanks and the mask's slashes
    Entera, // a day that exists, written day/month/year, with no blank in it
    Parcial // part of a date, a date that does not exist ("31/02/2026"), or no date at all
};

// A digit blanked by the mask leaves a blank: " 1/03/2026" is part of the
// 31st, not the 1st, though the runtime would read it as a date; and the
// runtime reads "10/30/2026" as the 30th of October, where a date field
// holds a thirtieth month. A text in any other form is no date either,
// though the runtime reads some: "12:00" as 30/12/1899, "-1/01/2026" and
// "01/01/-2026" as 01/01/2026.
EstadoFecha EstadoDeFecha(const std::string &texto);

} // namespace ModGlobal
