// The automatic mailing's voucher services without a stand-in: the voucher
// id it reads reaches the print rows through the builder itself, and a whole
// id and a cut one write what the builder writes for the same parts.
#include "print_data/print_fixture.h"

#include "sending/servicios_comprobante.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using envios::ClaveComprobante;
using printtest::PrintDataTest;

class ServiciosComprobante : public PrintDataTest
{
protected:
    // Our workstation's rows, each as one line of its columns.
    std::vector<std::string> lineas()
    {
        std::vector<std::string> r;
        for (const printtest::Fila &f : filas()) {
            std::string l =
                f.tipo + "|" + f.seccion + "|" + f.tc + "|" + f.usuario + "|" + f.idComprobante + "|" + f.complemento;
            for (const std::string &c : f.columnas)
                l += "|" + c;
            r.push_back(l);
        }
        return r;
    }
    void porElServicio(const std::string &tc, const std::string &id)
    {
        envios::datosComprobante().GeneraAuxiliarComprobante(ClaveComprobante::Leer(tc, id), "0", 3, {},
                                                             rt::Variant(false));
    }
};

TEST_F(ServiciosComprobante, TheMailingsVoucherReachesThePrintRowsAsTheBuilderWritesThem)
{
    const std::string id = "000300000001A";
    comprobante("PR", id);
    tarea("PR", id, "'T1', 'Relevamiento', 60, 1210, 1210, 1000, NULL");
    printtest::genera(printtest::unComprobante("PR", id));
    const std::vector<std::string> directas = lineas();
    ASSERT_GT(directas.size(), 1u) << "the voucher has a task section";

    sql().exec("DELETE FROM AUX_MV_CPTE");
    porElServicio("PR", id);
    EXPECT_EQ(lineas(), directas);
}

// An id that is not whole reaches the builder as the parts it has, and the
// builder decides what they select (empty ones select from the first voucher on).
TEST_F(ServiciosComprobante, AnIdThatIsNotWholeReachesTheBuilderAsThePartsItHas)
{
    comprobante("FC", "000400000001A");
    comprobante("FC", "000400000002B");
    struct Caso
    {
        const char *id, *sucursal, *numero, *letra;
    };
    for (const Caso &c : std::vector<Caso>{{"00040000000", "0004", "0000000", ""},
                                           {"0004", "0004", "", ""},
                                           {"", "", "", ""},
                                           {"ABCD00000001A", "ABCD", "00000001", "A"},
                                           {"0004 0000001A", "0004", " 0000001", "A"},
                                           {"000400000002B", "0004", "00000002", "B"}}) {
        printtest::Pedido p;
        p.TC = "FC";
        p.SucursalDesde = c.sucursal;
        p.NumeroDesde = c.numero;
        p.LetraDesde = c.letra;
        printtest::genera(p);
        const std::vector<std::string> directas = lineas();
        sql().exec("DELETE FROM AUX_MV_CPTE");
        porElServicio("FC", c.id);
        EXPECT_EQ(lineas(), directas) << "'" << c.id << "'";
        sql().exec("DELETE FROM AUX_MV_CPTE");
    }
}

} // namespace
