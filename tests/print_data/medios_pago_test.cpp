// The means-of-payment account tests: which key each test tries, what it
// compares and what it hands back, and codes holding an apostrophe.
#include "recibo_fixture.h"

#include "print_data/medios_pago.h"

#include <gtest/gtest.h>

namespace recibotest {
namespace {

class MediosPagoTest : public ReciboTest
{
protected:
    void SetUp() override
    {
        ReciboTest::SetUp();
        cuenta("MP-EF", "OP-EF", " ef ", "OT", " Caja ");
        cuenta("MP-CH", "OP-CH", "CH", "XX", "Cheques");
        cuenta("MP-BC", "OP-BC", "ch", "BC", "Banco cheques");
        cuenta("MP-DC", "OP-DC", " DC", "OT", "Débito");
        cuenta("MP-TJ", "OP-TJ", "tj", "OT", "Tarjeta");
        cuenta("MP-DB", "OP-DB", "DB", "OT", "Banco");
        cuenta("MP-RO", "OP-RO", "RO", "OT", "Otras");
        cuenta("1'2", "O'P", "RI", "OT", "Con apóstrofo");
    }
};

TEST_F(MediosPagoTest, ThreeParameterTestsByCodeThenByOptionalCode)
{
    struct Caso
    {
        bool (*prueba)(const std::string &, std::string &, const std::string &);
        const char *opcional;
        const char *codigo;
        bool esperado;
        const char *descripcion; // after the call; "?" when left as on entry
    };
    const Caso casos[] = {
        {&ast::EsMedioPagoEfectivoRetencion, "", "MP-EF", true, "Caja"},
        {&ast::EsMedioPagoEfectivoRetencion, "", "MP-RO", true, "Otras"},
        {&ast::EsMedioPagoEfectivoRetencion, "OP-EF", "", true, "Caja"},
        {&ast::EsMedioPagoEfectivoRetencion, "", "NADA", false, ""}, // cleared first
        {&ast::EsMedioPagoEfectivoRetencion, "", "", false, ""},
        {&ast::EsMedioPagoCH, "", "MP-CH", true, "Cheques"},
        {&ast::EsMedioPagoCH, "", "MP-BC", true, "Banco cheques"},
        {&ast::EsMedioPagoCH, "OP-CH", "", true, "Cheques"},
        {&ast::EsMedioPagoCH, "", "NADA", false, "?"},
        {&ast::EsMedioPagoCH, "", "", false, "?"},
        {&ast::EsMedioPagoTJ, "", "MP-TJ", true, "Tarjeta"},
        {&ast::EsMedioPagoTJ, "", "MP-CH", false, "Cheques"},
        {&ast::EsMedioPagoEfectivoRetencion, "", "1'2", true, "Con apóstrofo"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.opcional) + "|" + c.codigo);
        std::string descripcion = "?";
        EXPECT_EQ(c.prueba(c.opcional, descripcion, c.codigo), c.esperado);
        EXPECT_EQ(descripcion, c.descripcion);
    }
}

TEST_F(MediosPagoTest, FourParameterTestsByOptionalCodeHandBackTheCode)
{
    struct Caso
    {
        bool (*prueba)(const std::string &, std::string &, const std::string &, std::string &);
        const char *opcional;
        const char *codigo;
        bool esperado;
        const char *codigoDespues;
    };
    const Caso casos[] = {
        {&ast::EsMedioPagoBancoCheque, "", "MP-BC", true, "MP-BC"},
        {&ast::EsMedioPagoBancoCheque, "", "MP-CH", false, "MP-CH"}, // TipoVista XX
        {&ast::EsMedioPagoBancoCheque, "OP-BC", "", true, "MP-BC"},
        {&ast::EsMedioPagoBancoCheque, "", "", false, ""},
        {&ast::EsMedioPagoDB, "OP-DB", "x", true, "MP-DB"},
        {&ast::EsMedioPagoDB, "", "MP-DB", true, "MP-DB"},
        // Looked up by optional code the stored " DC" is compared untrimmed; by code, trimmed.
        {&ast::EsMedioPagoDC, "OP-DC", "", false, "MP-DC"},
        {&ast::EsMedioPagoDC, "", "MP-DC", true, "MP-DC"},
        {&ast::EsMedioPagoDC, "O'P", "", false, "1'2"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.opcional) + "|" + c.codigo);
        std::string codigo = c.codigo, descripcion;
        EXPECT_EQ(c.prueba(c.opcional, codigo, "", descripcion), c.esperado);
        EXPECT_EQ(codigo, c.codigoDespues);
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(MediosPagoTest, EmptyCodesAskNothingExceptTheDCTest)
{
    std::vector<std::string> &sentencias = enviadas();
    std::string d, c;
    EXPECT_FALSE(ast::EsMedioPagoEfectivoRetencion("", d, ""));
    EXPECT_FALSE(ast::EsMedioPagoCH("", d, ""));
    EXPECT_FALSE(ast::EsMedioPagoTJ("", d, ""));
    EXPECT_FALSE(ast::EsMedioPagoBancoCheque("", c, "", d));
    EXPECT_FALSE(ast::EsMedioPagoDB("", c, "", d));
    EXPECT_EQ(IMP_Recibos::EsMedioRO(""), "");
    EXPECT_TRUE(sentencias.empty());
    EXPECT_FALSE(ast::EsMedioPagoDC("", c, "", d));
    EXPECT_EQ(sentencias.size(), 1u);
}

TEST_F(MediosPagoTest, RetentionTestsReturnTheCodeAsPassed)
{
    EXPECT_EQ(IMP_Recibos::EsMedioRO("MP-RO"), "MP-RO");
    EXPECT_EQ(IMP_Recibos::EsMedioRO("mp-ro "), "mp-ro "); // the database's collation matches it
    EXPECT_EQ(IMP_Recibos::EsMedioRI("MP-RO"), "");
    EXPECT_EQ(IMP_Recibos::EsMedioRI("1'2"), "1'2");
    EXPECT_EQ(IMP_Recibos::EsMedioRG("1'2"), "");
    EXPECT_TRUE(dialogs_->shown().empty());
}

} // namespace
} // namespace recibotest
