// The builder's request value against its long form: random requests (fixed
// seed) over a small set of vouchers, each run once through the fourteen
// arguments and once as a request holding the typed ids, must leave the same
// print rows and image rows and give back the same type. The typed ids are
// read whole from an id text, as the send window reads them, or made from
// parts, as the suite's callers keep them; the long form gets the parts.
#include "platform/errors/error.h"
#include "print_data/genera_auxiliar_comprobantes.h"
#include "print_data/print_fixture.h"
#include "services/clave_comprobante.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using ModGlobal::ClaveComprobante;
using printtest::PrintDataTest;

class PedidoComprobantes : public PrintDataTest
{
protected:
    void SetUp() override
    {
        PrintDataTest::SetUp();
        if (HasFatalFailure())
            return;
        // A range of quotes with tasks (one of complement 1), invoices and a
        // work order. The requests also name an id longer than the column's 13
        // characters, which must select the voucher of its first 13.
        for (const char *idc : {"000300000001A", "000300000002A", "000300000003A", "000300000004A"}) {
            comprobante("PR", idc);
            tarea("PR", idc, "'T1', 'Relevamiento', 60, 1210, 1210, 1000, NULL");
        }
        tarea("PR", "000300000002A", "'T9', 'Cableado', 90, 2420.5, 3630.75, 2000, '{\\rtf1\\ansi Detalle}'");
        sql().exec("UPDATE MV_CPTE SET IDCOMPLEMENTO = 1 WHERE IDCOMPROBANTE = '000300000003A'");
        sql().exec("UPDATE MV_CPTETAREAS SET IDCOMPLEMENTO = 1 WHERE IDCOMPROBANTE = '000300000003A'");
        comprobante("FC", "000400000001A");
        comprobante("FC", "000400000002B");
        comprobante("OT", "000500000001X");
        tarea("OT", "000500000001X", "'T1', 'Mano d''obra', 120, 1512.5, 3025, 1250, NULL");
        for (const char *tc : {"PR", "FC", "OT"})
            for (const demotest::Row &r : sql().rows("SELECT ID FROM V_MV_CPTE WHERE TC = '" + std::string(tc) + "'"))
                ids_.push_back(r[0].text);
    }

    // Both work tables as a text, without the identity column, and the type.
    std::string estado(const std::string &tc)
    {
        std::string out = "TC=" + tc + "\n";
        for (const char *tabla : {"AUX_MV_CPTE", "AUX_MV_CPTEQR"}) {
            std::string columnas;
            for (const demotest::Row &c :
                 sql().rows("SELECT name FROM pragma_table_info('" + std::string(tabla) + "') WHERE name <> 'ID'"))
                columnas += (columnas.empty() ? "" : ", ") + c[0].text;
            for (const demotest::Row &r : sql().rows("SELECT " + columnas + " FROM " + tabla + " ORDER BY ID")) {
                for (const demotest::Cell &v : r)
                    out += (v.null ? std::string("<null>") : v.text) + "|";
                out += "\n";
            }
        }
        return out;
    }

    // Our workstation's earlier row and another workstation's, no images.
    void filasPrevias()
    {
        sql().exec("DELETE FROM AUX_MV_CPTE; DELETE FROM AUX_MV_CPTEQR;"
                   "INSERT INTO AUX_MV_CPTE (USUARIO, TC, TIPO) VALUES ('" +
                   std::string(printtest::OtroPuesto) + "', 'FC', 'IN'), ('" + std::string(printtest::Puesto) +
                   "', 'FC', 'VIEJA')");
    }

    std::vector<std::string> ids_;
};

template <class T> const T &uno(std::mt19937 &azar, const std::vector<T> &opciones)
{
    return opciones[std::uniform_int_distribution<std::size_t>(0, opciones.size() - 1)(azar)];
}

// A voucher id typed from an id text (read whole) or from parts; the parts the
// long form gets for it.
struct Id
{
    ClaveComprobante clave;
    std::string sucursal, numero, letra;
    std::string descripcion;
};

Id idAlAzar(std::mt19937 &azar, const std::string &tc)
{
    // Ids of the vouchers, longer ones (their first 13 characters name a
    // voucher), short, blank, spaced and foreign ones.
    static const std::vector<std::string> enteros{"000300000001A",   "000300000002A",   "000300000003A",
                                                  "000300000004A",   "000300000004AX",  "000300000001AZ",
                                                  "000300000002A  ", "000400000001AFC", "000400000001A",
                                                  "000400000002B",   "000500000001X",   "0003",
                                                  "00030000000",     "0003 0000001A",   "",
                                                  "ZZZZ99999999Z"};
    static const std::vector<std::string> sucursales{"0003", "0003", "0004", "", " 0003", "3"};
    static const std::vector<std::string> numeros{"00000001", "00000002", "00000004", "", "0000000"};
    static const std::vector<std::string> letras{"A", "A", "B", "X", "", "AX"};
    Id id;
    if (std::bernoulli_distribution(0.6)(azar)) {
        const std::string &texto = uno(azar, enteros);
        id.clave = ClaveComprobante::Leer(tc, texto);
        id.descripcion = "read '" + texto + "'";
    } else {
        id.clave = ClaveComprobante::DePartes(tc, uno(azar, sucursales), uno(azar, numeros), uno(azar, letras));
        id.descripcion = "parts '" + id.clave.Sucursal() + "' '" + id.clave.Numero() + "' '" + id.clave.Letra() + "'";
    }
    id.sucursal = id.clave.Sucursal();
    id.numero = id.clave.Numero();
    id.letra = id.clave.Letra();
    return id;
}

TEST_F(PedidoComprobantes, TheRequestValueLeavesTheRowsOfTheLongForm)
{
    std::mt19937 azar(96);
    const std::vector<std::string> tipos{"PR", "PR", "PR",   "PR",   "pr ", " PR", "FC",
                                         "FC", "OT", "todo", "TODO", "XX",  ""};
    const std::vector<std::string> complementos{"0", "0", "0", "1", "", " 1", "x"};
    const std::vector<std::int16_t> filasTitulo{0, 1, 3, 5};
    const std::vector<std::string> tareas{"", "", "", "T1", "T9"};
    // The long form's switch and what it means: a text that is no Boolean keeps nothing.
    const std::vector<std::pair<rt::Variant, bool>> conservar{{rt::Variant(false), false},
                                                              {rt::Variant(true), true},
                                                              {rt::Variant("no es"), false},
                                                              {rt::Variant(std::int32_t(1)), true}};
    int conFilas = 0;
    for (int paso = 0; paso < 200; ++paso) {
        const std::string tc = uno(azar, tipos);
        const Id desde = idAlAzar(azar, tc);
        const bool conHasta = std::bernoulli_distribution(0.4)(azar);
        const Id hasta = conHasta ? idAlAzar(azar, tc) : Id{};
        printtest::Pedido largo;
        largo.TC = tc;
        largo.SucursalDesde = desde.sucursal;
        largo.NumeroDesde = desde.numero;
        largo.LetraDesde = desde.letra;
        largo.ComplementoDesde = uno(azar, complementos);
        largo.SucursalHasta = hasta.sucursal;
        largo.NumeroHasta = hasta.numero;
        largo.LetraHasta = hasta.letra;
        largo.ComplementoHasta = uno(azar, complementos);
        if (std::bernoulli_distribution(0.2)(azar))
            largo.ListaID = uno(azar, ids_) + (std::bernoulli_distribution(0.5)(azar) ? "," + uno(azar, ids_) : "");
        else if (std::bernoulli_distribution(0.1)(azar))
            largo.ListaID = "  ";
        if (std::bernoulli_distribution(0.2)(azar))
            largo.ListaIdComprobante = "'" + desde.clave.Texto() + "','000400000002B'";
        largo.FilasTitulo = uno(azar, filasTitulo);
        largo.IdTarea = uno(azar, tareas);
        const std::pair<rt::Variant, bool> &guarda = uno(azar, conservar);
        largo.ConservarFilas = guarda.first;

        printdata::PedidoComprobantes pedido;
        pedido.Desde = desde.clave;
        pedido.ComplementoDesde = largo.ComplementoDesde;
        if (conHasta)
            pedido.Hasta = hasta.clave;
        pedido.ComplementoHasta = largo.ComplementoHasta;
        pedido.ListaID = largo.ListaID;
        pedido.ListaIdComprobante = largo.ListaIdComprobante;
        pedido.FilasTitulo = largo.FilasTitulo;
        pedido.IdTarea = largo.IdTarea;
        pedido.ConservarFilas = guarda.second;

        std::ostringstream caso;
        caso << "step " << paso << ": TC '" << tc << "', from " << desde.descripcion << " complement '"
             << largo.ComplementoDesde << "', to " << (conHasta ? hasta.descripcion : std::string("none"))
             << " complement '" << largo.ComplementoHasta << "', IDs '" << largo.ListaID << "', numbers '"
             << largo.ListaIdComprobante << "', heading rows " << largo.FilasTitulo << ", task '" << largo.IdTarea
             << "', keep " << largo.ConservarFilas.toString();

        // A complement that is no number stops the build before it selects,
        // and reaches the caller: the same error either way.
        const auto corrida = [&](const auto &construye) {
            filasPrevias();
            try {
                return estado(construye());
            } catch (const rt::Error &e) {
                return "error " + std::to_string(e.number()) + "\n" + estado("");
            }
        };
        const std::string porArgumentos = corrida([&] { return printtest::genera(largo); });
        if (sql().scalar("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE IDCOMPROBANTE IS NOT NULL").number > 0)
            ++conFilas;
        const std::string porValor = corrida([&] { return printdata::GeneraComprobantes(pedido).TC; });
        ASSERT_EQ(porValor, porArgumentos) << caso.str();
    }
    // The requests reached vouchers, not only empty selections.
    EXPECT_GT(conFilas, 15);
}

} // namespace
