#include "envio_fixture.h"

#include "qt_application.h"

#include "data/executable_name.h"
#include "data/login_values.h"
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
    f.Preparar(envios::Envio{});
    f.LinkDocumento().clear();
    f.setEnvioAutomatico(0);
}

void VentanaEnvioTest::TearDown()
{
    envios::FrmEnviar::instancia().Unload();
    envios::FrmEnviar::instancia().acciones = {};
    data::setExecutableName({});
    data::loginValues() = {};
    SendingTest::TearDown();
}

void cambiarEnvio(const std::function<void(envios::Envio &)> &cambio)
{
    envios::FrmEnviar &f = envios::FrmEnviar::instancia();
    envios::Envio envio = f.EnvioActual();
    cambio(envio);
    f.Preparar(envio);
}

void ponerComprobante(const std::string &TC, const std::string &id, const std::string &cuenta)
{
    cambiarEnvio([&](envios::Envio &e) {
        e.mensaje.comprobante = envios::ComprobanteDe(TC, id);
        e.mensaje.cuentaCliente = cuenta;
    });
}

void ponerAdjuntos(const std::string &texto)
{
    cambiarEnvio([&](envios::Envio &e) { e.mensaje.adjuntos = envios::ListaAdjuntos(texto); });
}

} // namespace sendingtest
