// The lookup box's direct add on an empty demo database: numbering, the
// duplicate check, the extra columns of conditions and maintenance rows, a
// motive's tax and account rows, and the messages of a refused add.
#include "caja_prueba.h"

#include "config_fixture.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/strings.h"

#include <gtest/gtest.h>

namespace {

using configtest::ConfigTest;
using lookup::Control;
using lookuptest::Caja;

// Each test runs on the ConfigTest database and adds a country table whose columns use the TSQL
// collation.
class AltaTest : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        principal().exec("CREATE TABLE TA_PAISES (CODIGO TEXT COLLATE TSQL NOT NULL PRIMARY KEY, "
                         "DESCRIPCION TEXT COLLATE TSQL)");
    }
    // A box on the database, its source prepared for `tabla`, `descripcion` typed.
    std::unique_ptr<Caja> caja(const std::string &tabla, const std::string &descripcion)
    {
        auto c = std::make_unique<Caja>();
        // The provider text points the box at the SQLite database EMPRESA in the fixture's folder.
        c->setgConnString("Provider=SQLOLEDB.1;Server=sqlite:" + folder_ + ";Database =EMPRESA;UID=EMPRESA;");
        // BusquedaDisponible takes its argument by non-const reference, so it is given a copy
        // rather than the caller's text.
        std::string tb = tabla;
        c->BusquedaDisponible(tb);
        c->txt().setText(descripcion);
        return c;
    }
    // Returns the first column of each row, with NULL written out as the text "NULL".
    std::vector<std::string> columna(const std::string &sql)
    {
        std::vector<std::string> r;
        for (const auto &fila : principal().rows(sql))
            r.push_back(fila[0].value_or("NULL"));
        return r;
    }
};

TEST_F(AltaTest, NewCodesAreOneAboveTheHighestBlankOrNineCode)
{
    struct Caso
    {
        std::vector<std::string> codigos;
        const char *nuevo;
    };
    // New codes are numeric and right aligned in four characters. After "   1", "  12" and "3000"
    // the next is "  13", so "3000" is passed over, yet after " 999" and "1000" it is "1001".
    // "9999" gives the five-wide "10000", and letter codes alone start again at "   1".
    const Caso casos[] = {
        {{"   1", "  12", "3000"}, "  13"}, {{"  12", "9001"}, "9002"}, {{}, "   1"},
        {{" 999", "1000"}, "1001"},         {{"9999"}, "10000"},        {{"AR", "BR"}, "   1"},
    };
    for (const Caso &c : casos) {
        // The table is emptied for each case so the previous case's codes do not count.
        principal().exec("DELETE FROM TA_PAISES");
        for (const std::string &codigo : c.codigos)
            principal().exec("INSERT INTO TA_PAISES VALUES ('" + codigo + "', 'Pais " + codigo + "')");
        auto box = caja("TA_PAISES", "Nuevo pais");
        box->imgMas_Click();
        EXPECT_EQ(principal().scalar("SELECT CODIGO FROM TA_PAISES WHERE DESCRIPCION LIKE 'Nuevo pais%'"),
                  std::optional<std::string>(c.nuevo));
        // One add raises CodigoSeleccionado once. The host reads the code trimmed while the text
        // box shows it padded.
        EXPECT_EQ(box->elegidos, 1);
        EXPECT_EQ(box->codigoAlElegir, rt::Trim(c.nuevo));
        EXPECT_EQ(box->txt().Text(), c.nuevo);
    }
    // No case asks a question or reports an error.
    EXPECT_TRUE(dialogs_->shown().empty());

    // The maintenance records are 25 wide.
    auto box = caja("V_MA_MANTENIMIENTOS", "Service de caldera");
    // The account is stored without its surrounding blanks, and the code is padded to 25: 24
    // blanks and "1".
    box->Cuenta = " 110301001 ";
    box->imgMas_Click();
    EXPECT_EQ(columna("SELECT CODIGO || '|' || CUENTA FROM V_MA_MANTENIMIENTOS"),
              (std::vector<std::string>{rt::Space(24) + "1|110301001"}));
}

TEST_F(AltaTest, YesToTheAddQuestionAddsTheTypedDescription)
{
    auto box = caja("TA_PAISES", "");
    // The add image must be visible for Enter to offer the add.
    ASSERT_TRUE(box->c().Visible(Control::imgMas));
    box->teclear("Paraguay");
    // The table is empty, so typing lists nothing and Enter falls through to the add question.
    ASSERT_EQ(box->lista().ListCount(), 0);
    // The Yes answer is queued before Enter raises the question.
    dialogs_->answer(vb::Yes);
    box->teclear(13);
    // The question names the table without its "TA_" prefix.
    EXPECT_EQ(dialogs_->last().prompt, "PAISES\r\nDesea dar de alta un registro nuevo?");
    EXPECT_EQ(box->codigoAlElegir, "1");
    EXPECT_EQ(principal().scalar("SELECT CODIGO FROM TA_PAISES WHERE DESCRIPCION LIKE 'Paraguay%'"),
              std::optional<std::string>("   1"));
}

TEST_F(AltaTest, AStoredDescriptionIsRefusedAndApostrophesAreNoSqlError)
{
    // The stored description has blanks on both sides and the typed one has a leading blank, yet
    // they count as the same.
    principal().exec("INSERT INTO TA_PAISES VALUES ('   1', '  Uruguay  ')");
    auto box = caja("TA_PAISES", " Uruguay");
    dialogs_->answer(vb::OK);
    box->imgMas_Click();
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->last().prompt, "El detalle ingresado ya existe, seleccionelo de la lista");
    // The refusal is an OK-only box with no title, and nothing is added or chosen.
    EXPECT_EQ(dialogs_->last().style, vb::OKOnly);
    EXPECT_EQ(dialogs_->last().title, "");
    EXPECT_EQ(box->elegidos, 0);
    EXPECT_EQ(principal().scalar("SELECT COUNT(*) FROM TA_PAISES"), std::optional<std::string>("1"));

    auto otro = caja("TA_PAISES", "O'Higgins, sur");
    otro->imgMas_Click();
    // The apostrophe and comma are dropped from the stored text. The 36 trailing blanks are 50
    // less the 14 characters typed.
    EXPECT_EQ(principal().scalar("SELECT DESCRIPCION FROM TA_PAISES WHERE CODIGO = '   2'"),
              std::optional<std::string>(std::string("OHiggins sur") + rt::Space(36)));
    // The new code follows the stored "   1".
    EXPECT_EQ(otro->codigoAlElegir, "2");

    // Blanks only: nothing at all.
    auto vacio = caja("TA_PAISES", "   ");
    // A description of blanks only neither adds, chooses nor asks.
    vacio->imgMas_Click();
    EXPECT_EQ(vacio->elegidos, 0);
    EXPECT_EQ(dialogs_->shown().size(), 1u);
}

TEST_F(AltaTest, AConditionOfSaleAndASellerGoThroughTheirViews)
{
    auto box = caja("V_TA_Cpra_Vta", "Cheque a 45 días");
    box->imgMas_Click();
    // On failure the message shows the last dialog's prompt, if there was one.
    ASSERT_EQ(box->elegidos, 1) << (dialogs_->shown().empty() ? "" : dialogs_->last().prompt);
    // The view's insert lands in TA_CPRA_VTA with the values checked below: one day, "VC", a
    // maximum discount of 100 and today's date.
    const auto fila = principal().rows("SELECT IDCond_Cpra_Vta, CantidadDias, HabilitadoPara, DtoMaximo, "
                                       "FechaHora_Grabacion FROM TA_CPRA_VTA")[0];
    EXPECT_EQ(fila[0], std::optional<std::string>("   1"));
    EXPECT_EQ(fila[1], std::optional<std::string>("1"));
    EXPECT_EQ(fila[2], std::optional<std::string>("VC"));
    EXPECT_EQ(fila[3], std::optional<std::string>("100"));
    const rt::DateTime hoy = rt::Date();
    char iso[16];
    // The stored date is compared as yyyy-mm-dd text built from today's year, month and day.
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", rt::Year(hoy), rt::Month(hoy), rt::Day(hoy));
    EXPECT_EQ(fila[4], std::optional<std::string>(iso));

    auto vendedor = caja("V_TA_VENDEDORES", "Carla Gomez");
    vendedor->imgMas_Click();
    EXPECT_EQ(vendedor->codigoAlElegir, "1");
    // The seller's name is padded with blanks to 50 characters.
    EXPECT_EQ(principal().scalar("SELECT DESCRIPCION FROM TA_VENDEDORES WHERE IDVENDEDOR = '   1'"),
              std::optional<std::string>("Carla Gomez" + rt::Space(39)));
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(AltaTest, ANewSalesMotiveGetsEightRowsCopiedFromTheModel)
{
    // The new motive's input rows take the values of motive "   2"'s row, not those of "   4".
    principal().exec("INSERT INTO V_TA_MotivoVta VALUES ('   4', 'Otro'), ('   2', 'Modelo');"
                     "INSERT INTO V_TA_Input_Ventas (IdMotivoVta, CondIva, Repuestos, V_DFI_CTAVTA, Otros, "
                     "V_DFI_IMPITC) VALUES ('   4', '   1', 'x', 'no', 'no', 'no'), "
                     "('   2', '   3', 'R''1', '410101001', NULL, 'imp');");
    auto box = caja("V_TA_MotivoVta", "Alquiler de equipos");
    box->imgMas_Click();
    ASSERT_EQ(box->elegidos, 1) << (dialogs_->shown().empty() ? "" : dialogs_->last().prompt);
    EXPECT_EQ(box->codigoAlElegir, "5");
    // Eight rows follow, CondIva "   1" to "   8". The model's NULL Otros arrives as empty text,
    // since a NULL would turn the whole concatenation into "NULL". The doubled quote of the
    // literal is one apostrophe, and Servicios is empty, not NULL.
    EXPECT_EQ(
        columna("SELECT CondIva || '|' || Repuestos || '|' || V_DFI_CTAVTA || '|' || Otros || '|' || "
                "V_DFI_IMPITC || '|' || coalesce(Servicios, 'NULL') FROM V_TA_Input_Ventas "
                "WHERE IdMotivoVta = '   5' ORDER BY CondIva"),
        (std::vector<std::string>{"   1|R'1|410101001||imp|", "   2|R'1|410101001||imp|", "   3|R'1|410101001||imp|",
                                  "   4|R'1|410101001||imp|", "   5|R'1|410101001||imp|", "   6|R'1|410101001||imp|",
                                  "   7|R'1|410101001||imp|", "   8|R'1|410101001||imp|"}));

    // No model row: the purchase motive alone, and the host is told.
    auto compra = caja("V_TA_MotivoCpra", "Fletes");
    // With no model row only the purchase motive is written, padded to 50, and the choice still
    // happens.
    compra->imgMas_Click();
    EXPECT_EQ(compra->elegidos, 1);
    EXPECT_EQ(principal().scalar("SELECT COUNT(*) FROM V_TA_Input_Compras"), std::optional<std::string>("0"));
    EXPECT_EQ(principal().scalar("SELECT DESCRIPCION FROM V_TA_MotivoCpra WHERE IDMotivoCpra = '   1'"),
              std::optional<std::string>("Fletes" + rt::Space(44)));
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(AltaTest, AnInsertThatWritesNoRowOrFailsShowsTheStatement)
{
    // The trigger replaces any insert into the view with a select, so the insert runs without
    // writing a row.
    principal().exec("CREATE TABLE origenes (IDOrigen TEXT COLLATE TSQL, DESCRIPCION TEXT COLLATE TSQL);"
                     "CREATE VIEW V_TA_Origen AS SELECT IDOrigen, DESCRIPCION FROM origenes;"
                     "CREATE TRIGGER V_TA_Origen_ins INSTEAD OF INSERT ON V_TA_Origen BEGIN SELECT 1; END;");
    auto box = caja("V_TA_Origen", "Puerto");
    dialogs_->answer(vb::OK);
    box->imgMas_Click();
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    // The message gives the table and the full statement, with code "   1" and the description
    // padded to 50.
    EXPECT_EQ(dialogs_->last().prompt,
              "ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.\r\nV_TA_Origen\r\n"
              "INSERT INTO V_TA_Origen(IDOrigen,DESCRIPCION) VALUES ('   1','Puerto" +
                  rt::Space(44) + "')");
    EXPECT_EQ(box->elegidos, 0);

    // A code wider than the column allows: the insert fails.
    principal().exec("CREATE TABLE V_TA_MotivoStock (IDMotivoStock TEXT COLLATE TSQL PRIMARY KEY "
                     "CHECK (length(IDMotivoStock) <= 4), DESCRIPCION TEXT COLLATE TSQL);"
                     "INSERT INTO V_TA_MotivoStock VALUES ('9999', 'x')");
    // With "9999" stored, the next code is "10000", five characters, and the CHECK rejects it.
    auto falla = caja("V_TA_MotivoStock", "Rotura");
    dialogs_->answer(vb::OK);
    falla->imgMas_Click();
    // The count of two covers both parts of this test.
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_EQ(dialogs_->last().prompt,
              "ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.\r\nV_TA_MotivoStock"
              "INSERT INTO V_TA_MotivoStock(IDMotivoStock,DESCRIPCION) VALUES ('10000','Rotura" +
                  rt::Space(44) + "')");
    EXPECT_EQ(falla->elegidos, 0);
}

} // namespace
