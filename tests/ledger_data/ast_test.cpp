// The accounting routines of the report request form: the account-code
// levels from the settings, the fiscal year of a date and the voucher number
// text, each on the demo database's copy of the fixture.
#include "ledger_fixture.h"

#include "ledger_data/ast.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/datetime.h"

#include <array>
#include <optional>

namespace ledgertest {
namespace {

using Niveles = std::array<std::int16_t, 7>;

class AstTest : public LedgerTest
{
protected:
    // The six width settings, as stored by the suite (keys in capitals);
    // std::nullopt removes the setting.
    void niveles(const std::array<std::optional<std::string>, 6> &valores)
    {
        static const char *claves[] = {"DIGITOS_CAPITULO", "DIGITOS_SUBCAPITULO", "DIGITOS_RUBRO",
                                       "DIGITOS_SUBRUBRO", "DIGITOS_CUENTA",      "DIGITOS_SUBCUENTA"};
        for (std::size_t i = 0; i < 6; ++i) {
            sql().exec(std::string("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '") + claves[i] + "'");
            if (valores[i])
                sql().exec(std::string("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', '") +
                           claves[i] + "', '" + *valores[i] + "')");
        }
    }
    void ejercicios(const std::string &filas)
    {
        sql().exec("DELETE FROM MV_EJERCICIOS");
        if (!filas.empty())
            sql().exec("INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [Fecha Desde], [fecha hasta]) VALUES " +
                       filas);
    }
};

TEST_F(AstTest, LevelWidthsAndEndPositionsFromTheSettings)
{
    struct Caso
    {
        const char *nombre;
        std::array<std::optional<std::string>, 6> valores;
        Niveles digitos, posiciones;
    };
    const Caso casos[] = {
        {"demo widths, sub-account missing",
         {"1", "1", "2", "2", "3", std::nullopt},
         {1, 1, 2, 2, 3, 0, 9},
         {1, 2, 4, 6, 9, 9, 9}},
        // Halves go to the even number, for the width and for the sum of a position.
        {"halves to even", {"2.5", "3.5", "0", "0", "0", "0"}, {2, 4, 0, 0, 0, 0, 6}, {2, 6, 6, 6, 6, 6, 6}},
        // The number the text starts with; a text without one is 0.
        {"leading numbers",
         {" 3 digitos", "abc", "", "1e1", "-1", "2,5"},
         {3, 0, 0, 10, -1, 2, 14},
         {3, 3, 3, 13, 12, 14, 14}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        niveles(c.valores);
        ast::gDigitos.fill(77);
        ast::gPosiciones.fill(77);
        ast::CargaDigitosCuenta();
        ast::CargaPosicionesCuenta();
        EXPECT_EQ(ast::gDigitos, c.digitos);
        EXPECT_EQ(ast::gPosiciones, c.posiciones);
    }
}

TEST_F(AstTest, AWidthOutside16BitsRaisesOverflowWithEarlierLevelsLoaded)
{
    niveles({"1", "1", "40000", "2", "3", "0"});
    ast::gDigitos.fill(77);
    ast::gPosiciones.fill(77);
    try {
        ast::CargaDigitosCuenta();
        FAIL() << "no overflow";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), rt::errnum::Overflow);
    }
    EXPECT_EQ(ast::gDigitos, (Niveles{1, 1, 77, 77, 77, 77, 77}));
    EXPECT_THROW(ast::CargaPosicionesCuenta(), rt::Error);
    EXPECT_EQ(ast::gPosiciones, (Niveles{1, 2, 77, 77, 77, 77, 77}));

    // Every width fits but their sum does not: the levels are loaded, the total is not.
    niveles({"20000", "20000", "0", "0", "0", "0"});
    EXPECT_THROW(ast::CargaDigitosCuenta(), rt::Error);
    EXPECT_EQ(ast::gDigitos, (Niveles{20000, 20000, 0, 0, 0, 0, 77}));
    EXPECT_THROW(ast::CargaPosicionesCuenta(), rt::Error);
    EXPECT_EQ(ast::gPosiciones[ast::Capitulo], 20000);
}

TEST_F(AstTest, FiscalYearOfADate)
{
    const std::string tresAnios = "(1, 'E1', '2024-01-01', '2024-12-31'), (2, 'E2', '2025-01-01', '2025-12-31'), "
                                  "(3, 'E3', '2026-01-01', '2026-12-31')";
    struct Caso
    {
        const char *nombre;
        std::string filas;
        rt::DateTime fecha;
        std::int32_t periodo;
    };
    const Caso casos[] = {
        {"a year's last day", tresAnios, rt::DateTime::fromYmd(2025, 12, 31), 2},
        {"a year's first day", tresAnios, rt::DateTime::fromYmd(2026, 1, 1), 3},
        {"inside a year", tresAnios, rt::DateTime::fromYmd(2024, 7, 9), 1},
        {"before the first year", tresAnios, rt::DateTime::fromYmd(2023, 12, 31), -1},
        {"after the last year", tresAnios, rt::DateTime::fromYmd(2027, 1, 1), -1},
        {"no fiscal year at all", "", rt::DateTime::fromYmd(2025, 5, 5), -1},
        // Stored out of order: the lower PERIODO wins.
        {"overlapping years", "(9, 'E9', '2024-01-01', '2024-12-31'), (4, 'E4', '2024-06-01', '2025-05-31')",
         rt::DateTime::fromYmd(2024, 7, 1), 4},
        {"a null limit never matches",
         "(1, 'E1', '2024-01-01', NULL), (2, 'E2', NULL, '2024-12-31'), (3, 'E3', '2024-01-01', '2024-12-31')",
         rt::DateTime::fromYmd(2024, 3, 3), 3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ejercicios(c.filas);
        rt::DateTime fecha = c.fecha;
        EXPECT_EQ(ast::Fecha_Ejercicio(fecha), c.periodo);
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(AstTest, FiscalYearErrorsGoToTheDialog)
{
    sql().exec("ALTER TABLE MV_EJERCICIOS RENAME TO MV_EJERCICIOS_X");
    const rt::DateTime fecha = rt::DateTime::fromYmd(2025, 1, 1);

    // Abort leaves with nothing assigned yet.
    dialogs_->alwaysAnswerFor("AbrirRecordset", vb::Abort);
    dialogs_->answerFor("Fecha_Ejercicio", vb::Abort);
    EXPECT_EQ(ast::Fecha_Ejercicio(fecha), 0);
    bool rutina = false;
    for (const ui::ShownBox &b : dialogs_->shown())
        rutina = rutina || b.title.find("Fecha_Ejercicio") != std::string::npos;
    EXPECT_TRUE(rutina);

    // Ignore goes on: no fiscal year could be read.
    dialogs_->clearShown();
    dialogs_->alwaysAnswerFor("Fecha_Ejercicio", vb::Ignore);
    EXPECT_EQ(ast::Fecha_Ejercicio(fecha), -1);
}

TEST(FormatoNroComprobante, PointOfSaleNumberAndLetter)
{
    struct Caso
    {
        const char *sucursal, *numero, *letra, *texto;
    };
    const Caso casos[] = {
        {"1", "123", "A", "0001-00000123A"},        {"1.6", "123", "A", "0002-00000123A"}, // the pattern rounds
        {"", "123", "B", "0000-00000123B"},                                                // no point of sale
        {"XY", "123", "B", "0000-00000123B"},                                              // no number in the text
        {"12ab", "7", "C", "0012-00000007C"},       // the number the text starts with
        {"1", "123456789", "A", "0001-123456789A"}, // kept whole
        {"  3", "00000045", "M", "0003-00000045M"}, {"1", "123", "", "0001-00000123 "}, // a letter column of one blank
        {"1", "123", "AB", "0001-00000123A"},                                           // cut to its column
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ast::FormatoNroComprobante(c.sucursal, c.numero, c.letra), c.texto) << c.sucursal << "|" << c.numero;
}

} // namespace
} // namespace ledgertest
