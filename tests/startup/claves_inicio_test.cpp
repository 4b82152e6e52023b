// The start-up keys: how values are cut out of a command text, how they
// become the login values, the host of a server text and the workstation key.
#include "inicio_fixture.h"

#include "data/login_values.h"
#include "platform/utility/dll_funciones.h"
#include "startup/claves_inicio.h"

#include <gtest/gtest.h>

namespace {

using ModGlobal::AplicaClaves;
using ModGlobal::LeeClaves;

struct CasoClaves
{
    const char *texto;
    const char *servidor;
    const char *base;
    const char *usuario;         // the login-user text
    const char *usuarioLogeado;  // gUsuarioLogeado
    const char *passwordLogeado; // gPasswordLogeado; it was "previa"
    const char *caja;
    const char *modo;
};

const CasoClaves casosClaves[] = {
    // Nothing given: the cash box is "1", the password stays.
    {"", "", "", "", "", "previa", "1", ""},
    // A key with an empty value is an empty cash box, not the default.
    {"@Caja=;", "", "", "", "", "previa", "", ""},
    // A last pair without ";" yields as many characters as the key has, "=" removed.
    {"@DbName=BASE;@Caja=12345678", "", "BASE", "", "", "previa", "1234", ""},
    {"@DbName=BASE;@ParametroAdicional=CNC", "", "BASE", "", "", "previa", "1", "CNC"},
    // "@Usuario" is found inside "@UsuarioLogeado" when that comes first.
    {"@UsuarioLogeado=PEPE; @Usuario=X;", "", "", "LogeadoPEPE", "PEPE", "previa", "1", ""},
    {"@Usuario=X; @UsuarioLogeado=PEPE;", "", "", "X", "PEPE", "previa", "1", ""},
    // A blank logged user falls back to the trimmed login user.
    {"@Usuario=  ana  ;@UsuarioLogeado= ;", "", "", "ana", "ana", "previa", "1", ""},
    // Keys are found in any letter case; every "=" of a value goes; values are trimmed.
    {"@server= SRV:1433 ;@dbname=BA=SE;@usuario=pepe;@password=x=y;@caja=3;talvex@", "SRV:1433", "BASE", "pepe", "pepe",
     "xy", "3", ""},
    // The database name as password: the password comes from the user's row.
    {"@Server=S;@DbName=Base;@Usuario=pepe;@Password=BASE;", "S", "Base", "pepe", "pepe", "* *", "1", ""},
    // ... except for the database-name user, who logs in with the database's password.
    {"@Server=S;@DbName=Base;@Usuario=base;@Password=BASE;", "S", "Base", "base", "base", "BASE", "1", ""},
    // An empty password equals an empty database name.
    {"@ParametroAdicional=V;@Menu=12;@Password=;", "", "", "", "", "* *", "1", "V"},
};

TEST(ClavesInicio, CommandTextsGiveTheLoginValues)
{
    for (const CasoClaves &caso : casosClaves) {
        SCOPED_TRACE(caso.texto);
        const ModGlobal::ClavesInicio claves = LeeClaves(caso.texto);
        data::LoginValues login;
        login.gPasswordLogeado = "previa";
        AplicaClaves(claves, login);
        EXPECT_EQ(claves.Servidor, caso.servidor);
        EXPECT_EQ(claves.DbName, caso.base);
        EXPECT_EQ(claves.Usuario, caso.usuario);
        EXPECT_EQ(login.gUsuarioLogeado, caso.usuarioLogeado);
        EXPECT_EQ(login.gPasswordLogeado, caso.passwordLogeado);
        EXPECT_EQ(login.gCaja, caso.caja);
        EXPECT_EQ(login.gModo, caso.modo);
    }
}

TEST(ClavesInicio, MenuIsReadAndMissingKeysAreTold)
{
    const ModGlobal::ClavesInicio claves = LeeClaves("@Menu=M01;@DbName=X;");
    EXPECT_EQ(claves.Menu, "M01");
    EXPECT_FALSE(claves.Password.has_value());
    EXPECT_FALSE(claves.Caja.has_value());
    EXPECT_FALSE(claves.UsuarioLogeado.has_value());
    EXPECT_FALSE(ModGlobal::ValorClave("@DbName=X;", "@Server").has_value());
}

TEST(ClavesInicio, HostOfAServerText)
{
    const std::pair<const char *, const char *> casos[] = {
        {"SRV:1433", "SRV"},
        {"tcp/host:1433", "host"},
        {"tcp/host", "host"},
        {"SRV\\INSTANCIA", "SRV\\INSTANCIA"},
        {"", ""},
        {"sqlite:/d/x", "sqlite:/d/x"},
        {"SQLITE:/d/x:y", "SQLITE:/d/x:y"},
    };
    for (const auto &[servidor, host] : casos)
        EXPECT_EQ(ModGlobal::HostDeServidor(servidor), host) << servidor;
}

using ClavesIniTest = iniciotest::InicioTest;

TEST_F(ClavesIniTest, WorkstationKeyIsMachineAndUserInCapitalsUpToFifty)
{
    EXPECT_EQ(ModGlobal::PuestoDeTrabajo(), "EQUIPO1|ANA");
    setenv("COMPUTERNAME", std::string(30, 'm').c_str(), 1);
    setenv("USERNAME", std::string(30, 'u').c_str(), 1);
    const std::string largo = ModGlobal::PuestoDeTrabajo();
    EXPECT_EQ(largo.size(), 50u);
    EXPECT_EQ(largo.substr(0, 42), std::string(30, 'M') + "|" + std::string(10, 'U') + "~");
    EXPECT_EQ(ModGlobal::PuestoDeTrabajo(), largo); // the same key on every call
}

TEST_F(ClavesIniTest, ConnectionSectionOfTheIniBuildsACommandText)
{
    // Without the section: the historical login, decoded from its stored form.
    const ModGlobal::ClavesInicio defecto = LeeClaves(ModGlobal::TextoConexionIni());
    data::LoginValues login;
    AplicaClaves(defecto, login);
    EXPECT_EQ(defecto.Servidor, "");
    EXPECT_EQ(defecto.DbName, "");
    EXPECT_EQ(defecto.Usuario, "Korvel");
    EXPECT_EQ(login.gPasswordLogeado, "pranceo");
    EXPECT_EQ(login.gCaja, "1");
    EXPECT_EQ(login.gModo, "");

    const Dll_Funciones f;
    escribirIni("[EQUIPO1|ANABaseDeDatos]\nServidor=SR|V\nDbName=BA|SE\nUsuario=" + f.CodificaClave("pe|pe") +
                "\nUserPassWord=" + f.CodificaClave("cla|ve") + "\n");
    EXPECT_EQ(ModGlobal::TextoConexionIni(),
              "@server=SRV; @dbname= BASE; @usuario= pepe; @Password= clave; @ParametroAdicional=; @Caja=1;talvex@");
}

} // namespace
