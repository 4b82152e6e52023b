// The send window's tests that mail what the program really prints: the
// window fixture with the program's own report driver and engine behind the
// print-destination object (on the test's database, the driver in force
// coming back afterwards), the workstation "PC1|ANA", the mail account of the
// local SMTP test server and the company data the voucher printing heads
// every document with.
#pragma once

#include "envio_fixture.h"

#include "platform/report/destino_impresion.h"

#include <QJsonObject>

#include <cstddef>
#include <vector>

namespace sendingtest {

class ImpresionRealTest : public VentanaEnvioTest
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The mails the test server saved since it had saved `desde`.
    static std::vector<QJsonObject> correos(std::size_t desde);

private:
    KorvelPrint2::DestinoImpresion::Impresor anterior_;
};

} // namespace sendingtest
