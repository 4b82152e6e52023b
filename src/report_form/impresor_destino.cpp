#include "report_form/impresor_destino.h"

#include "platform/report/destino_impresion.h"
#include "report_form/rt_crystal2.h"

namespace RT_Crystal2 {

void InstalarEnDestinoImpresion()
{
    KorvelPrint2::DestinoImpresion::setImpresor([](KorvelPrint2::DestinoImpresion::Impresion &p) {
        std::string subreporte4, subreporte5, titulo;
        for (const auto &[propiedad, valor] : p.PropiedadesCorreo)
            CrystalAsignarValor(propiedad, valor);
        ImprimirReporteEn(p.NombreReporte, p.CamposOrden, p.Seleccion, p.Conexion, p.Formulas[0], p.Formulas[1],
                        p.Formulas[2], p.Formulas[3], p.Formulas[4], p.Subreporte1, p.Subreporte2, p.Subreporte3,
                        subreporte4, rt::Variant(p.Destino), false, 0, titulo, subreporte5, p.Impresora);
    });
}

} // namespace RT_Crystal2
