// What a date field's text holds: nothing, a whole day/month/year date, or
// part of one. Texts in another form are no date, though the runtime's own
// reader takes some of them for one.
#include "services/estado_fecha.h"

#include <gtest/gtest.h>

namespace {

using ModGlobal::EstadoFecha;

struct Caso
{
    const char *texto;
    EstadoFecha estado;
};

TEST(EstadoDeFecha, OnlyAWholeDayMonthYearDateIsADate)
{
    const Caso casos[] = {
        {"", EstadoFecha::Vacia},
        {"  /  /    ", EstadoFecha::Vacia},
        {"31/03/2026", EstadoFecha::Entera},
        {"15/3/2026", EstadoFecha::Entera}, // a calendar day, as the program writes it
        {"29/02/2024", EstadoFecha::Entera},
        {"31/12/9999", EstadoFecha::Entera},
        {"01/01/0100", EstadoFecha::Entera},
        {"31/05/    ", EstadoFecha::Parcial},
        {" 1/03/2026", EstadoFecha::Parcial}, // the 31st with its first digit deleted
        {"29/02/2026", EstadoFecha::Parcial},
        {"10/30/2026", EstadoFecha::Parcial}, // a thirtieth month, not the 30th of October
        {"01/01/0026", EstadoFecha::Parcial},
        {"01/01/0099", EstadoFecha::Parcial},
        // The runtime reads these as dates: 30/12/1899 and 01/01/2026.
        {"12:00", EstadoFecha::Parcial},
        {"-1/01/2026", EstadoFecha::Parcial},
        {"01/01/-2026", EstadoFecha::Parcial},
        // Dates in other forms are not kept as they stand.
        {"2026-05-31", EstadoFecha::Parcial},
        {"31-05-2026", EstadoFecha::Parcial},
        {"31.05.2026", EstadoFecha::Parcial},
        {"31/05/2026 10:00", EstadoFecha::Parcial},
        {"31052026", EstadoFecha::Parcial},
        {"31/05/20266", EstadoFecha::Parcial},
        {"abc", EstadoFecha::Parcial},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ModGlobal::EstadoDeFecha(c.texto), c.estado) << '"' << c.texto << '"';
}

} // namespace
