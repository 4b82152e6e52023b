// The empty demo databases of the configuration tests, with the program
// running under the name "trelvox" and a fixed time clock put back afterwards.
#pragma once

#include "config_fixture.h"

#include <string>

namespace audittest {

class AuditTest : public configtest::ConfigTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The one row of `sql` as texts (nullopt for a null); fails the test when
    // there is not exactly one row.
    std::vector<std::optional<std::string>> unaFila(const std::string &sql);
    long cuenta(const std::string &tabla);
};

// "YYYY-MM-DD HH:MM:00" of the present minute, and of the minute before (a
// test may run across the turn of a minute).
bool esEsteMinuto(const std::string &isoText);
// The same minutes as the access log's text: "dd/mm/yy hh:mm", written here
// digit by digit, with `separador` between the parts of the date (the
// regional date separator, "/" in the tests' settings).
bool esEsteMinutoEnTexto(const std::string &texto, const std::string &separador = "/");

} // namespace audittest
