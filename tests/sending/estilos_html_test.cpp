// The style sheet of the special mail: its fixed lines around one row style
// per coloured classification.
#include "sending_fixture.h"

#include "sending/email_aux.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;
using sendingtest::lineasCrLf;

class EstilosHTML : public sendingtest::SendingTest
{
protected:
    void clasificaciones(const std::string &valores)
    {
        principal().exec("INSERT INTO ta_clasificaciones (codigo, descripcion, Color) VALUES " + valores);
    }
};

TEST_F(EstilosHTML, WritesTheFixedLinesAndOneLinePerColouredClassification)
{
    clasificaciones("(' A1 ', 'Rojo', ' 255 '), ('B2', 'Sin color', ''), ('C3', 'Nulo', NULL), "
                    "('D4', 'Azul', '16711680')");
    // A configured path with backslashes and a trailing one.
    eMailAux::EstilosHTML(temporal() + "\\");

    ASSERT_EQ(eMailAux::gArchivoEstilos, temporal() + "Style_CtrlDIFF.css");
    const auto lineas = lineasCrLf(eMailAux::gArchivoEstilos);
    ASSERT_EQ(lineas.size(), 22u + 2u + 11u);
    EXPECT_EQ(lineas[0], "/* Control de Diferencias: style sheet */");
    EXPECT_EQ(lineas[2], "/* Background de página */");
    EXPECT_EQ(lineas[21],
              ".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(
        lineas[22],
        ".TableRowClasificacionA1{ background: #FF0000; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(
        lineas[23],
        ".TableRowClasificacionD4{ background: #0000FF; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(lineas[24], ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(lineas.back(), ".BotonDisabled {background-color:#CCCCFF; color:#000000;}");
}

TEST_F(EstilosHTML, ASecondRunReplacesTheSheet)
{
    clasificaciones("('A1', 'Rojo', '255')");
    eMailAux::EstilosHTML(temporal());
    principal().exec("DELETE FROM ta_clasificaciones");
    eMailAux::EstilosHTML(temporal());
    EXPECT_EQ(lineasCrLf(eMailAux::gArchivoEstilos).size(), 33u);
}

TEST_F(EstilosHTML, ASheetThatCannotBeWrittenGoesToANameStampedWithTheTime)
{
    // A folder of that name: the file cannot be opened for writing.
    fs::create_directory(temporal() + "Style_CtrlDIFF.css");
    eMailAux::EstilosHTML(temporal());

    EXPECT_TRUE(std::regex_match(eMailAux::gArchivoEstilos, std::regex(".*/Style_CtrlDIFF_[0-9]{8}_[0-9]{6}\\.css")))
        << eMailAux::gArchivoEstilos;
    EXPECT_EQ(lineasCrLf(eMailAux::gArchivoEstilos).size(), 33u);
}

TEST_F(EstilosHTML, AColourThatIsNoNumberEndsTheSheetWithoutAMessage)
{
    clasificaciones("('A1', 'Rojo', '255'), ('B2', 'Mal', 'rojo'), ('C3', 'Azul', '16711680')");
    eMailAux::EstilosHTML(temporal());

    const auto lineas = lineasCrLf(eMailAux::gArchivoEstilos);
    ASSERT_EQ(lineas.size(), 23u) << lineas.back();
    EXPECT_NE(lineas.back().find("ClasificacionA1"), std::string::npos);
    EXPECT_TRUE(dialogs_->shown().empty());
}

} // namespace
