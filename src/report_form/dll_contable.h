// Dll_Contable: the accounting object of the main window, connected at load
// for the fiscal-year and account checks of later requests. It works on the
// program's shared connection, so no second log-in is made and it holds no
// copy of the log-in's values. Its account and fiscal-year services (ExisteCuenta,
// CargaPeriodo) are the report request's. One instance, created on first
// use, lives until the program ends (shut-down does not release it).
#pragma once

#include "report_form/contable_cuentas.h"

#include <string>

namespace adodb {
class Connection;
}

class Dll_Contable : public report_form::CuentasDelEjercicio
{
public:
    static Dll_Contable &shared();

    std::string Estacion;

    // Takes the shared connection; error 3704 when it is not open.
    void Conecta();
    bool Conectado() const { return conectado_; }
    // The shared connection, as it is now; error 3704 before Conecta.
    adodb::Connection &Conexion() const;

    // Tests: back to a fresh object.
    void reiniciar();

private:
    bool conectado_ = false;
};
