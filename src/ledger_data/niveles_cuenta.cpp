// The account-code levels: how many digits each level takes and where each
// ends in the code. The request form reloads them at every request, so a
// changed setting takes effect at the next one.
#include "ledger_data/ast.h"

#include "platform/errors/error.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/variant.h"
#include "services/config_store.h"

namespace ast {

std::array<std::int16_t, 7> gDigitos{};
std::array<std::int16_t, 7> gPosiciones{};

namespace {

// The width settings in level order. The width loader spells them as the
// settings were first written; the position loader in capitals. The store
// compares keys without regard to case, so both read the same rows.
constexpr const char *ClavesDigitos[] = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro",
                                         "Digitos_SubRubro", "Digitos_Cuenta",      "Digitos_SubCuenta"};
constexpr const char *ClavesPosiciones[] = {"DIGITOS_CAPITULO", "DIGITOS_SUBCAPITULO", "DIGITOS_RUBRO",
                                            "DIGITOS_SUBRUBRO", "DIGITOS_CUENTA",      "DIGITOS_SUBCUENTA"};

// The number the setting starts with; a missing setting reads " ", which is 0.
double ValorSetting(const char *clave)
{
    std::string aux;
    return rt::Val(rt::Variant(ModGlobal::Cfg(clave, aux, "DATOS")));
}

// 16-bit addition as the runtime does it: overflow is an error, not a wrap.
std::int16_t Suma16(std::int16_t a, std::int16_t b)
{
    const std::int32_t suma = std::int32_t(a) + std::int32_t(b);
    if (suma > INT16_MAX || suma < INT16_MIN)
        throw rt::Error::runtime(rt::errnum::Overflow);
    return static_cast<std::int16_t>(suma);
}

} // namespace

void CargaDigitosCuenta()
{
    for (std::size_t nivel = Capitulo; nivel <= SubCuenta; ++nivel)
        gDigitos[nivel] = rt::CInt(rt::Variant(ValorSetting(ClavesDigitos[nivel])));
    std::int16_t total = 0;
    for (std::size_t nivel = Capitulo; nivel <= SubCuenta; ++nivel)
        total = Suma16(total, gDigitos[nivel]);
    gDigitos[Total] = total;
}

void CargaPosicionesCuenta()
{
    std::int16_t anterior = 0;
    for (std::size_t nivel = Capitulo; nivel <= SubCuenta; ++nivel) {
        // The sum is rounded, not the width: "2.5" after an end at 1 gives 4 (3.5 to even).
        gPosiciones[nivel] = rt::CInt(rt::Variant(ValorSetting(ClavesPosiciones[nivel]) + anterior));
        anterior = gPosiciones[nivel];
    }
    gPosiciones[Total] = gPosiciones[SubCuenta];
}

} // namespace ast
