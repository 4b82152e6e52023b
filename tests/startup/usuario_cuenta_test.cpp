// The user check and the account lookup.
#include "audit_fixture.h"

#include "data/db_dll.h"
#include "data/executable_name.h"
#include "data/login_values.h"
#include "platform/adodb/recordset.h"
#include "platform/utility/dll_funciones.h"
#include "services/existe_cuenta.h"
#include "startup/usuario_valido.h"

namespace {

using audittest::AuditTest;

class UserCheckTest : public AuditTest
{
protected:
    void SetUp() override
    {
        AuditTest::SetUp();
        const Dll_Funciones f;
        principal().exec("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador) VALUES "
                         "('ana', 'zo000do', '" +
                         f.CodificaClave("Secreto") +
                         "', 1), "
                         "('juan', 'TALVEX', '" +
                         f.CodificaClave("clave") +
                         "', 0), "
                         "('mol', 'MOLDAX', '" +
                         f.CodificaClave("m1") + "', 1)");
    }
};

TEST_F(UserCheckTest, Cases)
{
    struct Caso
    {
        const char *usuario;
        const char *password;
        const char *ejecutable;
        bool adminAntes;
        bool valido;
        bool adminDespues;
    };
    // The database of the fixture is EMPRESA, with the password EMPRESA.
    const Caso casos[] = {
        {"empresa", "Empresa", "trelvox", false, true, false}, // the database's own login keeps the flag
        {"EMPRESA", "otra", "trelvox", true, false, true},     // no longer with any password
        {"Empresa", "", "trelvox", false, false, false},
        {"ANA", "secreto", "trelvox", false, true, true}, // the flag comes from the user's row
        {"juan", "CLAVE", "trelvox", true, true, false},
        {" ana ", "Secreto", "trelvox", false, true, true}, // looked up trimmed
        {"ana", "mala", "trelvox", false, false, false},    // a failed login never changes the flag
        {"juan", "mala", "trelvox", true, false, true},
        {"nadie", "", "trelvox", true, false, true},
        {"mol", "m1", "trelvox", false, false, false}, // another program's user
        {"mol", "M1", "MOLDAX", false, true, true},
        {"ana", "Secreto", "moldax", false, false, false},
        {"x' OR '1'='1", "Secreto", "trelvox", false, false, false},
        {"x' OR NOMBRE = 'ana' --", "Secreto", "trelvox", false, false, false},
    };
    for (const Caso &c : casos) {
        data::setExecutableName(c.ejecutable);
        DB_Dll::shared().gEsAdmin = c.adminAntes;
        data::loginValues().gUsuarioLogeado = "antes";
        const bool valido = ModGlobal::UsuarioValido(c.usuario, c.password);
        EXPECT_EQ(valido, c.valido) << c.usuario << " / " << c.password << " / " << c.ejecutable;
        EXPECT_EQ(DB_Dll::shared().gEsAdmin, c.adminDespues) << c.usuario << " / " << c.password;
        if (valido) {
            EXPECT_EQ(data::loginValues().gUsuarioLogeado, c.usuario);
        }
    }
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(UserCheckTest, TheStartUpPassesTheLoginValuesThemselves)
{
    data::LoginValues &login = data::loginValues();
    login.gUsuarioLogeado = " juan ";
    login.gPasswordLogeado = "clave";
    EXPECT_TRUE(ModGlobal::UsuarioValido(login.gUsuarioLogeado, login.gPasswordLogeado));
    EXPECT_EQ(login.gUsuarioLogeado, " juan ");
}

class AccountTest : public AuditTest
{
protected:
    void SetUp() override
    {
        AuditTest::SetUp();
        principal().exec("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION) VALUES "
                         "('1001', 'A1', 'Cliente uno'), ('2002', 'X9', 'Cliente dos'), ('X9', NULL, 'Caja')");
    }
};

TEST_F(AccountTest, ByCodeOrOptionalCode)
{
    struct Caso
    {
        const char *cuenta;
        bool porOpcional;
        bool encontrada;
        const char *cuentaDespues;
        bool porOpcionalDespues;
        const char *filaCodigo; // the row the recordset is left on; "" for none
    };
    const Caso casos[] = {
        {"A1", false, true, "1001", true, "1001"},  // only another account's optional code
        {"X9", false, true, "X9", false, "X9"},     // a code first, though another account has it as optional
        {"X9", true, true, "2002", true, "2002"},   // optional code first
        {"1001", true, true, "1001", true, "1001"}, // optional first, then found by code as typed
        {"ZZ", false, false, "ZZ", false, ""},
        {"ZZ", true, false, "ZZ", true, ""},
        {"x' OR '1'='1", false, false, "x' OR '1'='1", false, ""},
    };
    for (const Caso &c : casos) {
        std::string cuenta = c.cuenta;
        bool porOpcional = c.porOpcional;
        adodb::Recordset rs;
        const bool encontrada = ModGlobal::ExisteCuenta(cuenta, rs, true, porOpcional);
        EXPECT_EQ(encontrada, c.encontrada) << c.cuenta;
        EXPECT_EQ(cuenta, c.cuentaDespues) << c.cuenta;
        EXPECT_EQ(porOpcional, c.porOpcionalDespues) << c.cuenta;
        // The recordset stays open for the caller, on the row or on an empty result.
        ASSERT_EQ(rs.state(), adodb::ObjectState::Open) << c.cuenta;
        if (*c.filaCodigo)
            EXPECT_EQ(rs["codigo"].value().toString(), c.filaCodigo) << c.cuenta;
        else
            EXPECT_TRUE(rs.eof()) << c.cuenta;
        rs.close();
    }
}

TEST_F(AccountTest, AWritableRecordsetWhenNotReadOnly)
{
    std::string cuenta = "A1";
    bool porOpcional = false;
    adodb::Recordset rs;
    ASSERT_TRUE(ModGlobal::ExisteCuenta(cuenta, rs, false, porOpcional));
    rs["DESCRIPCION"] = rt::Variant("Cambiada");
    rs.update();
    rs.close();
    EXPECT_EQ(principal().scalar("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '1001'"), "Cambiada");
}

} // namespace
