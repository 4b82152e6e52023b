#include "platform/report/destino_impresion.h"

#include "case_name.h"
#include "formula/textos_al_azar.h"
#include "platform/report/formula/named_row.h"
#include "platform/runtime/text_collation.h"

#include <gtest/gtest.h>

#include <random>

using KorvelPrint2::CondicionFiltro;
using KorvelPrint2::DestinoImpresion;
using report::formula::test::empiezaCon;
using report::formula::test::textoAlAzar;

namespace {

constexpr std::int16_t Texto = 129, Numero = 4, Fecha = 7, True = -1;

struct Caso
{
    const char *nombre;
    std::vector<CondicionFiltro> condiciones;
    std::string formula;
    bool mensaje;
};

void PrintTo(const Caso &c, std::ostream *os)
{
    testsupport::printCase(c.nombre, os);
}

class ArmaCondicion : public ::testing::TestWithParam<Caso>
{
};

TEST_P(ArmaCondicion, BuildsTheSelectionFromTheRecords)
{
    Caso c = GetParam();
    std::string formula = "texto de antes";
    rt::Variant mensaje;
    DestinoImpresion::instance().ArmaCondicion(c.condiciones, formula, mensaje);
    EXPECT_EQ(formula, c.formula);
    EXPECT_EQ(!mensaje.toString().empty(), c.mensaje) << mensaje.toString();
}

const std::string Cuenta = "{mv_asientos.CUENTA}";

INSTANTIATE_TEST_SUITE_P(
    Casos, ArmaCondicion,
    ::testing::Values(
        Caso{"empty_bounds", {{"", "", Cuenta, Texto, True}, {"  ", " ", "{T.F}", Numero, 0}}, "", false},
        Caso{"empty_field_of_record_zero", {{"1", "2", "", Texto, 0}}, "", false},
        Caso{"account_prefix_range",
             {{"1130", "1139", Cuenta, Texto, True}},
             "({mv_asientos.CUENTA} >= '1130' AND ({mv_asientos.CUENTA} <= '1139' OR {mv_asientos.CUENTA} LIKE "
             "'1139%'))",
             false},
        Caso{"from_only", {{"1130", "", Cuenta, Texto, True}}, "{mv_asientos.CUENTA} >= '1130'", false},
        // An upper bound holding what LIKE reads as a pattern is a prefix as it stands.
        Caso{"prefix_bound_with_underscore",
             {{"", "A_B", Cuenta, Texto, True}},
             "({mv_asientos.CUENTA} <= 'A_B' OR {mv_asientos.CUENTA} StartsWith 'A_B')",
             false},
        Caso{"prefix_range_with_percent",
             {{"A%", "B%", Cuenta, Texto, True}},
             "({mv_asientos.CUENTA} >= 'A%' AND ({mv_asientos.CUENTA} <= 'B%' OR {mv_asientos.CUENTA} StartsWith "
             "'B%'))",
             false},
        Caso{"prefix_bound_with_bracket",
             {{"", "A[B", Cuenta, Texto, True}},
             "({mv_asientos.CUENTA} <= 'A[B' OR {mv_asientos.CUENTA} LIKE 'A[B%')",
             false},
        Caso{"prefix_bound_with_apostrophe_and_underscore",
             {{"", "O'_", Cuenta, Texto, True}},
             "({mv_asientos.CUENTA} <= 'O''_' OR {mv_asientos.CUENTA} StartsWith 'O''_')",
             false},
        Caso{"to_only_plain", {{"", "Z", "{T.PCIA}", Texto, 0}}, "{T.PCIA} <= 'Z'", false},
        Caso{"equal_bounds_without_indicator",
             {{"3", "3", "{T.SucursalCuenta}", Numero, 0}},
             "{T.SucursalCuenta} = 3",
             false},
        Caso{"apostrophe_doubled", {{"O'B", "O'B", "{T.NOMBRE}", Texto, 0}}, "{T.NOMBRE} = 'O''B'", false},
        Caso{"normalised_seller_keeps_blanks",
             {{"   1", "   1", "{T.IdVendedor}", Texto, 0}},
             "{T.IdVendedor} = '   1'",
             false},
        Caso{"dates",
             {{"01/03/2024", "31/03/2024", "{T.FECHA}", Fecha, True}},
             "({T.FECHA} >= Date(2024,03,01) AND {T.FECHA} <= Date(2024,03,31))",
             false},
        Caso{"starred_zone", {{"N%", "", "{ma_cuentasadic.ZONA}", Texto, 0}}, "{ma_cuentasadic.ZONA} LIKE 'N%'", false},
        Caso{"two_patterns", {{"N%", "S%", "{Z.ZONA}", Texto, 0}}, "({Z.ZONA} LIKE 'N%' OR {Z.ZONA} LIKE 'S%')", false},
        Caso{"records_joined_in_order",
             {{"", "", "", 0, 0}, {"1", "", "{A.X}", Texto, 0}, {"2", "2", "{A.Y}", Numero, 0}},
             "{A.X} >= '1' AND {A.Y} = 2",
             false},
        Caso{"decimal_number", {{"1,5", "", "{A.N}", Numero, 0}}, "{A.N} >= 1.5", false},
        Caso{"branch_not_a_number", {{"abc", "abc", "{mv_asientos.SucursalCuenta}", Numero, 0}}, "", true},
        Caso{"not_a_date", {{"31/02/2024", "", "{T.FECHA}", Fecha, True}}, "", true}),
    [](const auto &info) { return std::string(info.param.nombre); });

// A range with the prefix option over random codes and bounds made of
// characters LIKE reads as patterns: the formula selects a code exactly when
// it is within the bounds in the collation's order or begins with the upper
// bound, its characters taken as they stand (letter case folded).
TEST(ArmaCondicionRango, APrefixRangeSelectsByTheTextOfItsBounds)
{
    const std::string letras = "1aB_%[]'";
    std::mt19937 azar(1342);
    for (int ronda = 0; ronda < 300; ++ronda) {
        const std::string desde = azar() % 3 == 0 ? std::string() : textoAlAzar(azar, letras, 1, 3);
        const std::string hasta = textoAlAzar(azar, letras, 1, 3);
        std::vector<CondicionFiltro> c{{desde, hasta, Cuenta, Texto, True, 0}};
        std::string formula;
        rt::Variant mensaje;
        DestinoImpresion::instance().ArmaCondicion(c, formula, mensaje);
        for (int i = 0; i < 20; ++i) {
            const std::string codigo = textoAlAzar(azar, letras, 1, 5);
            const bool modelo = (desde.empty() || rt::compareCollated(codigo, desde) >= 0) &&
                                (rt::compareCollated(codigo, hasta) <= 0 || empiezaCon(codigo, hasta));
            report::formula::NamedRow fila;
            fila.set("mv_asientos.CUENTA", rt::Variant(codigo));
            ASSERT_EQ(report::formula::selects(formula, fila), modelo)
                << "round " << ronda << " (seed 1342): code \"" << codigo << "\" in " << formula;
        }
    }
}

TEST(ArmaCondicionMensaje, NamesTheField)
{
    std::vector<CondicionFiltro> c{{"abc", "abc", "{mv_asientos.SucursalCuenta}", Numero, 0, 0}};
    std::string formula;
    rt::Variant mensaje;
    DestinoImpresion::instance().ArmaCondicion(c, formula, mensaje);
    EXPECT_NE(mensaje.toString().find("{mv_asientos.SucursalCuenta}"), std::string::npos);
}

TEST(DestinoImpresion, CodesAreTheControlsDestinations)
{
    EXPECT_EQ(DestinoImpresion::CodigoPantalla(), 0);
    EXPECT_EQ(DestinoImpresion::CodigoImpresora(), 1);
    EXPECT_EQ(DestinoImpresion::CodigoCorreo(), 2);
}

TEST(DestinoImpresion, PropertiesAreKeptForEveryPrintoutToTheMailDestination)
{
    DestinoImpresion d;
    d.AsignaPropiedad("PrintFileName", rt::Variant("/t/a.htm"));
    d.AsignaPropiedad("PrintFileType", rt::Variant(std::int32_t(22)));
    d.AsignaPropiedad("printfilename", rt::Variant("/t/a1.RPT")); // the same property, whatever its case
    EXPECT_EQ(d.Propiedad("PRINTFILENAME").toString(), "/t/a1.RPT");
    EXPECT_TRUE(d.Propiedad("Otra").isEmpty());

    std::vector<DestinoImpresion::Propiedades> recibidas;
    auto anterior = DestinoImpresion::setImpresor([&](DestinoImpresion::Impresion &p) {
        recibidas.push_back(p.PropiedadesCorreo);
        return KorvelPrint2::Entrega::Hecha;
    });
    std::string nombre = "R", seleccion, conexion, s1, s2, s3;
    std::vector<std::string> orden;
    for (const std::int16_t destino :
         {DestinoImpresion::CodigoCorreo(), DestinoImpresion::CodigoPantalla(), DestinoImpresion::CodigoCorreo()}) {
        d.Destino = destino;
        d.ImprimirReporte(nombre, orden, seleccion, conexion, {}, {}, {}, {}, {}, s1, s2, s3);
    }
    DestinoImpresion::setImpresor(std::move(anterior));
    ASSERT_EQ(recibidas.size(), 3u);
    EXPECT_EQ(recibidas[0].size(), 2u);
    EXPECT_EQ(recibidas[0][0].first, "PrintFileName");
    EXPECT_EQ(recibidas[0][0].second.toString(), "/t/a1.RPT");
    EXPECT_EQ(recibidas[0][1].second.toLong(), 22);
    EXPECT_TRUE(recibidas[1].empty());
    EXPECT_EQ(recibidas[2].size(), 2u);
}

} // namespace
