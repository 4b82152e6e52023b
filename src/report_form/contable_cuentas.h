// The accounting object's account and fiscal-year services as the report
// request uses them: whether an account code is in the chart of accounts,
// and the fiscal year the object works on. The accounting object
// (Dll_Contable) is one of these, over the shared connection it takes at
// load; a request given none uses a plain one over the same connection.
#pragma once

#include "report_form/interfaces_solicitud.h"

#include <cstdint>
#include <string>

namespace adodb {
class Connection;
}

namespace contable {

// True when MA_CUENTAS has a posting account (not a title account) whose
// CODIGO is the trimmed code; false for a blank code. The code is a bound
// parameter.
bool ExisteCuenta(const adodb::Connection &cnn, const std::string &Cuenta);

} // namespace contable

namespace report_form {

// Over a given connection, or the shared data-access object's when none.
class CuentasDelEjercicio : public CuentasContables
{
public:
    explicit CuentasDelEjercicio(const adodb::Connection *cnn = nullptr) : cnn_(cnn) {}

    bool ExisteCuenta(const std::string &Cuenta) override;
    // Keeps the fiscal year for the object's later work.
    void CargaPeriodo(std::int16_t Periodo) override { periodo_ = Periodo; }
    std::int16_t Periodo() const { return periodo_; }

private:
    const adodb::Connection *cnn_;
    std::int16_t periodo_ = 0;
};

} // namespace report_form
