// Header and footer observation rows and the columns every row of a voucher
// carries at its end: header observation, amount in words, payment form.
#include "print_fixture.h"

#include <string>
#include <vector>

namespace printtest {
namespace {

const std::string Factura = "000500000007B";

class ObservacionesTest : public PrintDataTest
{
protected:
    void SetUp() override
    {
        PrintDataTest::SetUp();
        comprobante("PR", Factura);
        tarea("PR", Factura, "'T1', 'Tarea', 60, 1, 1, 1, NULL");
    }
    void observacion(const std::string &tipo, const std::string &texto)
    {
        sql().exec("INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, Tipo_Obs, Observacion) VALUES ('PR', '" + Factura +
                   "', '" + tipo + "', '" + texto + "')");
    }
    // One column of every row of ours, in ID order.
    std::vector<std::string> columna(const std::string &nombre)
    {
        std::vector<std::string> out;
        for (const demotest::Row &r : sql().rows("SELECT " + nombre + " FROM AUX_MV_CPTE WHERE USUARIO = '" +
                                                 std::string(Puesto) + "' ORDER BY ID"))
            out.push_back(r[0].null ? "<null>" : r[0].text);
        return out;
    }
    void construye(const std::string &idTarea = {})
    {
        Pedido p = unComprobante("PR", Factura);
        p.IdTarea = idTarea;
        genera(p);
    }
};

using Textos = std::vector<std::string>;

TEST_F(ObservacionesTest, WithoutObservationsAHeaderRowWithADotAndNoFooter)
{
    construye();
    EXPECT_EQ(tipos(), (Textos{"", "3", "M", "3", "TA"}));
    EXPECT_EQ(columna("ENCABEZADO"), Textos(5, "."));
    EXPECT_EQ(columna("PIEDEPAGINA"), Textos(5, "<null>"));
}

TEST_F(ObservacionesTest, ObservationsWithApostrophesReachEveryRowUnchanged)
{
    observacion("EN", "Entrega ''urgente''");
    observacion("EN", "Segunda, no se usa");
    observacion("PP", "Firma del cliente: ''conforme''");
    construye();
    EXPECT_EQ(tipos(), (Textos{"", "3", "M", "3", "TA", ""}));
    EXPECT_EQ(columna("ENCABEZADO"), Textos(6, "Entrega 'urgente'"));
    EXPECT_EQ(columna("PIEDEPAGINA").back(), "Firma del cliente: 'conforme'");
}

TEST_F(ObservacionesTest, AmountInWordsByCurrency)
{
    const struct
    {
        const char *moneda;
        const char *importe;
        const char *palabras;
    } casos[] = {
        {"1", "1210", " un mil doscientos diez Pesos con 00/100"},
        {"", "100.5", " cien Pesos con 50/100"},
        {"2", "21", " veintiun Dolares con 00/100"},
        {"0", "100", " cien Pesos con 00/100"},
    };
    for (const auto &c : casos) {
        sql().exec(std::string("UPDATE MV_CPTE SET Moneda = '") + c.moneda + "', IMPORTE = " + c.importe +
                   " WHERE IDCOMPROBANTE = '" + Factura + "'");
        construye();
        EXPECT_EQ(columna("IMPORTEENLETRAS"), Textos(5, c.palabras)) << c.moneda << " " << c.importe;
    }
    // Beyond twelve digits no words are written at all.
    sql().exec("UPDATE MV_CPTE SET Moneda = '1', IMPORTE = 1000000000000 WHERE IDCOMPROBANTE = '" + Factura + "'");
    construye();
    EXPECT_EQ(columna("IMPORTEENLETRAS"), Textos(5, "<null>"));
}

TEST_F(ObservacionesTest, PaymentFormOfTheBusinessUnitOnEveryRow)
{
    cfg("FormaDePago_UN_1", "x", "Contado");
    construye();
    EXPECT_EQ(columna("FORMADEPAGO"), Textos(5, "Contado" + std::string(243, ' ')));

    cfg("FormaDePago_UN_1", "x", "Pago ''contado''");
    construye();
    EXPECT_EQ(columna("FORMADEPAGO"), Textos(5, "Pago 'contado'" + std::string(236, ' ')));

    // A voucher without business unit gets none.
    sql().exec("UPDATE MV_CPTE SET UNEGOCIO = NULL WHERE IDCOMPROBANTE = '" + Factura + "'");
    construye();
    EXPECT_EQ(columna("FORMADEPAGO"), Textos(5, "<null>"));
}

TEST_F(ObservacionesTest, TaskFilterWritesNoObservationRowsButStillWordsAndPaymentForm)
{
    observacion("EN", "Encabezado");
    observacion("PP", "Pie");
    cfg("FormaDePago_UN_1", "x", "Contado");
    construye("T1");
    EXPECT_EQ(tipos(), (Textos{"3", "M", "3", "TA"}));
    EXPECT_EQ(columna("ENCABEZADO"), Textos(4, "<null>"));
    EXPECT_EQ(columna("IMPORTEENLETRAS"), Textos(4, " un mil doscientos diez Pesos con 00/100"));
    EXPECT_EQ(columna("FORMADEPAGO"), Textos(4, "Contado" + std::string(243, ' ')));
}

} // namespace
} // namespace printtest
