/*
 * Resets the send window, which is a single shared instance, before and after each test, so that
 * no state leaks from one test into the next. The helpers then act on that instance.
 * `cambiarEnvio` and its two wrappers rewrite the pending sending by copying it, changing the copy
 * and handing it back. `ventanaDeFactura` types a voucher's mail into the window, and
 * `elegirEnLista` scripts the answer of the address-book lookup form.
 */
#include "envio_fixture.h"

#include "qt_application.h"

#include "data/executable_name.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "lookup_lists/dll_consulta.h"
#include "sending/frm_enviar.h"

namespace sendingtest {

void VentanaEnvioTest::SetUp()
{
    // The base setup runs first, and the Qt application exists before any of the window's widgets
    // are touched.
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
    // Handing the window an empty `Envio` clears any sending that a previous test left pending.
    f.Preparar(envios::Envio{});
    f.LinkDocumento().clear();
    f.setEnvioAutomatico(0);
}

void VentanaEnvioTest::TearDown()
{
    // The window is unloaded before the executable name and login are cleared, while the base
    // teardown still has its state.
    envios::FrmEnviar::instancia().Unload();
    envios::FrmEnviar::instancia().acciones = {};
    data::setExecutableName({});
    data::loginValues() = {};
    SendingTest::TearDown();
}

void cambiarEnvio(const std::function<void(envios::Envio &)> &cambio)
{
    envios::FrmEnviar &f = envios::FrmEnviar::instancia();
    // The change works on a copy of the current sending, so it only takes effect through
    // `Preparar`.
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

envios::FrmEnviar &ventanaDeFactura(const std::string &para)
{
    envios::FrmEnviar &f = envios::FrmEnviar::instancia();
    f.campo("De").setText("yo@x.test");
    f.campo("Para").setText(para);
    f.campo("Asunto").setText("Factura 0001-00001234");
    f.campo("Mensaje").setText("Adjuntamos su factura.");
    return f;
}

void elegirEnLista(ui::ScriptedDialogs &dialogs, std::vector<std::string> valores)
{
    // Every value is looked up in the column of `CampoDevuelto`, and each matching row is ticked
    // and also made `Elegida`, so the last match wins. For example, values {"u1","u2"} matching
    // rows 0 and 2 give `Marcadas` {0,2} and `Elegida` 2. Returning 1 closes the form with that
    // answer.
    dialogs.answerForm("frmConsulta", [valores = std::move(valores)](ui::ModalForm &f) {
        auto &lista = dynamic_cast<VentanaConsulta &>(f);
        const int c = lista.Columna(lista.CampoDevuelto);
        for (const std::string &v : valores)
            for (int fila = 0; fila < static_cast<int>(lista.Filas.size()); ++fila)
                if (lista.Filas[fila][c].toString() == v) {
                    lista.Marcadas.push_back(fila);
                    lista.Elegida = fila;
                }
        return 1;
    });
}

} // namespace sendingtest
