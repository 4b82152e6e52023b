/*
 * Fixture for send-window tests that print through the program's own report driver: the suite
 * setup brings up the shared SMTP test server, SetUp stacks the print, database and mail settings
 * over the base window fixture, and TearDown undoes them in reverse order. correos lets a test
 * read only the mails saved after a count it took earlier, so mails from earlier tests are left
 * out.
 */
#include "impresion_real.h"

#include "platform/mail/smtp_fixture.h"
#include "report_test_support.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/report/data_connector.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/impresor_destino.h"

namespace sendingtest {

using KorvelPrint2::DestinoImpresion;

void ImpresionRealTest::SetUpTestSuite()
{
    // Asking for the instance here makes the server exist before any test's SetUp reads its plain
    // address.
    mailtest::SmtpServer::instance();
}

void ImpresionRealTest::SetUp()
{
    VentanaEnvioTest::SetUp();
    report::test::ensureGuiApplication();
    data::loginValues().gPuesto = "PC1|ANA";
    frm_RT_Crystal2::unload();
    report::setDataConnector(report::makeFixedConnector(DB_Dll::shared().gCnn));
    // setImpresor hands back the driver it replaces; that driver is kept in anterior_ so TearDown
    // can restore it after the program's own driver is installed on top.
    anterior_ = DestinoImpresion::setImpresor(nullptr);
    RT_Crystal2::InstalarEnDestinoImpresion();

    cuentaLocal(mailtest::User, mailtest::Password, mailtest::SmtpServer::instance().plain());
    ajuste("email_de", "ventas@x.test");
    ajuste("NOMBRE", "Trelvox SA");
    ajuste("CONDIVAEMPRESA", "1");
}

void ImpresionRealTest::TearDown()
{
    // The restores run in the reverse order of SetUp, and the base fixture tears down last.
    DestinoImpresion::setImpresor(std::move(anterior_));
    DestinoImpresion::instance().Destino = 0;
    report::setDataConnector(report::makeLogonConnector());
    frm_RT_Crystal2::unload();
    VentanaEnvioTest::TearDown();
}

std::vector<QJsonObject> ImpresionRealTest::correos(std::size_t desde)
{
    const std::vector<QJsonObject> todos = mailtest::SmtpServer::instance().saved();
    // desde must be no larger than the saved count; with three mails saved and desde 1, the last
    // two are returned.
    return std::vector<QJsonObject>(todos.begin() + std::ptrdiff_t(desde), todos.end());
}

} // namespace sendingtest
