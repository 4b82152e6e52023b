// The lookup box's sources by table key, without a database: the columns,
// the table searched, the extra condition and the caller's key.
#include "caja_prueba.h"

#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

using lookup::Control;
using lookuptest::Caja;

TEST(Fuentes, EachKeyGivesItsColumnsTableAndCondition)
{
    ui::ScopedScriptedDialogs dialogos;
    struct Caso
    {
        const char *clave, *codigo, *descripcion, *tabla, *filtro;
        bool disponible;
        const char *claveDespues;
    };
    const Caso casos[] = {
        {"VT_CLIENTES", "Codigo", "Razon_Social", "VT_CLIENTES", "and Dada_De_Baja = 0", true, "VT_CLIENTES"},
        {"vt_clientes", "Codigo", "Razon_Social", "vt_clientes", "and Dada_De_Baja = 0", true, "vt_clientes"},
        {"VT_PROVEEDORES", "Codigo", "Razon_Social", "VT_PROVEEDORES", "and Dada_De_Baja = 0", true, "VT_PROVEEDORES"},
        {"V_ta_cpra_vta", "IDCOND_CPRA_VTA", "DESCRIPCION", "V_ta_cpra_vta", "", true, "V_ta_cpra_vta"},
        {"v_ta_rubros", "IDrubro", "DESCRIPCION", "v_ta_rubros", "", true, "v_ta_rubros"},
        {"V_TA_Tecnicos", "IDTecnico", "NOMBRE", "V_TA_Tecnicos", "", true, "V_TA_Tecnicos"},
        {"V_TA_Cajas", "IDCajas", "DESCRIPCION", "V_TA_Cajas", "", true, "V_TA_Cajas"},
        {"P_TA_Areas", "IDAreas", "Descripcion", "P_TA_Areas", "", true, "P_TA_Areas"},
        {"P_TA_Funciones", "IDFunciones", "DESCRIPCION", "P_TA_Funciones", "", true, "P_TA_Funciones"},
        {"P_TA_TITULOs", "IDTITULO", "Descripcion", "P_TA_TITULOs", "", true, "P_TA_TITULOs"},
        {"P_MA_Empresas", "IDEmpresa", "NombreEmpresa", "P_MA_Empresas", "", true, "P_MA_Empresas"},
        {"TA_TipoArticulo", "IDTIPO", "DESCRIPCION", "TA_TipoArticulo", "", true, "TA_TipoArticulo"},
        {"TA_Rubros", "IDRubro", "DESCRIPCION", "TA_Rubros", "", true, "TA_Rubros"},
        {"FIS_TA_PAISES", "CODIGO", "DESCRIPCION", "TA_PAISES", "", true, "TA_PAISES"},
        {"TA_COMPROBANTES_1", "CODIGO", "DESCRIPCION", "TA_COMPROBANTES", "", true, "TA_COMPROBANTES"},
        {"TA_COMPROBANTES", "Codigo", "Descripcion", "TA_COMPROBANTES", "", true, "VT_TA_Cpte"},
        {"TC", "CODIGO", "DESCRIPCION", "TA_COMPROBANTES", "", true, "TA_COMPROBANTES"},
        {"TA_Estados", "CODIGO", "DESCRIPCION", "TA_Estados", "", true, "TA_Estados"},
        {"MV_EJERCICIOS", "PERIODO", "DESCRIPCION", "MV_EJERCICIOS", "", true, "MV_EJERCICIOS"},
        {"MA_CONTACTOS", "IdContacto", "Nombre_y_Apellido", "MA_CONTACTOS", "", true, "MA_CONTACTOS"},
        {"MA_CUENTAS", "Codigo", "Descripcion", "MA_CUENTAS", " and Dada_De_Baja = 0 ", true, "MA_CUENTAS"},
        {"MA_CUENTAS_CAJAYBANCO", "Codigo", "Descripcion", "MA_CUENTAS",
         "and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1", true,
         "MA_CUENTAS_CAJAYBANCO"},
        {"MA_PROVEEDORES_X", "Codigo", "Razon_Social", "MA_PROVEEDORES_X", "", true, "MA_PROVEEDORES_X"},
        {"MA_VEHICULOS", "PATENTE", "PATENTE", "MA_VEHICULOS", "", true, "MA_VEHICULOS"},
        {"MA_MODELOS", "NOMBRE", "NOMBRE", "MA_MODELOS", "", true, "MA_MODELOS"},
        {"V_MA_ARTICULOS", "IDARTICULO", "DESCRIPCION", "V_MA_ARTICULOS", "and SUSPENDIDO = 0", true, "V_MA_ARTICULOS"},
        {"VT_MA_ARTICULOS", "IDARTICULO", "DESCRIPCION", "VT_MA_ARTICULOS", "and SUSPENDIDO = 0", true,
         "VT_MA_ARTICULOS"},
        {"[MA_CAMPANIAS]", "Codigo", "nombre", "[MA_CAMPANIAS]", "", true, "[MA_CAMPANIAS]"},
        {"MV_PROYECTOS", "ID", "ASUNTO", "MV_PROYECTOS", "", true, "MV_PROYECTOS"},
        {"MPAGO", "CodigoOpcional", "Descripcion", "VT_MP_PAGOS", "", true, "MPAGO"},
        {"V_TA_FAMILIAS", "IDFAMILIA", "DESCRIPCION", "V_TA_FAMILIAS", "", true, "V_TA_FAMILIAS"},
    };
    for (const Caso &c : casos) {
        Caja caja;
        std::string tb = c.clave;
        EXPECT_EQ(caja.BusquedaDisponible(tb), c.disponible) << c.clave;
        EXPECT_EQ(caja.campoCodigo(), c.codigo) << c.clave;
        EXPECT_EQ(caja.campoDescripcion(), c.descripcion) << c.clave;
        EXPECT_EQ(caja.Tabla(), c.tabla) << c.clave;
        EXPECT_EQ(caja.filtro(), c.filtro) << c.clave;
        EXPECT_EQ(tb, c.claveDespues) << c.clave;
        EXPECT_EQ(caja.txt().Tag(), c.clave) << c.clave;
        EXPECT_EQ(caja.txt().MaxLength(), 50) << c.clave;
        EXPECT_FALSE(caja.c().Visible(Control::Calendar)) << c.clave;
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST(Fuentes, KeysWithoutColumnsAnswerFalseAndNeverKeepThePreviousColumns)
{
    for (const char *clave : {"V_TA_STATUS", "V_TA_TIPOACEITES", "[MA_OTRA]", "MV_ASIENTOS", "NO_EXISTE"}) {
        Caja caja;
        std::string tb = "VT_CLIENTES";
        caja.BusquedaDisponible(tb);
        tb = clave;
        EXPECT_FALSE(caja.BusquedaDisponible(tb)) << clave;
        EXPECT_EQ(caja.filtro(), "") << clave;
    }
    // The add image still follows the rights table.
    Caja caja;
    std::string tb = "V_TA_STATUS";
    caja.BusquedaDisponible(tb);
    EXPECT_TRUE(caja.c().Visible(Control::imgMas));
    tb = "NO_EXISTE";
    caja.BusquedaDisponible(tb);
    EXPECT_FALSE(caja.c().Visible(Control::imgMas));
}

TEST(Fuentes, TheSwitchesTurnLookupsOff)
{
    Caja caja;
    caja.DeshabilitarBCTodos = true;
    caja.setTabla("antes");
    std::string tb = "VT_CLIENTES";
    EXPECT_FALSE(caja.BusquedaDisponible(tb));
    EXPECT_EQ(caja.txt().Tag(), "VT_CLIENTES");
    EXPECT_EQ(caja.Tabla(), "antes") << "only the tag changed";

    Caja articulos;
    articulos.DeshabilitarBCArticulos = true;
    tb = "V_MA_ARTICULOS";
    EXPECT_FALSE(articulos.BusquedaDisponible(tb));
    tb = "VT_MA_ARTICULOS";
    EXPECT_TRUE(articulos.BusquedaDisponible(tb));
}

TEST(Fuentes, DateKeyShowsTheCalendarAndTheRightsGiveTheCodeWidth)
{
    Caja caja;
    std::string tb = "FECHA";
    EXPECT_TRUE(caja.BusquedaDisponible(tb));
    EXPECT_TRUE(caja.c().Visible(Control::Calendar));
    EXPECT_FALSE(caja.c().Visible(Control::imgMas));

    struct Caso
    {
        const char *tabla;
        bool alta;
        int largo;
    };
    for (const Caso &c : {Caso{"V_MA_MANTENIMIENTOS", true, 25}, Caso{"v_ta_vendedores", true, 4},
                          Caso{"TA_ESTADOS", true, 4}, Caso{"VT_CLIENTES", false, 4}}) {
        caja.setTabla(c.tabla);
        EXPECT_EQ(caja.AltaDisponible(), c.alta) << c.tabla;
        EXPECT_EQ(caja.largoCodigo(), c.largo) << c.tabla;
    }
}

TEST(Fuentes, TheTypedTextIsWrittenBackAndSearched)
{
    Caja caja;
    caja.Buscar = "  zap ";
    std::string tb = "VT_CLIENTES";
    caja.BusquedaDisponible(tb);
    EXPECT_EQ(caja.txt().Text(), "zap");
    EXPECT_EQ(caja.TextoIngresado, "zap") << "the change ran the search";
}

} // namespace
