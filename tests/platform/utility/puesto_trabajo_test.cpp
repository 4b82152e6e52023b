// The workstation key: joined and cut in one place, and each the other's
// inverse for any names without the separator.
#include "platform/utility/puesto_trabajo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

TEST(PuestoTrabajo, JoinsAndCutsAtTheFirstBar)
{
    struct Caso
    {
        const char *texto;
        std::optional<PuestoTrabajo> puesto;
    };
    const Caso casos[] = {
        {"PC01|JUAN", PuestoTrabajo{"PC01", "JUAN"}},
        {"|JUAN", PuestoTrabajo{"", "JUAN"}},
        {"PC01|", PuestoTrabajo{"PC01", ""}},
        {"|", PuestoTrabajo{"", ""}},
        // A key followed by a report name keeps the rest with the user.
        {"PC01|JUAN|RP_CTACTE2", PuestoTrabajo{"PC01", "JUAN|RP_CTACTE2"}},
        {"PC01", std::nullopt},
        {"", std::nullopt},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const std::optional<PuestoTrabajo> leido = PuestoTrabajo::Leer(c.texto);
        ASSERT_EQ(leido.has_value(), c.puesto.has_value());
        if (!leido)
            continue;
        EXPECT_EQ(leido->Maquina, c.puesto->Maquina);
        EXPECT_EQ(leido->Usuario, c.puesto->Usuario);
        EXPECT_EQ(leido->Texto(), c.texto);
    }
}

TEST(PuestoTrabajo, RandomNamesComeBackWhole)
{
    std::mt19937 azar(105);
    const std::string letras = "abcXYZ09 _-.ñ";
    auto nombre = [&] {
        std::string n;
        for (int i = std::uniform_int_distribution<int>(0, 12)(azar); i > 0; --i)
            n += letras[std::uniform_int_distribution<std::size_t>(0, letras.size() - 1)(azar)];
        return n;
    };
    for (int i = 0; i < 500; ++i) {
        const PuestoTrabajo p{nombre(), nombre()};
        const std::string texto = p.Texto();
        // The oracle: the two names with the bar between, written out.
        ASSERT_EQ(texto, p.Maquina + std::string(1, '|') + p.Usuario) << "case " << i;
        const std::optional<PuestoTrabajo> leido = PuestoTrabajo::Leer(texto);
        ASSERT_TRUE(leido) << texto;
        ASSERT_EQ(leido->Maquina, p.Maquina) << texto;
        ASSERT_EQ(leido->Usuario, p.Usuario) << texto;
    }
}

TEST(PuestoTrabajo, ThisWorkstationFromTheSystemsNames)
{
    ::setenv("COMPUTERNAME", "pc-Caja1", 1);
    ::setenv("USERNAME", "Juan", 1);
    EXPECT_EQ(PuestoTrabajo::DeEsteEquipo().Texto(), "pc-Caja1|Juan");
    EXPECT_EQ(PuestoTrabajo::DeEsteEquipo().Mayusculas().Texto(), "PC-CAJA1|JUAN");
}

} // namespace
