// ValidacionCampos: the check of one filter field of the main window
// (Rp_Trelvox.CampoValida) over the request's snapshot, without a screen.
// What the check shows besides its message box (the fiscal year's label and
// the focus back on a failed field) goes to the window through VistaCampos.
#pragma once

#include "report_form/interfaces_solicitud.h"

#include <memory>
#include <string>

namespace adodb {
class Recordset;
}

namespace report_form {

// The window's side of the check.
class VistaCampos
{
public:
    virtual ~VistaCampos() = default;
    // The label under the fiscal-year field ("" clears it).
    virtual void MostrarPeriodo(const std::string &texto) = 0;
    // The field of a failed check takes the focus.
    virtual void EnfocarCampo(int Index) = 0;
};

// A field's message as the checks show it: the information icon and OK,
// titled "Aviso al operador...".
void AvisoCampoInvalido(const std::string &mensaje);

class ValidacionCampos : public ValidadorCampos
{
public:
    explicit ValidacionCampos(VistaCampos &vista);
    ~ValidacionCampos() override;

    // Sets `foto.CampoInvalido`; a failure shows its message and focuses the
    // field. An account found is written back as its code; a fiscal year
    // accepted while no request runs fills both date fields.
    void CampoValida(int Index, FotoFormulario &foto) override;

private:
    VistaCampos &vista_;
    std::unique_ptr<adodb::Recordset> rs_; // the account lookups' recordset, created on first use
};

} // namespace report_form
