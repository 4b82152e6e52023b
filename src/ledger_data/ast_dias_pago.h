// Module ast, payment delays: how many days after their due dates the
// vouchers that a receipt (or payment order) settled were paid. The
// collections detail writes the result on each receipt line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ast {

// The three queries of the delay routines, prepared once on the shared
// connection for a run over many vouchers (the collections detail asks them
// for every receipt line). Never raises.
class ConsultasDiasPago
{
public:
    ConsultasDiasPago();
    ~ConsultasDiasPago();
    ConsultasDiasPago(const ConsultasDiasPago &) = delete;
    ConsultasDiasPago &operator=(const ConsultasDiasPago &) = delete;

    std::int16_t PromedioDiasPago(const std::string &TC, const std::string &Sucursal, const std::string &Numero,
                                  const std::string &Letra, std::string &Lista);
    void DiasAtrasoComprobante(const std::string &Vencimiento, const std::string &TC, const std::string &Sucursal,
                               const std::string &Numero, const std::string &Letra, double &Promedio);

private:
    struct Comandos;
    std::unique_ptr<Comandos> c_;
};

// The average delay over the paying voucher's applications, rounded to a
// whole number with halves to even; 0 when the delays add up to 0 or there
// is no application. An application whose paid voucher has no ledger line on
// its account does not count. `Lista` gets each application's delay, rounded
// to one decimal, in the regional number form and joined by " | "
// ("10,2 | -3"). Failures are passed over silently: the routine never raises
// and never shows anything.
std::int16_t PromedioDiasPago(const std::string &TC, const std::string &Sucursal, const std::string &Numero,
                              const std::string &Letra, std::string &Lista);

// The average, over every ledger line of the paying voucher (any account),
// of the days from `Vencimiento` (a due date as text) to the line's own due
// date, or to its date when it has none; positive when paid late. A due date
// that is empty or not a date counts 0 days on every line. Never raises.
void DiasAtrasoComprobante(const std::string &Vencimiento, const std::string &TC, const std::string &Sucursal,
                           const std::string &Numero, const std::string &Letra, double &Promedio);

} // namespace ast
