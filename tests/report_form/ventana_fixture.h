// The main window over an empty demo database: the shared connection opened
// by the configuration fixture stands for the start-up's log-in, the lock
// file lives in the test's own folder, the end of the program throws, and
// the window's load runs on demand in a mode.
#pragma once

#include "config_fixture.h"

#include "report_form/rp_trelvox.h"

#include <memory>
#include <string>

namespace ventanatest {

class VentanaTest : public configtest::ConfigTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new window (the previous one dropped) with the load run in `modo`.
    Rp_Trelvox &cargar(const std::string &modo);
    // A new window without its load.
    Rp_Trelvox &nueva();

    void usuario(const std::string &consultaHistorica);
    void ledger(const std::string &fechaIso);
    void ejercicios();
    void unidades();
    void monedas();
    void config(const std::string &clave, const std::string &valor);

    // Every box shown so far.
    const std::vector<ui::ShownBox> &cajas() { return dialogs_->shown(); }

    std::unique_ptr<Rp_Trelvox> ventana_;
    int conexiones_ = 0;
};

} // namespace ventanatest
