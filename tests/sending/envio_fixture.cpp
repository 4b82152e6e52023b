#include "envio_fixture.h"

#include "qt_application.h"

#include "data/executable_name.h"
#include "data/login_values.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"

namespace sendingtest {

void VentanaEnvioTest::SetUp()
{
    SendingTest::SetUp();
    testsupport::qtApplication();
    data::setExecutableName("trelvox");
    data::loginValues().gUsuarioLogeado = "ADMIN";
    envios::FrmEnviar &f = envios::FrmEnviar::instancia();
    f.acciones = {};
    f.setCerradoDesdeWhatsapp(false);
    f.IdEvento.clear();
    f.pSilencioso = false;
    f.EnvioManual = false;
    f.MostrarAntes = true;
    f.archAdjunto.clear();
    f.ArchivoWeb.clear();
    f.LinkDocumento().clear();
    eMailAux::gEnvioAutomatico = 0;
    eMailAux::gMailsElegidos.clear();
}

void VentanaEnvioTest::TearDown()
{
    envios::FrmEnviar::instancia().Unload();
    envios::FrmEnviar::instancia().acciones = {};
    data::setExecutableName({});
    data::loginValues() = {};
    SendingTest::TearDown();
}

} // namespace sendingtest
