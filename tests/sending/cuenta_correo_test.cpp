// The mail account of the send window: the user's row, the settings for
// what it leaves empty, and the fallback account of the sending settings.
#include "sending_fixture.h"

#include "data/login_values.h"
#include "platform/utility/dll_funciones.h"
#include "sending/cuenta_correo.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Each helper writes one source that the loader reads: the [Envios] section of the ini, a
// TA_CONFIGURACION row, or a TA_USUARIOS row. cargar then reads them all for one user name.
class CuentaCorreo : public sendingtest::SendingTest
{
protected:
    // The section header ends in CRLF, so every caller's keys end in CRLF as well, as the tests'
    // strings do; the file is rewritten whole on each call.
    void ini(const std::string &envios) { std::ofstream(folder_ + "/zo000do.ini") << "[Envios]\r\n" << envios; }
    void ajuste(const std::string &clave, const std::string &valor)
    {
        // The key and value are put inside single quotes as given, so neither may hold a quote.
        principal().exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('" + clave + "', '" + valor + "')");
    }
    // A row of ta_usuarios; its mail columns as SQL values.
    void usuario(const std::string &nombre, const std::string &servidor, const std::string &usuarioMail,
                 const std::string &clave, const std::string &otro = "NULL", const std::string &de = "NULL")
    {
        // Only the mail columns come from the arguments, and Email_Nombre is always NULL. The
        // sender name can therefore come only from the settings or the fallback.
        principal().exec("INSERT INTO TA_USUARIOS (NOMBRE, eMail_Server, email_usuario, email_Password, "
                         "email_ServerOtro, email_de, Email_Nombre) VALUES ('" +
                         nombre + "', " + servidor + ", " + usuarioMail + ", " + clave + ", " + otro + ", " + de +
                         ", NULL)");
    }
    envios::CuentaCorreo cargar(const std::string &nombre)
    {
        envios::CuentaCorreo c;
        // Seeded with a value that no source holds, so a test can see whether the loader overwrote
        // the password or left it alone.
        c.ClaveCorreo = "sobra";
        envios::CargarCuentaCorreo(nombre, c);
        return c;
    }
};

TEST_F(CuentaCorreo, WithoutAnAccountUserTheFallbackReplacesServerPasswordAndHost)
{
    ini("SmtpProveedor=smtp.proveedor.test\r\nRemitenteProveedor1=envios@proveedor.test\r\n"
        "RemitenteProveedor2=otro@proveedor.test\r\nHostProveedor=mail.proveedor.test\r\n");
    // The row has a server, a password and another host, but no mail user. That is the case in
    // which the loader takes the ini's provider account instead of the row.
    usuario("PEPE", "'Gmail'", "NULL", "'clave-propia'", "'otro.test'");

    const envios::CuentaCorreo c = cargar("PEPE");
    EXPECT_EQ(c.ServidorCorreo, "smtp.proveedor.test");
    EXPECT_EQ(c.UsuarioCorreo, "envios@proveedor.test");
    // The password is neither the row's nor an ini value; it is the loader's own fallback.
    EXPECT_EQ(c.ClaveCorreo, "Tb4/NcUe7q");
    EXPECT_EQ(c.OtroServidor, "mail.proveedor.test");
    EXPECT_EQ(c.NombreRemitente, "Envio Automatico");
    // RemitenteProveedor2 is given but does not become the sender address, which stays empty.
    EXPECT_EQ(c.DireccionRemitente, "");
}

TEST_F(CuentaCorreo, AConfiguredProviderPasswordIsReadDecoded)
{
    // The ini holds the password as CodificaClave encodes it, and the loader must hand back the
    // plain text.
    ini("ClaveProveedor=" + Dll_Funciones().CodificaClave("otra-clave") + "\r\n");
    EXPECT_EQ(cargar("NADIE").ClaveCorreo, "otra-clave");
}

TEST_F(CuentaCorreo, TheRowWinsAndTheSettingsFillWhatItLeavesEmpty)
{
    ajuste("email_server", "smtp.ajuste.test");
    ajuste("email_usuario", "ajuste@x.test");
    ajuste("email_password", "clave-ajuste");
    ajuste("email_nombre", " Nombre Ajuste ");
    ajuste("eMail_OtroServer", "otro.ajuste.test");
    ajuste("eMail_De", " de@ajuste.test ");
    // The row's own values win over the settings. The sender name and address, NULL in the row,
    // come from the settings with the blanks around them trimmed.
    usuario("PEPE", "'OTRO'", "'pepe@x.test'", "'clave-fila'", "'otro.fila.test'");

    const envios::CuentaCorreo fila = cargar("PEPE");
    EXPECT_EQ(fila.ServidorCorreo, "OTRO");
    EXPECT_EQ(fila.UsuarioCorreo, "pepe@x.test");
    EXPECT_EQ(fila.ClaveCorreo, "clave-fila");
    EXPECT_EQ(fila.OtroServidor, "otro.fila.test");
    EXPECT_EQ(fila.NombreRemitente, "Nombre Ajuste");
    EXPECT_EQ(fila.DireccionRemitente, "de@ajuste.test");

    // No row for the user: every value from the settings.
    const envios::CuentaCorreo ajustes = cargar("SINFILA");
    EXPECT_EQ(ajustes.ServidorCorreo, "smtp.ajuste.test");
    EXPECT_EQ(ajustes.UsuarioCorreo, "ajuste@x.test");
    EXPECT_EQ(ajustes.ClaveCorreo, "clave-ajuste");
    EXPECT_EQ(ajustes.OtroServidor, "otro.ajuste.test");
}

TEST_F(CuentaCorreo, TheRowsSenderAddressIsKept)
{
    ajuste("eMail_De", "de@ajuste.test");
    // The row's own sender address wins over the eMail_De setting.
    usuario("PEPE", "'Gmail'", "'pepe@x.test'", "NULL", "NULL", "'pepe.de@x.test'");
    EXPECT_EQ(cargar("PEPE").DireccionRemitente, "pepe.de@x.test");
}

} // namespace
