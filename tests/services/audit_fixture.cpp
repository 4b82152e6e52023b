/*
 * Test helpers for the audit tests. SetUp runs the configuration fixture and then names the
 * executable "trelvox", and TearDown clears that name before undoing the configuration fixture.
 * Free functions check that a stored time falls in the current minute or the one before it.
 */
#include "audit_fixture.h"

#include "data/executable_name.h"
#include "platform/runtime/dates.h"

namespace audittest {

void AuditTest::SetUp()
{
    ConfigTest::SetUp();
    data::setExecutableName("trelvox");
}

void AuditTest::TearDown()
{
    data::setExecutableName({});
    ConfigTest::TearDown();
}

std::vector<std::optional<std::string>> AuditTest::unaFila(const std::string &sql)
{
    auto filas = principal().rows(sql);
    EXPECT_EQ(filas.size(), 1u) << sql;
    // After a failed count, the function returns an empty row so that callers never index into a
    // missing first row.
    return filas.empty() ? std::vector<std::optional<std::string>>{} : filas[0];
}

long AuditTest::cuenta(const std::string &tabla)
{
    return std::stol(principal().scalar("SELECT count(*) FROM " + tabla).value_or("0"));
}

bool esEsteMinuto(const std::string &isoText)
{
    for (int atras : {0, 1}) {
        // atras / 1440.0 is one minute as a fraction of a day, so the second pass checks the
        // previous minute; seconds are zeroed to match a value rounded to the minute.
        rt::DateParts p = rt::DateTime(rt::Now().serial() - atras / 1440.0).parts();
        p.second = 0;
        if (rt::DateTime::fromParts(p).toIso() == isoText)
            return true;
    }
    return false;
}

bool esEsteMinutoEnTexto(const std::string &texto, const std::string &separador)
{
    // Gives the last two digits of n, so 2024 becomes "24" and 7 becomes "07".
    const auto dos = [](int n) { return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10); };
    for (int atras : {0, 1}) {
        const rt::DateParts p = rt::DateTime(rt::Now().serial() - atras / 1440.0).parts();
        if (dos(p.day) + separador + dos(p.month) + separador + dos(p.year) + " " + dos(p.hour) + ":" + dos(p.minute) ==
            texto)
            return true;
    }
    return false;
}

} // namespace audittest
