// A report mailed through the report driver against the local SMTP test
// server: the report engine's demo workspace, a report file of its own, the
// user "PEPE" and the driver's e-mail output installed; `imprimir` runs the
// report with the e-mail destination.
#pragma once

#include "envio_fixture.h"

#include "keyboard_table.h"
#include "report_test_support.h"

#include <string>
#include <vector>

namespace sendingtest {

class SalidaMailServidor : public VentanaEnvioTest
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    // Runs "RP_PRUEBA" to the e-mail destination under the caption `titulo`,
    // the report's heading `encabezado`.
    static void imprimir(const std::string &titulo, const std::string &encabezado = "Mayor");
    // The next time the send window is shown modally: the person's keys and
    // clicks on it, shown and active.
    void alMostrar(std::vector<testsupport::KeyboardEvent> eventos);

    report::test::Workspace ws_;
    report::test::ScopedOutputDoubles salidas_;
};

} // namespace sendingtest
