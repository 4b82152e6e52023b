#include "print_fixture.h"

#include "data/date_literal.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "print_data/genera_auxiliar_comprobantes.h"
#include "services/clave_comprobante.h"
#include "services/settings.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace printtest {

Pedido unComprobante(const std::string &tc, const std::string &idComprobante)
{
    Pedido p;
    p.TC = tc;
    const ModGlobal::ClaveComprobante clave = ModGlobal::ClaveComprobante::Leer(tc, idComprobante);
    p.SucursalDesde = clave.Sucursal();
    p.NumeroDesde = clave.Numero();
    p.LetraDesde = clave.Letra();
    return p;
}

std::string genera(Pedido p)
{
    ModGlobal::GeneraAuxiliarComprobantes(
        p.TC, p.SucursalDesde, p.NumeroDesde, p.LetraDesde, p.ComplementoDesde, p.FilasTitulo, p.SucursalHasta,
        p.NumeroHasta, p.LetraHasta, p.ComplementoHasta, p.ListaID, p.ListaIdComprobante, p.IdTarea, p.ConservarFilas);
    return p.TC;
}

void PrintDataTest::SetUp()
{
    setenv("COMPUTERNAME", Equipo, 1);
    setenv("USERNAME", Usuario, 1);
    data::loginValues() = {};
    data::loginValues().gPuesto = "PC-CAJA1|OPERADOR";
    ModGlobal::gCantidadDecimales = "2";
    ASSERT_TRUE(demo_.open("print-data-test"));
    folder_ = demo_.folder();
}

void PrintDataTest::TearDown()
{
    demo_.close();
    unsetenv("COMPUTERNAME");
    unsetenv("USERNAME");
}

void PrintDataTest::cfg(const std::string &clave, const std::string &valor, const std::string &valorAux)
{
    sql().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '" + clave +
               "';"
               "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', '" +
               clave + "', '" + valor + "', '" + valorAux + "')");
}

std::vector<Fila> PrintDataTest::filas(const std::string &idComprobante)
{
    std::string sql_ = "SELECT TIPO, SECCION, TC, USUARIO, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1, COLUMNA2, "
                       "COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7 FROM AUX_MV_CPTE WHERE USUARIO = '" +
                       std::string(Puesto) + "'";
    if (!idComprobante.empty())
        sql_ += " AND IDCOMPROBANTE = '" + idComprobante + "'";
    std::vector<Fila> out;
    for (const demotest::Row &r : sql().rows(sql_ + " ORDER BY ID")) {
        Fila f{r[0].text, r[1].text, r[2].text, r[3].text, r[4].text, r[5].text, {}};
        for (std::size_t i = 6; i < 13; ++i)
            f.columnas.push_back(r[i].null ? "<null>" : r[i].text);
        out.push_back(f);
    }
    return out;
}

std::vector<std::string> PrintDataTest::tipos(const std::string &idComprobante)
{
    std::vector<std::string> out;
    for (const Fila &f : filas(idComprobante))
        out.push_back(f.tipo);
    return out;
}

void PrintDataTest::comprobante(const std::string &tc, const std::string &idComprobante)
{
    sql().exec("INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, ORIGEN, CUENTA, FECHA, UNEGOCIO, Moneda, IMPORTE) VALUES ('" +
               tc + "', '" + idComprobante + "', 'V', '110301001', '2026-03-10', '   1', '1', 1210)");
}

void PrintDataTest::tarea(const std::string &tc, const std::string &idComprobante, const std::string &valores)
{
    sql().exec("INSERT INTO MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, Descripcion, Horas, ValorHora, "
               "Total, valorHora_S_Iva, descripcionadicional) VALUES ('" +
               tc + "', '" + idComprobante + "', 0, " + valores + ")");
}

std::int64_t PrintDataTest::idDe(const std::string &tc, const std::string &idComprobante)
{
    return static_cast<std::int64_t>(
        sql()
            .scalar("SELECT ID FROM V_MV_CPTE WHERE TC = '" + tc + "' AND IDCOMPROBANTE = '" + idComprobante + "'")
            .number);
}

} // namespace printtest
