// What the report request asks of the things around it: the field check, the
// accounting object's two services, the summary-choices window and the wait
// window. The program gives it the real ones, tests give it doubles; both
// implement these without taking in the whole request.
#pragma once

#include <cstdint>
#include <string>

namespace report_form {

struct FotoFormulario;

// The field check of the main window (Rp_Trelvox.CampoValida): checks element
// `Index` of the snapshot; a failure shows its message, sets
// `foto.CampoInvalido` and may leave the field's text replaced.
class ValidadorCampos
{
public:
    virtual ~ValidadorCampos() = default;
    virtual void CampoValida(int Index, FotoFormulario &foto) = 0;
};

// The accounting object's two services the request uses.
class CuentasContables
{
public:
    virtual ~CuentasContables() = default;
    virtual bool ExisteCuenta(const std::string &Cuenta) = 0;
    virtual void CargaPeriodo(std::int16_t Periodo) = 0;
};

// The summary-choices window: shown modally; its `Resumenes` text when it closes.
class VentanaResumenes
{
public:
    virtual ~VentanaResumenes() = default;
    virtual std::string Resumenes() = 0;
};

// The wait window, hidden after the report run.
class VentanaEspera
{
public:
    virtual ~VentanaEspera() = default;
    virtual void Ocultar() = 0;
};

} // namespace report_form
