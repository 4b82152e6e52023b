#include "salida_mail_fixture.h"
#include "waiting.h"

#include "platform/mail/smtp_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/report/destino_impresion.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/rt_crystal2.h"
#include "report_form/salida_mail.h"

#include "sending/frm_enviar.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace sendingtest {

void SalidaMailServidor::SetUpTestSuite()
{
    mailtest::SmtpServer::instance();
}

void SalidaMailServidor::SetUp()
{
    VentanaEnvioTest::SetUp();
    frm_RT_Crystal2::unload();
    std::ofstream(folder_ + "/RP_PRUEBA.rpt") << report::test::LedgerDefinition;
    data::loginValues().gUsuarioLogeado = "PEPE";
    DB_Dll::shared().gUsuario = "PEPE";
    RT_Crystal2::setSalidaPorMail(&report_form::SalidaPorMail);
}

void SalidaMailServidor::TearDown()
{
    RT_Crystal2::setSalidaPorMail(nullptr);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    VentanaEnvioTest::TearDown();
    frm_RT_Crystal2::unload();
}

void SalidaMailServidor::imprimir(const std::string &titulo, const std::string &encabezado)
{
    std::string nombre = "RP_PRUEBA", seleccion = "{MV_ASIENTOS.FECHA} <= Date(2024,01,31)";
    std::string conexion = report::test::Workspace::connectionText();
    std::string s1, s2, s3, s4, s5, caption = titulo;
    std::vector<std::string> orden;
    const rt::Variant destino = std::int32_t(KorvelPrint2::DestinoImpresion::CodigoCorreo());
    RT_Crystal2::ImprimirReporte(nombre, orden, seleccion, conexion, rt::Variant("empresa = 'Andina'"),
                                 rt::Variant("NOMBREREP = '" + encabezado + "'"), rt::Variant("Parametros = ''"),
                                 rt::Variant(""), rt::Variant(""), s1, s2, s3, s4, destino, false, -1, caption, s5);
}

void SalidaMailServidor::alMostrar(std::vector<testsupport::KeyboardEvent> eventos)
{
    dialogs_->answerForm("FrmEnviar", [eventos](ui::ModalForm &) {
        QWidget &v = envios::FrmEnviar::instancia().ventana();
        v.show();
        v.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&v, testsupport::PatienceMs));
        testsupport::play(v, eventos);
        return 0;
    });
}

} // namespace sendingtest
