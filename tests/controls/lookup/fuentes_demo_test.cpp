// The lookup box's sources on the demo database: the phone list of an
// account, the rights to add, the salesman restriction of a seller's user.
#include "caja_prueba.h"

#include "demo_fixture.h"
#include "platform/runtime/strings.h"
#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using demotest::DemoDbTest;
using lookup::Control;
using lookuptest::Caja;

class FuentesDemo : public DemoDbTest
{
protected:
    void preparar(Caja &caja, const std::string &usuario = {})
    {
        caja.setgConnString("Provider=SQLOLEDB.1;Server=sqlite:" + demotest::demoFolder() +
                            ";Database =DEMO;UID=DEMO;");
        caja.Usuario = usuario;
    }
    std::vector<std::string> codigos(Caja &caja)
    {
        std::vector<std::string> r;
        for (int i = 0; i < caja.lista().ListCount(); ++i)
            r.push_back(caja.lista().Codigo(i));
        return r;
    }
    ui::ScopedScriptedDialogs dialogos;
};

TEST_F(FuentesDemo, ThePhoneListOfAnAccountRunsOnTheDemoDatabase)
{
    // An account with vouchers that carry a phone, one that carries none to keep, and its own phone.
    const std::string cuenta =
        db().scalar("SELECT CUENTA FROM MV_CPTE WHERE ORIGEN = 'V' AND TELEFONO LIKE '15-%' "
                    "AND CUENTA IN (SELECT CUENTA FROM MV_CPTE WHERE TELEFONO = 'a confirmar') LIMIT 1")
            .text;
    ASSERT_FALSE(cuenta.empty());
    Caja caja;
    preparar(caja);
    caja.Cuenta = cuenta + " ";
    std::string tb = "VT_CLIENTES_TEL";
    ASSERT_TRUE(caja.BusquedaDisponible(tb));
    EXPECT_EQ(tb, caja.Tabla());
    EXPECT_EQ(
        tb.rfind("(SELECT CODIGO, (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) "
                 "AS TELEFONO FROM VT_CLIENTES WHERE TELEFONO IS NOT NULL AND TELEFONO NOT LIKE '%[a-zA-Z]%' AND ",
                 0),
        0u);
    EXPECT_NE(tb.find("FROM V_MV_CPTE WHERE CUENTA = '" + cuenta + "' AND "), std::string::npos);

    // Every phone of the list: the customers' and the account's vouchers', with their names.
    std::set<std::string> esperadas;
    for (const auto &fila : db().rows("SELECT a.TELEFONO || ' - ' || a.RAZON_SOCIAL, a.CODIGO FROM MA_CUENTASADIC a "
                                      "JOIN MA_CUENTAS c ON c.CODIGO = a.CODIGO AND c.tipovista IN ('CL','CM','CB') "
                                      "AND c.TITULO = 0 WHERE a.TELEFONO LIKE '%-%-%'"))
        esperadas.insert(fila[0].text + "|" + fila[1].text);
    std::set<std::string> deLaCuenta;
    for (const auto &fila :
         db().rows("SELECT DISTINCT TELEFONO || ' - ' || NOMBRE, IDCOMPROBANTE FROM MV_CPTE WHERE CUENTA = '" + cuenta +
                   "' AND TELEFONO LIKE '15-%'"))
        deLaCuenta.insert(fila[0].text + "|" + fila[1].text);
    ASSERT_FALSE(deLaCuenta.empty());

    std::set<std::string> listadas;
    for (const std::string buscado : {"011", "15-"}) {
        caja.Buscar = buscado;
        caja.Busqueda();
        ASSERT_GT(caja.lista().ListCount(), 0) << buscado;
        for (int i = 0; i < caja.lista().ListCount(); ++i) {
            const std::string descripcion = caja.lista().Descripcion(i);
            EXPECT_EQ(descripcion.find("confirmar"), std::string::npos);
            EXPECT_NE(descripcion.find(" - "), std::string::npos) << descripcion;
            listadas.insert(descripcion + "|" + caja.lista().Codigo(i));
        }
    }
    for (const std::string &f : deLaCuenta)
        EXPECT_TRUE(listadas.count(f)) << f;
    int deClientes = 0;
    for (const std::string &f : listadas)
        deClientes += esperadas.count(f) ? 1 : 0;
    EXPECT_GT(deClientes, 0);
    for (const std::string buscado : {"4555", "Sin numero"}) {
        caja.Buscar = buscado;
        caja.Busqueda();
        EXPECT_EQ(caja.lista().ListCount(), 0) << buscado << ": four digits or letters are no phone";
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(FuentesDemo, OnlyTheAdministratorMayAddSellers)
{
    struct Caso
    {
        const char *usuario;
        bool alta;
    };
    for (const Caso &c : {Caso{"ADMIN", true}, Caso{"CONSULTA", false}, Caso{" VENDEDOR ", false}, Caso{"", true}}) {
        Caja caja;
        preparar(caja, c.usuario);
        std::string tb = "v_ta_vendedores";
        EXPECT_TRUE(caja.BusquedaDisponible(tb)) << c.usuario;
        EXPECT_EQ(caja.c().Visible(Control::imgMas), c.alta) << c.usuario;
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(FuentesDemo, ASellersUserListsOnlyHisCustomers)
{
    Caja caja;
    preparar(caja, "VENDEDOR");
    std::string tb = "VT_CLIENTES";
    ASSERT_TRUE(caja.BusquedaDisponible(tb));
    EXPECT_EQ(caja.filtro(), "and Dada_De_Baja = 0 and IDVENDEDOR = '   2'");
    caja.Buscar = "a";
    caja.Busqueda();
    ASSERT_GT(caja.lista().ListCount(), 0);
    for (const std::string &codigo : codigos(caja))
        EXPECT_EQ(db().scalar("SELECT IdVendedor FROM MA_CUENTASADIC WHERE CODIGO = '" + codigo + "'").text, "   2");

    // The administrator has no salesman; closed customers are left out for everybody.
    Caja admin;
    preparar(admin, "ADMIN");
    tb = "VT_CLIENTES";
    admin.BusquedaDisponible(tb);
    EXPECT_EQ(admin.filtro(), "and Dada_De_Baja = 0");
    const std::string cerrado = db().scalar("SELECT a.RAZON_SOCIAL FROM MA_CUENTAS c JOIN MA_CUENTASADIC a "
                                            "ON a.CODIGO = c.CODIGO WHERE c.Dada_De_Baja = 1 LIMIT 1")
                                    .text;
    const std::string codigoCerrado = db().scalar("SELECT CODIGO FROM MA_CUENTAS WHERE Dada_De_Baja = 1 LIMIT 1").text;
    admin.Buscar = cerrado;
    admin.Busqueda();
    for (const std::string &codigo : codigos(admin))
        EXPECT_NE(codigo, codigoCerrado);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(FuentesDemo, AUserNameWithAnApostropheRaisesNoSqlError)
{
    Caja caja;
    preparar(caja, "O'Connor");
    std::string tb = "VT_CLIENTES";
    EXPECT_TRUE(caja.BusquedaDisponible(tb));
    EXPECT_EQ(caja.filtro(), "and Dada_De_Baja = 0");
    tb = "V_TA_VENDEDORES";
    caja.BusquedaDisponible(tb);
    EXPECT_FALSE(caja.c().Visible(Control::imgMas)) << "no such user: no rights";
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(FuentesDemo, TheCashAndBankListSearchesTheAccountsWithItsCondition)
{
    Caja caja;
    preparar(caja);
    std::string tb = "MA_CUENTAS_CAJAYBANCO";
    ASSERT_TRUE(caja.BusquedaDisponible(tb));
    caja.Buscar = "1101";
    caja.Busqueda();
    std::vector<std::string> listados = codigos(caja);
    std::sort(listados.begin(), listados.end());
    EXPECT_EQ(listados, (std::vector<std::string>{"110101001", "110101002", "110102001"}));
}

} // namespace
