#include "report_form/impresor_destino.h"

#include "platform/report/destino_impresion.h"
#include "platform/report/report_control.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/rt_crystal2.h"

#include <array>
#include <vector>

namespace RT_Crystal2 {

namespace {

// The assigned list goes into the slots from its first one on and the call's
// own texts into the slots after it: the highest slot naming a formula wins,
// so a text of the call overrides the list's text for the same formula.
// Slots above those, left by an earlier longer list, would outrank both and
// are blanked.
void formulasConLista(const KorvelPrint2::DestinoImpresion::Impresion &p)
{
    report::ReportControl &ctl = frm_RT_Crystal2::instance().CrystalReport1;
    int slot = p.PrimeraFormula;
    for (const std::string &texto : p.FormulasAsignadas)
        ctl.setFormulasReporte(slot++, texto);
    for (const auto &f : p.Formulas)
        if (f)
            ctl.setFormulasReporte(slot++, f->toString());
    std::vector<int> viejos;
    for (const auto &[s, texto] : ctl.settings().formulas)
        if (s >= slot && !texto.empty())
            viejos.push_back(s);
    for (int s : viejos)
        ctl.setFormulasReporte(s, {});
}

} // namespace

void InstalarEnDestinoImpresion()
{
    KorvelPrint2::DestinoImpresion::setImpresor([](KorvelPrint2::DestinoImpresion::Impresion &p) {
        std::string subreporte4, subreporte5, titulo;
        for (const auto &[propiedad, valor] : p.PropiedadesCorreo)
            CrystalAsignarValor(propiedad, valor);
        std::array<Formula, 5> formulas = p.Formulas;
        if (!p.FormulasAsignadas.empty()) {
            formulasConLista(p);
            formulas = {};
        }
        return ImprimirReporteEn(p.NombreReporte, p.CamposOrden, p.Seleccion, p.Conexion, formulas[0], formulas[1],
                                 formulas[2], formulas[3], formulas[4], p.Subreporte1, p.Subreporte2, p.Subreporte3,
                                 subreporte4, rt::Variant(p.Destino), false, 0, titulo, subreporte5, p.Impresora);
    });
}

} // namespace RT_Crystal2
